// Owners for COM interfaces, BSTRs, VARIANTs and apartments, and the exception of a failed COM call.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <concepts>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

class ComError : public std::runtime_error
{
public:
    explicit ComError(HRESULT code) : std::runtime_error("a COM call failed"), m_code(code) {}

    HRESULT Code() const noexcept { return m_code; }

    // The system's text for the code, or the code in hexadecimal.
    std::wstring Message() const;

private:
    HRESULT m_code;
};

// Passes a success code on, since S_FALSE often means something.
inline HRESULT ThrowIfFailed(HRESULT result)
{
    if (FAILED(result))
        throw ComError(result);
    return result;
}

// Holds one reference to an interface, and nothing else: it has the size and layout of the raw pointer.
template <typename T>
class ComPtr
{
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}

    // Adds a reference. Adopt takes over one that the caller has.
    ComPtr(T* object) noexcept : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    static ComPtr Adopt(T* object) noexcept
    {
        ComPtr result;
        result.m_object = object;
        return result;
    }

    ComPtr(const ComPtr& other) noexcept : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(other.Detach()) {}
    template <std::derived_from<T> Derived>
    ComPtr(const ComPtr<Derived>& other) noexcept : ComPtr(other.Get())
    {
    }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr() { Reset(); }

    T* Get() const noexcept { return m_object; }
    operator T*() const noexcept { return m_object; }

    // Going through a null pointer is an exception for the entry point to catch, not a crash of the host.
    T* operator->() const
    {
        if (!m_object)
            throw ComError(E_POINTER);
        return m_object;
    }

    T* Detach() noexcept { return std::exchange(m_object, nullptr); }
    void Reset() noexcept
    {
        if (T* object = Detach())
            object->Release();
    }

    // For a function's out-parameter. What was held is released first.
    T** Put() noexcept
    {
        Reset();
        return &m_object;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

private:
    T* m_object = nullptr;
};

// The object's other interface; null when the object is null or lacks it.
template <typename T>
ComPtr<T> QueryAs(IUnknown* object, const IID& id = __uuidof(T)) noexcept
{
    ComPtr<T> result;
    if (object)
        object->QueryInterface(id, result.PutVoid());
    return result;
}

// A new object of a class; null when it cannot be made.
template <typename T>
ComPtr<T> CreateInstance(const CLSID& classId, DWORD context = CLSCTX_INPROC_SERVER,
                         const IID& id = __uuidof(T)) noexcept
{
    ComPtr<T> result;
    CoCreateInstance(classId, nullptr, context, id, result.PutVoid());
    return result;
}

class Bstr
{
public:
    Bstr() noexcept = default;
    explicit Bstr(std::wstring_view text);
    Bstr(Bstr&& other) noexcept : m_text(other.Detach()) {}
    Bstr& operator=(Bstr&& other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~Bstr() { SysFreeString(m_text); }

    // Takes over a BSTR that a function returned.
    static Bstr Adopt(BSTR text) noexcept
    {
        Bstr result;
        result.m_text = text;
        return result;
    }

    BSTR Get() const noexcept { return m_text; }
    operator BSTR() const noexcept { return m_text; }
    BSTR Detach() noexcept { return std::exchange(m_text, nullptr); }

    // Terminated, and empty for a null BSTR.
    std::wstring_view View() const noexcept { return {m_text ? m_text : L"", SysStringLen(m_text)}; }

    // For a function's out-parameter. What was held is freed first.
    BSTR* Put() noexcept
    {
        SysFreeString(Detach());
        return &m_text;
    }

private:
    BSTR m_text = nullptr;
};

// A VARIANT that clears itself. It adds no member, so an array of these is an array of VARIANTs.
class Variant : public VARIANT
{
public:
    Variant() noexcept : VARIANT{} {}
    explicit Variant(std::wstring_view text);
    explicit Variant(int number) noexcept;
    explicit Variant(IDispatch* object) noexcept;
    explicit Variant(IUnknown* object) noexcept;
    explicit Variant(const VARIANT& other);
    template <std::same_as<bool> Bool>
    explicit Variant(Bool flag) noexcept : VARIANT{}
    {
        vt = VT_BOOL;
        boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    }

    Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
    Variant(Variant&& other) noexcept : VARIANT(other.Detach()) {}
    Variant& operator=(Variant other) noexcept
    {
        std::swap<VARIANT>(*this, other);
        return *this;
    }
    ~Variant() { VariantClear(this); }

    VARIANT Detach() noexcept { return std::exchange(static_cast<VARIANT&>(*this), VARIANT{}); }

    // For a function's out-parameter. What was held is cleared first.
    VARIANT* Put() noexcept
    {
        VariantClear(this);
        return this;
    }
};

// The value as text; empty when it has none, as for VT_NULL.
std::wstring VariantToText(const VARIANT& value);

// Keeps COM initialised on this thread for a scope, and undoes only what it did. A thread that is already in
// another kind of apartment stays there, and can use COM all the same.
class ComApartment
{
public:
    ComApartment() noexcept : m_entered(SUCCEEDED(CoInitialize(nullptr))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment()
    {
        if (m_entered)
            CoUninitialize();
    }

    // Whether the thread is in a single-threaded apartment, whether this object or an earlier call put it there.
    bool IsSingleThreaded() const noexcept { return m_entered; }

private:
    bool m_entered;
};
