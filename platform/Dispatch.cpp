#include "platform/Dispatch.h"

#include "platform/Text.h"

#include <algorithm>

namespace
{
const VARIANT& Dereferenced(const VARIANT& value) noexcept
{
    return value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? Dereferenced(*value.pvarVal) : value;
}

// All zero when the value has no such form.
Variant Coerced(const VARIANT& value, VARTYPE type) noexcept
{
    Variant result;
    VariantChangeType(&result, const_cast<VARIANT*>(&Dereferenced(value)), 0, type);
    return result;
}

DISPID IdOf(DISPID declared, size_t index) noexcept
{
    return declared == DISPID_UNKNOWN ? static_cast<DISPID>(index + 1) : declared;
}
} // namespace

HRESULT Dispatch::GetTypeInfoCount(UINT* count) noexcept
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT Dispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept
{
    if (info)
        *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT Dispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    std::fill_n(ids, count, DISPID_UNKNOWN);

    const auto methods = Methods();
    for (size_t index = 0; index < methods.size(); ++index)
    {
        if (EqualsNoCase(methods[index].name, OrEmpty(names[0])))
            ids[0] = IdOf(methods[index].id, index);
    }

    // Any further names are those of parameters, which have none here.
    return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT Dispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result, EXCEPINFO*,
                         UINT*) noexcept
{
    const auto methods = Methods();
    size_t index = 0;
    while (index < methods.size() && IdOf(methods[index].id, index) != id)
        ++index;
    if (index == methods.size() || !(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;

    const ComPtr<IDispatch> self = this;
    try
    {
        Variant answer = methods[index].call(*this, arguments ? *arguments : DISPPARAMS{});
        if (result)
            *result = answer.Detach();
        return S_OK;
    }
    catch (...)
    {
        OnException();
        return E_FAIL;
    }
}

const VARIANT& Dispatch::Argument(const DISPPARAMS& arguments, size_t index) noexcept
{
    // Positional arguments lie behind the named ones, last first.
    static constexpr VARIANT kMissing{};
    return index + arguments.cNamedArgs < arguments.cArgs ? arguments.rgvarg[arguments.cArgs - 1 - index] : kMissing;
}

CString Dispatch::Convert(const VARIANT& value, std::type_identity<CString>)
{
    return VariantToText(Dereferenced(value));
}

bool Dispatch::Convert(const VARIANT& value, std::type_identity<bool>) noexcept
{
    return Coerced(value, VT_BOOL).boolVal != VARIANT_FALSE;
}

long Dispatch::Convert(const VARIANT& value, std::type_identity<long>) noexcept { return Coerced(value, VT_I4).lVal; }

IUnknown* Dispatch::Convert(const VARIANT& value, std::type_identity<IUnknown*>) noexcept
{
    const VARIANT& object = Dereferenced(value);
    return object.vt == VT_DISPATCH || object.vt == VT_UNKNOWN ? object.punkVal : nullptr;
}

VARIANT_BOOL* Dispatch::Convert(const VARIANT& value, std::type_identity<VARIANT_BOOL*>) noexcept
{
    return value.vt == (VT_BYREF | VT_BOOL) ? value.pboolVal : nullptr;
}

Variant Dispatch::ToVariant(IUnknown* object) noexcept
{
    if (const auto dispatch = QueryAs<IDispatch>(object))
        return Variant(dispatch.Get());
    if (object)
        return Variant(object);

    Variant null;
    null.vt = VT_NULL;
    return null;
}
