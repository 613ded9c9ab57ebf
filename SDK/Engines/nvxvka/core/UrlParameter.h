#pragma once

#include "platform/Text.h"

// Adds "name=value" to the address's query, beginning one when there is none. Nothing is escaped.
inline void AppendUrlParameter(CString& url, const CString& name, const CString& value)
{
    url += FormatText(L"%s%s=%s", url.Find(L'?') < 0 ? L"?" : L"&", name, value);
}
