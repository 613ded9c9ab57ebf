#include "nvxvka/base/XmlResult.h"

namespace
{
const wchar_t* TextOf(int code)
{
    switch (code)
    {
    case XmlResult::Success: return L"";
    case XmlResult::NoResponse: return L"No response from server";
    case XmlResult::MsxmlError: return L"Error using MSXML2";
    case XmlResult::InvalidXml: return L"Response is invalid XML";
    case XmlResult::ExtractionError: return L"Error extracting messages";
    default: return L"Uknown error occured"; // spelt as support knows it from the logs
    }
}
} // namespace

CString XmlResult::GetErrorText() const
{
    const CString text = TextOf(m_code);
    return m_detail.IsEmpty() ? text : text + L" - " + m_detail;
}
