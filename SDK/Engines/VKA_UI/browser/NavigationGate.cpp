/*
 * Decides where a frame may go by comparing real file locations instead of address texts, and by
 * remembering what the window has shown. Expect and BeginTravel each leave a permission for one
 * navigation, and Shown sets a flag that stays set for the life of the gate. Judge first spends a
 * matching permission, then applies the file rules to what is left. JudgeNewWindow uses none of
 * this state.
 */
#include "VKA_UI/browser/NavigationGate.h"

#include "nvxvka/base/Files.h"
#include "platform/Text.h"
#include "VKA_UI/browser/Html.h"

#include <shobjidl.h>

#include <algorithm>

namespace
{
constexpr DWORD kAskedByUser = DWORD{NWMF_USERINITED} | DWORD{NWMF_USERREQUESTED};

// Where a page on a drive really lies; empty for any other page, and for one on a drive that leads to a share.
CString RealPlaceOfPage(std::wstring_view location)
{
    // An address that names no file leaves the place empty, and both branches of the return then
    // give an empty text.
    const std::optional<CString> path = Html::FilePathOf(location);
    const CString place = path ? RealPlaceOf(*path) : CString();
    return Html::IsLocalFile(place) ? place : CString();
}

// The browser may name a query or fragment with escapes where the engine wrote none.
CString Unescaped(const CString& escaped) { return Html::PercentUnescaped(escaped).value_or(escaped); }

// Two files match by path, ignoring case, and by their unescaped queries, so "a%20b" equals "a b".
// Other addresses are compared whole, without unescaping, and a file never matches an address that
// is none.
bool IsSameAddress(std::wstring_view expected, std::wstring_view url)
{
    const std::optional<CString> expectedFile = Html::FilePathOf(expected);
    const std::optional<CString> file = Html::FilePathOf(url);
    if (!expectedFile || !file)
        return !expectedFile && !file && EqualsNoCase(expected, url);
    return EqualsNoCase(*expectedFile, *file) && Unescaped(Html::QueryOf(expected)) == Unescaped(Html::QueryOf(url));
}

// Its own script asked, unless it shows a file or nothing, or a blank page that may be new.
bool ShowsOtherThanAFile(std::wstring_view frameUrl)
{
    return !frameUrl.empty() && !StartsWithNoCase(frameUrl, L"about:") && !Html::IsLocalFile(frameUrl);
}

NavigationGate::Verdict Refused(NavigationGate::Verdict verdict, const wchar_t* reason)
{
    // The verdict comes in as a copy with fromEnginePage already set, so a refusal still carries
    // that answer.
    verdict.go = false;
    verdict.refusal = reason;
    return verdict;
}
} // namespace

bool IsPageBelow(std::wstring_view location, const std::vector<CString>& folders)
{
    const CString page = RealPlaceOfPage(location);
    // A folder that resolves to no place is skipped, so it can never count as the parent of a
    // page.
    return !page.IsEmpty() && std::ranges::any_of(folders, [&](const CString& folder) {
        const CString place = folder.IsEmpty() ? CString() : RealPlaceOf(folder);
        return !place.IsEmpty() && IsAtOrBelow(page, place);
    });
}

void NavigationGate::Expect(IUnknown* frame, std::wstring_view url)
{
    // COM gives one IUnknown pointer per object, whichever interface it is asked through, so
    // IsExpected can compare pointers.
    m_expectedFrame = QueryAs<IUnknown>(frame);
    m_expectedUrl = m_expectedFrame ? CString(url) : CString();
}

void NavigationGate::ForgetExpected() noexcept
{
    m_expectedFrame.Reset();
    m_expectedUrl.Empty();
}

bool NavigationGate::IsExpected(const Request& request) const
{
    // The stored frame is tested first, otherwise a request that names no frame would equal an
    // absent announcement.
    return m_expectedFrame && QueryAs<IUnknown>(request.frame).Get() == m_expectedFrame.Get() &&
           IsSameAddress(m_expectedUrl, request.url);
}

void NavigationGate::Shown(std::wstring_view url)
{
    if (StartsWithNoCase(url, L"about:") || StartsWithNoCase(url, L"javascript:") || m_shownOtherPage)
        return;
    m_shownOtherPage = !m_isEnginePage(url);
}

NavigationGate::Verdict NavigationGate::Judge(const Request& request)
{
    Verdict verdict;
    // Worked out before the first return, so that expected, travelling and refused navigations all
    // report it.
    verdict.fromEnginePage = !m_shownOtherPage && m_isEnginePage(request.frameUrl);
    if (IsExpected(request))
    {
        ForgetExpected();
        return verdict;
    }

    const bool toFile = Html::IsFileAddress(request.url);
    // A travel to a file that is not an engine page does not spend the permission; it falls
    // through to the file rules below.
    if (request.topFrame && m_travel && (!toFile || m_isEnginePage(request.url)))
    {
        EndTravel();
        return verdict;
    }
    if (!toFile)
        return verdict;
    if (m_shownOtherPage && !m_isEnginePage(request.url))
        return Refused(verdict, L"a window that has shown a web page opens no file but the engine's pages");
    // This also holds for an engine page as the target, which the rule above lets through.
    if (ShowsOtherThanAFile(request.frameUrl))
        return Refused(verdict, L"a web page may not lead to a file");
    return verdict;
}

NavigationGate::Verdict NavigationGate::JudgeNewWindow(DWORD flags, std::wstring_view url)
{
    if (!(flags & kAskedByUser))
        return Refused({}, L"the user did not ask for it");
    if (!Html::IsWebAddress(url) || !Html::IsPlainAddress(url))
        return Refused({}, L"it is no plain web address");
    return {};
}
