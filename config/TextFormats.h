// Formats that come from a translator, and so cannot be trusted to ask only for the arguments that there are.
#pragma once

#include "CString.h"

// Whether a printf-style format has at most so many conversions, each of them one of those listed.
bool FormatAsksOnlyFor(std::wstring_view format, std::wstring_view conversions, size_t argumentCount);

// FormatMessage with the one insert "%1". A sequence that would need another insert stays as literal text.
CString FormatSingleInsertMessage(const CString& format, const CString& insert);
