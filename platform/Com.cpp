#include "platform/Com.h"

#include "platform/Text.h"

#include <new>

std::wstring ComError::Message() const
{
    wchar_t text[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(m_code), 0, text, ARRAYSIZE(text), nullptr);
    if (length == 0)
        return FormatText(L"0x%08lX", m_code).GetString();
    return std::wstring(Trimmed({text, length}));
}

Bstr::Bstr(std::wstring_view text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
{
    if (!m_text)
        throw std::bad_alloc();
}

Variant::Variant(std::wstring_view text) : VARIANT{}
{
    bstrVal = Bstr(text).Detach();
    vt = VT_BSTR;
}

Variant::Variant(int number) noexcept : VARIANT{}
{
    vt = VT_I4;
    lVal = number;
}

Variant::Variant(IDispatch* object) noexcept : VARIANT{}
{
    vt = VT_DISPATCH;
    pdispVal = ComPtr<IDispatch>(object).Detach();
}

Variant::Variant(IUnknown* object) noexcept : VARIANT{}
{
    vt = VT_UNKNOWN;
    punkVal = ComPtr<IUnknown>(object).Detach();
}

Variant::Variant(const VARIANT& other) : VARIANT{} { ThrowIfFailed(VariantCopy(this, const_cast<VARIANT*>(&other))); }

std::wstring VariantToText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return {OrEmpty(value.bstrVal), SysStringLen(value.bstrVal)};

    Variant text;
    if (FAILED(VariantChangeTypeEx(&text, const_cast<VARIANT*>(&value), LOCALE_INVARIANT, 0, VT_BSTR)))
        return {};
    return VariantToText(text);
}
