// Paths as texts. Nothing here looks at the disk.
#pragma once

#include "nvxvka/base/WStringEx.h"

#include <optional>
#include <string_view>

// The two with exactly one backslash between them. When either is empty the result is the other.
// For trusted names only: what a server, a page or a cached file says goes through JoinUntrustedPath.
WStringEx JoinPath(std::wstring_view folder, std::wstring_view name);

template <typename... More>
WStringEx JoinPath(std::wstring_view folder, std::wstring_view name, std::wstring_view next, const More&... more)
{
    return JoinPath(JoinPath(folder, name), next, more...);
}

// The path of something inside the folder, with backslashes, or no result. The relative path may use either
// separator; "." and doubled or trailing separators are dropped, and every other element must be plain. Refused are
// also an empty folder, a path that starts with a separator or names nothing, and a result of over 259 characters.
std::optional<WStringEx> JoinUntrustedPath(std::wstring_view folder, std::wstring_view relative);

// Whether this can only name one ordinary entry of a folder: it is not empty, holds no separator, colon, wildcard or
// other character that Windows forbids, does not end in a dot or a blank (as ".." does), and is no device's name.
bool IsPlainPathElement(std::wstring_view name) noexcept;

// The path with a backslash at its end, unless it is empty; and with no separator of either kind there.
WStringEx WithTrailingBackslash(std::wstring_view path);
WStringEx WithoutTrailingSeparators(std::wstring_view path);

// What follows the last separator of either kind; and what goes before that, the separator included.
WStringEx FileNameOf(std::wstring_view path);
WStringEx FolderOf(std::wstring_view path);
