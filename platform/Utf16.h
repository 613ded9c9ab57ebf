#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of a document that is in UTF-16 of either byte order, as its byte-order mark or its opening "<" shows. The
// mark is kept. There is no result for any other document.
std::optional<std::wstring> DecodeIfUtf16(std::string_view bytes);
