#include "downloads/jobs/ZirParamsText.h"

#include "nvxvka/base/TextHelpers.h"

#include <algorithm>

namespace
{
constexpr std::wstring_view kSerialisedNames[] = {L"ZIR_PARAMS", L"DOWNLOADS", L"DOWNLOAD", L"RUNCOMMANDS",
                                                  L"RUNCOMMAND"};

// Copies a text piece by piece, knowing only enough of markup to tell names from values. Whether the result is
// well-formed is for the parser to say.
class MarkupRepair
{
public:
    explicit MarkupRepair(std::wstring_view text) : m_rest(text) {}

    std::wstring Run() &&
    {
        while (!m_rest.empty())
        {
            if (m_rest.starts_with(L"<!--"))
                CopyThrough(L"-->");
            else if (m_rest.starts_with(L"<![CDATA["))
                CopyThrough(L"]]>");
            else if (m_rest.starts_with(L'<'))
                RepairTag();
            else
                m_result += Take(m_rest.find(L'<'));
        }
        return std::move(m_result);
    }

private:
    std::wstring_view Take(size_t count)
    {
        const std::wstring_view taken = m_rest.substr(0, count);
        m_rest.remove_prefix(taken.size());
        return taken;
    }

    void CopyThrough(std::wstring_view closer, size_t from = 0)
    {
        m_result += Take(m_rest.find(closer, from));
        m_result += Take(closer.size());
    }

    void RepairTag()
    {
        m_result += Take(m_rest.starts_with(L"</") ? 2 : 1);
        const std::wstring_view name = Take(m_rest.find_first_of(L" \t\r\n/>"));
        const bool serialised = std::ranges::find(kSerialisedNames, name) != std::end(kSerialisedNames);
        m_result += serialised ? ToLower(name) : std::wstring(name);

        while (!m_rest.empty() && !m_rest.starts_with(L'>'))
        {
            if (IsQuoteAt(0))
                CopyThrough(m_rest.substr(0, 1), 1);
            else if (IsAtBareTitle())
                m_result += std::wstring_view(QuoteTitleValue(Take(m_rest.find_first_of(L" \t\r\n>"))));
            else
                m_result += Take(1);
        }
    }

    bool IsQuoteAt(size_t index) const
    {
        return index < m_rest.size() && (m_rest[index] == L'"' || m_rest[index] == L'\'');
    }

    bool IsAtBareTitle() const
    {
        constexpr std::wstring_view kTitle = L"title=";
        const bool startsName = kWhiteSpace.find(m_result.back()) != std::wstring_view::npos;
        return startsName && m_rest.starts_with(kTitle) && !IsQuoteAt(kTitle.size());
    }

    std::wstring_view m_rest;
    std::wstring m_result;
};
} // namespace

std::wstring RepairZirMarkup(std::wstring_view text) { return MarkupRepair(text).Run(); }
