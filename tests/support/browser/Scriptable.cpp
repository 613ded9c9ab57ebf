#include "tests/support/browser/Scriptable.h"

#include <algorithm>

namespace standin
{
Value::Value(const VARIANT& value) { VariantCopyInd(this, const_cast<VARIANT*>(&value)); }

Text Value::AsText() const
{
    if (vt == VT_BOOL)
        return boolVal ? L"true" : L"false";
    return VariantToText(*this);
}

int Value::AsNumber() const { return _wtoi(AsText().c_str()); }

bool Value::AsFlag() const
{
    if (vt == VT_BOOL)
        return boolVal;
    return vt == VT_I4 ? lVal != 0 : !AsText().empty();
}

Value Members::Stored(const Text& name) const
{
    const auto found = std::ranges::find(m_members, name, &Member::name);
    return found == m_members.end() ? Value() : found->stored;
}

void Members::Property(const Text& name, Getter get, Setter put)
{
    m_members.push_back({name, {}, std::move(get), std::move(put), {}});
}

void Members::ForgetStored()
{
    for (Member& member : m_members)
        member.stored = Value();
}

HRESULT Members::FindMember(const Text& name, bool create, DISPID* id)
{
    const auto found = std::ranges::find(m_members, name, &Member::name);
    *id = kFirstId + static_cast<DISPID>(found - m_members.begin());
    if (found != m_members.end())
        return S_OK;

    if (Item(name))
        Property(name, [this, name] { return Item(name).value_or(Value()); });
    else if (create)
        Property(name, {});
    else
        return DISP_E_UNKNOWNNAME;
    return S_OK;
}

HRESULT Members::InvokeMember(DISPID id, WORD flags, const DISPPARAMS& parameters, VARIANT* result)
try
{
    Arguments arguments;
    for (UINT index = parameters.cArgs; index > parameters.cNamedArgs; --index)
        arguments.push_back(parameters.rgvarg[index - 1]);

    Value answer;
    if (id == DISPID_VALUE)
        answer = arguments.empty() ? DefaultValue() : Item(arguments[0].AsText()).value_or(Value());
    else if (Member& member = m_members.at(id - kFirstId); flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
    {
        if (member.put)
            member.put(parameters.rgvarg[0]);
        else if (member.get || member.call)
            return E_NOTIMPL;
        else
            member.stored = parameters.rgvarg[0];
    }
    else if (member.call) // Script reads a method only to learn that it is there.
        answer = flags & DISPATCH_METHOD ? member.call(arguments) : Value(true);
    else
    {
        answer = member.get ? member.get() : member.stored;
        if (!(flags & DISPATCH_PROPERTYGET) || (answer.AsObject() && (flags & DISPATCH_METHOD)))
            return CallFunction(answer.AsObject(), dynamic_cast<IDispatchEx*>(this), arguments, result);
    }

    if (result)
        *result = answer.Detach();
    return S_OK;
}
catch (const std::exception&)
{
    return E_FAIL;
}

HRESULT CallFunction(IDispatch* function, IDispatch* self, const Arguments& arguments, VARIANT* result)
{
    const auto callable = QueryAs<IDispatchEx>(function);
    if (!callable)
        return DISP_E_MEMBERNOTFOUND;

    std::vector<Variant> values{Variant(self)};
    values.insert(values.end(), arguments.rbegin(), arguments.rend());
    DISPID selfId = DISPID_THIS;
    DISPPARAMS parameters{values.data(), &selfId, static_cast<UINT>(values.size()), 1};
    EXCEPINFO exception{};
    return callable->InvokeEx(DISPID_VALUE, 0, DISPATCH_METHOD, &parameters, result, &exception, nullptr);
}
} // namespace standin
