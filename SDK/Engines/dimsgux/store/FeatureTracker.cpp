#include "dimsgux/store/FeatureTracker.h"

#include "nvxvka/base/Escape.h"
#include "platform/RegistryKey.h"

#include <utility>

namespace
{
constexpr wchar_t kStore[] = L"featureusg";
} // namespace

void WFeatureTracker::Track(const wchar_t* feature)
{
    const UniqueKey store = CreateStore(kStore);
    if (!store)
        return;

    const StoreLock lock;
    Increment(store.Get(), L"", feature);
    Increment(store.Get(), L"Totals", feature);
}

WStringEx WFeatureTracker::BuildRequest()
{
    m_reported.clear();
    WStringEx lines;
    const UniqueKey store = OpenStore(kStore);
    for (const std::wstring& feature : ValueNames(store.Get()))
    {
        DWORD count = 0;
        DWORD size = sizeof count;
        const LSTATUS status =
            RegGetValueW(store.Get(), nullptr, feature.c_str(), RRF_RT_REG_DWORD, nullptr, &count, &size);
        if (status != ERROR_SUCCESS || count == 0)
            continue;

        lines += FormatText(L"<feature_usage id=\"%s\" usagecount=\"%u\" />\n", EscapeXmlText(feature), count);
        m_reported.push_back({feature, count});
    }

    if (lines.IsEmpty())
        return {};
    return L"<request version=\"1\" type=\"feature_usage_track\">\n<feature_usage_list>\n" + lines +
           L"</feature_usage_list>\n</request>\n";
}

void WFeatureTracker::Reset()
{
    const std::vector<Usage> reported = std::exchange(m_reported, {});
    const UniqueKey store = OpenStore(kStore, KEY_READ | KEY_WRITE);
    if (!store)
        return;

    const StoreLock lock;
    for (const Usage& usage : reported)
        Subtract(store.Get(), L"", usage.feature, usage.count);
}
