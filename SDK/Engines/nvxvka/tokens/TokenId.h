#pragma once

#include <cstdint>

// The built-in tokens. Plug-ins know them by number, and choose further numbers for their own; the gaps are reserved.
enum class TokenId : std::uint32_t
{
    None = 0,
    TotalLaunchCount = 1,
    ProductTitle = 2,
    License = 12,
    ServerData = 13, // "<SVRCKS>"
    LangPath = 16,
    LangCode = 17,
    SourceID = 20,
    ParentSourceID = 21,
    IsProduct = 22,
    BrixCustID = 25,
    BrixProduct = 26,
    BrixServiceTag = 27,
    FeatureID = 28,
    Version = 29,
    AppContext = 32,
    ProfileID = 35,
    UserID = 36,
    SubscriptionID = 37,
    RuntimeEvent = 42,
    MachineID = 43,
    IbrTrackingID = 45,
    MajorVersion = 46,
    EmailStatus = 47,
    Storage = 49,
    MajorAndMinorVersion = 50,
    TOSDaysRemaining = 56,
    CompanyName = 57,
    UserNickname = 58,
    UserScore = 59,
    NuvixComServer = 60,
    TOSAcceptedVersion = 63,
    TOSCurrentVersion = 64,
    TOSAccepted = 67,
    OSVersion = 68,
    ProductID = 69,
    Trigger = 70,
    DaysSinceFirstLaunch = 71,
    DaysSinceLastLaunch = 73,
};
