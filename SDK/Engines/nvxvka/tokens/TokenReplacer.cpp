#include "nvxvka/tokens/TokenReplacer.h"

#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/tokens/TokenNameTable.h"
#include "platform/Text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace
{
// Values that repeat each other's tokens multiply even without a cycle, and some values come from a server. This is
// how many characters the tokens inside values may add to one text; beyond it they stay as they are.
constexpr size_t kMaxNestedText = size_t{1} << 20;

// One pass over one text. After a replacement the scan goes on at the start of the value.
class Expansion
{
public:
    Expansion(WTokenValueProvider& provider, const wchar_t* text) : m_provider(provider), m_text(text) {}

    const std::wstring& Run()
    {
        size_t start = m_text.find(L'<');
        while (start != std::wstring::npos)
        {
            const size_t last = m_text.find_first_of(L"<>", start + 1);
            if (last == std::wstring::npos)
                break;
            const bool replaced = m_text[last] == L'>' && Replace(start, last + 1 - start);
            start = m_text.find(L'<', replaced ? start : last);
        }
        return m_text;
    }

private:
    // A value that the scan has not yet left. Its end is counted from the end of the text, where it does not move.
    struct OpenValue
    {
        TokenId id;
        size_t textAfter;
    };

    bool Replace(size_t start, size_t length)
    {
        while (!m_open.empty() && m_text.size() - start <= m_open.back().textAfter)
            m_open.pop_back();

        const TokenId id =
            WTokenNameTable::Instance().LookupId(std::wstring_view(m_text).substr(start + 1, length - 2));
        if (id == TokenId::None || std::ranges::find(m_open, id, &OpenValue::id) != m_open.end())
            return false;

        const std::optional<std::wstring>& value = ValueOf(id);
        if (!value)
            return false;
        if (!m_open.empty())
        {
            if (value->size() > m_nestedRoom)
                return false;
            m_nestedRoom -= value->size();
        }

        m_open.push_back({id, m_text.size() - start - length});
        m_text.replace(start, length, *value);
        return true;
    }

    // Asked once, so that a token has the same value all through the text.
    const std::optional<std::wstring>& ValueOf(TokenId id)
    {
        const auto [entry, isNew] = m_values.try_emplace(id);
        if (WStringEx value; isNew && m_provider.GetTokenValue(id, value))
            entry->second = value.GetString();
        return entry->second;
    }

    WTokenValueProvider& m_provider;
    std::wstring m_text;
    std::vector<OpenValue> m_open;
    std::map<TokenId, std::optional<std::wstring>> m_values;
    size_t m_nestedRoom = kMaxNestedText;
};
} // namespace

WStringEx WTokenReplacer::ReplaceTokens(const wchar_t* text) const
{
    if (!m_provider)
        return text;
    return Expansion(*m_provider, OrEmpty(text)).Run();
}

bool WTokenReplacer::ReplaceTokensInBuffer(const wchar_t* text, wchar_t* buffer, int& size) const
{
    const WStringEx result = ReplaceTokens(text);
    return CopyIfFits(result, buffer, size) || CopyOrMeasure(result, buffer, &size);
}
