#pragma once

#include "nvxvka/base/WStringEx.h"
#include "nvxvka/tokens/TokenId.h"

// A link in a chain of sources of token values. It answers the ids that it knows and passes the others on.
class WTokenValueProvider
{
public:
    virtual ~WTokenValueProvider() = default;

    // The value comes in empty. False means that the token stays in the text.
    virtual bool GetTokenValue(TokenId id, WStringEx& value) = 0;

    // The next provider is not owned, and may be null.
    void SetNextProvider(WTokenValueProvider* next) noexcept { m_next = next; }

    bool GetNextProviderValue(TokenId id, WStringEx& value) { return m_next && m_next->GetTokenValue(id, value); }

private:
    WTokenValueProvider* m_next = nullptr;
};
