// IUnknown for the library's own COM objects.
#pragma once

#include "platform/Com.h"

#include <atomic>
#include <utility>

// Implements the named interfaces' IUnknown. The object lives on the heap, is made by MakeComObject, and deletes
// itself with its last reference, which another component may hold for longer than the object's creator lives.
template <typename First, typename... Rest>
class ComObject : public First, public Rest...
{
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) noexcept override
    {
        if (!object)
            return E_POINTER;
        *object = id == IID_IUnknown ? static_cast<First*>(this) : FindInterface(id);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++m_references; }

    ULONG STDMETHODCALLTYPE Release() noexcept override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // Override to answer for more than the named interfaces, such as those that they derive from.
    virtual void* FindInterface(REFIID id) noexcept { return FindAmong<First, Rest...>(id); }

    template <typename... Interfaces>
    void* FindAmong(REFIID id) noexcept
    {
        void* found = nullptr;
        (void)((id == __uuidof(Interfaces) && (found = static_cast<Interfaces*>(this))) || ...);
        return found;
    }

private:
    std::atomic<ULONG> m_references = 1;
};

template <typename T, typename... Args>
ComPtr<T> MakeComObject(Args&&... args)
{
    return ComPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}
