// Objects for script: named properties and methods, and whatever else script stores in them.
#pragma once

#include "platform/ComObject.h"

#include <Partial.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace standin
{
using Text = std::wstring;

struct Value : Variant
{
    Value() = default;
    Value(const VARIANT& value);
    Value(const Text& text) : Variant(std::wstring_view(text)) {}
    Value(int number) : Variant(number) {}
    template <std::same_as<bool> Bool>
    Value(Bool flag) : Variant(flag)
    {
    }

    // No object is script's null.
    template <typename T>
    Value(T* object) : Variant(static_cast<IDispatch*>(static_cast<IDispatchEx*>(object)))
    {
        if (!object)
            vt = VT_NULL;
    }

    Text AsText() const;
    int AsNumber() const;
    bool AsFlag() const;
    IDispatch* AsObject() const { return vt == VT_DISPATCH ? pdispVal : nullptr; }
};

struct Arguments : std::vector<Value>
{
    Value operator[](size_t index) const { return index < size() ? at(index) : Value(); }
};

class Members
{
public:
    // Below this lie the identifiers of the script engine's own objects.
    static constexpr DISPID kFirstId = 0x40000000;

    // What script stored under the name; undefined when it stored nothing.
    Value Stored(const Text& name) const;

protected:
    using Getter = std::function<Value()>;
    using Setter = std::function<void(const Value&)>;

    virtual ~Members() = default;

    void Property(const Text& name, Getter get, Setter put = {});

    template <typename Call>
    void Method(const Text& name, Call call)
    {
        m_members.push_back({name, {}, {}, {}, [call](const Arguments& arguments) -> Value {
                                 if constexpr (std::is_void_v<decltype(call(arguments))>)
                                     return call(arguments), Value();
                                 else
                                     return call(arguments);
                             }});
    }

    // The items of a collection, by index or name, and the value of the object as a whole.
    virtual std::optional<Value> Item(const Text& /*name*/) { return std::nullopt; }
    virtual Value DefaultValue() { return Text(L"[object]"); }

    void ForgetStored();
    HRESULT FindMember(const Text& name, bool create, DISPID* id);
    HRESULT InvokeMember(DISPID id, WORD flags, const DISPPARAMS& parameters, VARIANT* result);

private:
    struct Member
    {
        Text name;
        Value stored;
        Getter get;
        Setter put;
        std::function<Value(const Arguments&)> call;
    };

    std::deque<Member> m_members;
};

// Calls a function of script as a method of an object.
HRESULT CallFunction(IDispatch* function, IDispatch* self, const Arguments& arguments, VARIANT* result);

// For the out-parameters of COM methods.
inline HRESULT HandOut(const Text& text, BSTR* out)
{
    *out = Bstr(text).Detach();
    return S_OK;
}
template <typename T, typename Interface>
HRESULT HandOut(T* object, Interface** out)
{
    *out = nullptr;
    return object ? object->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(out)) : S_OK;
}

template <typename... Interfaces>
class Scriptable : public ComObject<Partial<IDispatchEx>, Partial<Interfaces>...>, public Members
{
public:
    HRESULT GetDispID(BSTR name, DWORD flags, DISPID* id) override
    {
        return FindMember(name, flags & fdexNameEnsure, id);
    }
    HRESULT InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                     IServiceProvider*) override
    {
        const ComPtr<IDispatchEx> alive = this;
        return InvokeMember(id, flags, *parameters, result);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override
    {
        return GetDispID(Bstr(names[0]), 0, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO* exception, UINT*) override
    {
        return InvokeEx(id, locale, flags, parameters, result, exception, nullptr);
    }

protected:
    void* FindInterface(REFIID id) noexcept override
    {
        return this->template FindAmong<IDispatchEx, Interfaces...>(id == IID_IDispatch ? __uuidof(IDispatchEx) : id);
    }
};

// An object that is nothing but its members.
class PlainObject : public Scriptable<>
{
public:
    using Members::Method;
    using Members::Property;

    std::function<std::optional<Value>(const Text&)> item;
    Getter defaultValue;

private:
    std::optional<Value> Item(const Text& name) override { return item ? item(name) : std::nullopt; }
    Value DefaultValue() override { return defaultValue ? defaultValue() : Members::DefaultValue(); }
};
} // namespace standin
