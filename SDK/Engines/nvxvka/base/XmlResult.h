#pragma once

#include "CString.h"

#include <utility>

// The outcome of an operation on XML or with the message server: a code, and perhaps a detail.
class XmlResult
{
public:
    enum Code : int
    {
        Success = 0,
        UnknownError = 1,
        NoResponse = 2,
        MsxmlError = 3,
        InvalidXml = 4,
        ExtractionError = 5,
    };

    XmlResult(int code = Success, CString detail = {}) noexcept : m_code(code), m_detail(std::move(detail)) {}

    int GetCode() const noexcept { return m_code; }
    bool Succeeded() const noexcept { return m_code == Success; }

    // The code's text, which success has none of, then " - " and the detail when there is one.
    CString GetErrorText() const;

private:
    int m_code;
    CString m_detail;
};
