#include "VKA_UI/windows/DeclaredSize.h"

#include "interfaces/IMessageData.h"

#include <algorithm>
#include <climits>
#include <cwchar>

int ParseExtent(const wchar_t* text) noexcept
{
    return static_cast<int>(std::clamp<long long>(std::wcstoll(text, nullptr, 10), 0, SHRT_MAX));
}

std::optional<int> DeclaredExtent(IMessageData& data, IXMLDOMNode* message, const wchar_t* contentType,
                                  const wchar_t* attribute)
{
    wchar_t text[MAX_PATH] = {};
    size_t size = MAX_PATH;
    const bool found = contentType ? data.GetContentAttribute(message, contentType, attribute, text, &size)
                                   : data.GetDefaultContentAttribute(message, attribute, text, &size);
    return found && *text ? std::optional(ParseExtent(text)) : std::nullopt;
}
