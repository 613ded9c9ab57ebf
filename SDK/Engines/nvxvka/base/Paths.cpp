#include "nvxvka/base/Paths.h"

#include <windows.h>

#include <algorithm>

namespace
{
constexpr std::wstring_view kSeparators = L"\\/";

// Windows takes these for devices in any folder, and whatever extension follows.
bool NamesDevice(std::wstring_view name) noexcept
{
    const std::wstring_view stem = Trimmed(name.substr(0, name.find(L'.')), L" ");
    constexpr std::wstring_view kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    if (std::ranges::any_of(kDevices, [stem](std::wstring_view device) { return EqualsNoCase(stem, device); }))
        return true;

    // The superscript digits count as digits.
    constexpr std::wstring_view kPortNumbers = L"0123456789\u00B9\u00B2\u00B3";
    return stem.size() == 4 && (StartsWithNoCase(stem, L"COM") || StartsWithNoCase(stem, L"LPT")) &&
           kPortNumbers.find(stem.back()) != std::wstring_view::npos;
}

// 0 when there is no separator.
size_t FileNameStart(std::wstring_view path) { return path.find_last_of(kSeparators) + 1; }
} // namespace

WStringEx JoinPath(std::wstring_view folder, std::wstring_view name)
{
    if (folder.empty() || name.empty())
        return folder.empty() ? name : folder;

    name.remove_prefix(std::min(name.find_first_not_of(kSeparators), name.size()));
    return WithoutTrailingSeparators(folder) + L'\\' + name;
}

std::optional<WStringEx> JoinUntrustedPath(std::wstring_view folder, std::wstring_view relative)
{
    if (folder.empty() || relative.find_first_of(kSeparators) == 0)
        return std::nullopt;

    std::optional<WStringEx> path;
    for (size_t begin = 0, end = 0; begin < relative.size(); begin = end + 1)
    {
        end = std::min(relative.find_first_of(kSeparators, begin), relative.size());
        const std::wstring_view element = relative.substr(begin, end - begin);
        if (element.empty() || element == L".")
            continue;

        path = JoinPath(path.value_or(folder), element);
        if (!IsPlainPathElement(element) || path->GetLength() >= MAX_PATH)
            return std::nullopt;
    }
    return path;
}

bool IsPlainPathElement(std::wstring_view name) noexcept
{
    return !name.empty() && name.back() != L'.' && name.back() != L' ' &&
           name.find_first_of(L"\\/:*?\"<>|") == std::wstring_view::npos &&
           std::ranges::none_of(name, [](wchar_t character) { return character < L' '; }) && !NamesDevice(name);
}

WStringEx WithTrailingBackslash(std::wstring_view path)
{
    return path.empty() || path.ends_with(L'\\') ? WStringEx(path) : WStringEx(path) + L'\\';
}

WStringEx WithoutTrailingSeparators(std::wstring_view path)
{
    return path.substr(0, path.find_last_not_of(kSeparators) + 1);
}

WStringEx FileNameOf(std::wstring_view path) { return path.substr(FileNameStart(path)); }

WStringEx FolderOf(std::wstring_view path) { return path.substr(0, FileNameStart(path)); }
