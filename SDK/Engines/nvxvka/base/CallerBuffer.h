// Handing a text to a caller who brought a buffer. The text is copied whole, with its terminator, or not at all.
// Operations differ in what they leave in the caller's size, so each convention has a name:
//
//                             copies when            size afterwards           null buffer
//     CopyIfFits              length < size          (passed by value)         false
//     CopyReportingLength     length < size          length                    false
//     CopyOrMeasure           length < size          length                    true
//     CopyOrReportLength      length < size          length if not copied      false
//     CopyReportingRoom       length < size          length + 1                false
//     CopyWithRoomToSpare     length + 1 < size      length + 1                false
//     CopyOrAskForRoom        length < size          length + 1 if not copied  false
//
// Sizes count characters and may be of any integer type. Without a size (a null pointer) the answer is false.
#pragma once

#include <concepts>
#include <cwchar>
#include <string_view>
#include <utility>

// The text may lie inside the buffer.
template <std::integral Count>
bool CopyIfFits(std::wstring_view text, wchar_t* buffer, Count size) noexcept
{
    if (!buffer || std::cmp_less_equal(size, text.size()))
        return false;
    if (!text.empty())
        std::wmemmove(buffer, text.data(), text.size());
    buffer[text.size()] = L'\0';
    return true;
}

template <std::integral Count>
bool CopyReportingLength(std::wstring_view text, wchar_t* buffer, Count* size) noexcept
{
    return size && CopyIfFits(text, buffer, std::exchange(*size, static_cast<Count>(text.size())));
}

template <std::integral Count>
bool CopyOrMeasure(std::wstring_view text, wchar_t* buffer, Count* size) noexcept
{
    return CopyReportingLength(text, buffer, size) || (size && !buffer);
}

template <std::integral Count>
bool CopyOrReportLength(std::wstring_view text, wchar_t* buffer, Count* size) noexcept
{
    return size && (CopyIfFits(text, buffer, *size) || CopyReportingLength(text, buffer, size));
}

template <std::integral Count>
bool CopyReportingRoom(std::wstring_view text, wchar_t* buffer, Count* size) noexcept
{
    return size && CopyIfFits(text, buffer, std::exchange(*size, static_cast<Count>(text.size() + 1)));
}

template <std::integral Count>
bool CopyWithRoomToSpare(std::wstring_view text, wchar_t* buffer, Count* size) noexcept
{
    const bool spare = size && std::cmp_greater(*size, text.size() + 1);
    return CopyReportingRoom(text, spare ? buffer : nullptr, size);
}

template <std::integral Count>
bool CopyOrAskForRoom(std::wstring_view text, wchar_t* buffer, Count* size) noexcept
{
    return size && (CopyIfFits(text, buffer, *size) || CopyReportingRoom(text, buffer, size));
}
