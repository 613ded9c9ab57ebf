#pragma once

#include "CString.h"

// Appends the MD5 digest (RFC 1321) of the text's UTF-16LE bytes, as lower-case hexadecimal digits in groups of 8, 4,
// 4, 4 and 12. It makes a name of fixed length, and protects nothing.
void Md5HexDigest(std::wstring_view text, CString& digest);
