// Widths and heights that come from outside, brought into the range that a window can have.
#pragma once

#include "platform/Dom.h"

struct IMessageData;

// The number with which the text begins; 0 when there is none.
int ParseExtent(const wchar_t* text) noexcept;

// An attribute of the message's content of a type; with a null type, of its body, or else of its detail. There is no
// result when it is missing or empty.
std::optional<int> DeclaredExtent(IMessageData& data, IXMLDOMNode* message, const wchar_t* contentType,
                                  const wchar_t* attribute);
