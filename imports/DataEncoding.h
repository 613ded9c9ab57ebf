/*
 * Turns text in a given code page into a CString, taking null as empty.
 */
#pragma once

#include "platform/Text.h"

namespace NvxUtils::DataEncoding
{
inline CString AnsiDecode(const char* text, unsigned codePage) { return Decode(text ? text : "", codePage); }
} // namespace NvxUtils::DataEncoding
