/*
 * Replaces tokens by copying a text into a buffer of fixed size, which the core or the engine then
 * rewrites in place.
 */
#include "VKA_UI/pages/PageTokens.h"

#include "interfaces/IPrivateMessagingSystem.h"
#include "nvxvka/base/CallerBuffer.h"

namespace
{
template <typename Replace>
CString ReplacedInBuffer(const CString& text, int capacity, Replace replace)
{
    std::wstring buffer(static_cast<size_t>(capacity), L'\0');
    // With a capacity of 260, 259 characters and the terminator still fit; a longer text never
    // reaches the replace call.
    if (!CopyIfFits(text, buffer.data(), capacity))
        return text;
    replace(buffer.data(), &capacity);
    return buffer.c_str();
}
} // namespace

CString WithTokensReplaced(IVKACore* core, const CString& text, const wchar_t* key)
{
    // Uses the core without a test, so it may run only after the check in the return below.
    const auto replace = [&](wchar_t* buffer, int* length) { core->ReplaceTokens(buffer, length, key); };
    return core ? ReplacedInBuffer(text, kPageTextCapacity, replace) : text;
}

CString WithTokensReplaced(IPrivateMessagingSystem* engine, const CString& text, int capacity)
{
    const auto replace = [&](wchar_t* buffer, int* length) { engine->ReplaceTokens(buffer, length); };
    return engine ? ReplacedInBuffer(text, capacity, replace) : text;
}
