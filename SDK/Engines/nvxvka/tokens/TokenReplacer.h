#pragma once

#include "nvxvka/tokens/TokenValueProvider.h"

// Fills in the tokens of a text, such as "<LangCode>". It may be used on every thread on which its provider may.
class WTokenReplacer
{
public:
    // The provider is not owned. Without one, texts come back as they are.
    void SetValueProvider(WTokenValueProvider* provider) noexcept { m_provider = provider; }

    // Unknown tokens, and those that the provider refuses, stay. Tokens inside a value are replaced in their turn,
    // except for one that turns up within its own value, directly or through others.
    WStringEx ReplaceTokens(const wchar_t* text) const;

    // The size counts characters, and the text may lie in the buffer. A null buffer asks for the result's length, and
    // gets it in the size with true. A buffer that is too small is left alone: the size gets the length, with false.
    // On success the size does not change.
    bool ReplaceTokensInBuffer(const wchar_t* text, wchar_t* buffer, int& size) const;

private:
    WTokenValueProvider* m_provider = nullptr;
};
