#pragma once

#include "dimsgux/store/Tracker.h"

#include <string>
#include <vector>

// How often the product's features are used: since the last report under "featureusg", and ever under its "Totals".
class WFeatureTracker : public WTracker
{
public:
    void Track(const wchar_t* feature);

    // The "feature_usage_track" item; empty when nothing has been used.
    WStringEx BuildRequest() override;
    void Reset() override;

private:
    struct Usage
    {
        std::wstring feature;
        DWORD count;
    };

    std::vector<Usage> m_reported;
};
