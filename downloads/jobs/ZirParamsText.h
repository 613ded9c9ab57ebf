// A job's parameters as they stand in a page: XML that may have been through an HTML serialiser.
#pragma once

#include <string>
#include <string_view>

// The bytes with which the parameters begin and end in a page's file.
inline constexpr char kZirParamsStartMarker[] = "<zir_params";
inline constexpr char kZirParamsEndMarker[] = "</zir_params>";

inline constexpr wchar_t kZirDownloadsPath[] = L"//zir_params/downloads";
inline constexpr wchar_t kZirRunCommandsPath[] = L"//zir_params/runcommands";

// Undoes what the serialiser did to the markup: the job's element names go back to lower case, and a bare value of
// "title" gets its quotes. Values, character data and comments stay as they are.
std::wstring RepairZirMarkup(std::wstring_view text);
