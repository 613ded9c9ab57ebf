/*
 * Checks the two trackers that keep usage counts in the registry and turn them into request XML.
 * Track or TrackEvent records a use, BuildRequest reports what is pending, and an ok passed to
 * ProcessResponse, or a Reset, takes the reported amount off again. The object that built a report
 * must also be the one that settles it, because it knows what it reported. The tests share one key
 * and expect exact counts, so they rely on that key being empty when each of them begins.
 */
#include "dimsgux/store/FeatureTracker.h"
#include "dimsgux/store/MsgTracker.h"

#include "platform/Dom.h"
#include "platform/RegistryKey.h"
#include "tests/support/Printers.h"

#include <ctime>
#include <thread>

namespace
{
const std::wstring kKey = L"Software\\Nuvix\\Draw";

template <typename Tracker>
Tracker Opened()
{
    Tracker tracker;
    tracker.SetRegPath(kKey.c_str());
    return tracker;
}
// Each call makes a new tracker on the same key, so a test can record with one object and report
// with another, as separate runs of a program would.
const auto Features = Opened<WFeatureTracker>;
const auto Messages = Opened<NVXVKA::WMsgTracker>;

std::optional<DWORD> Number(const std::wstring& subKey, const std::wstring& name)
{
    return test::GetDword(HKEY_CURRENT_USER, kKey + L"\\" + subKey, name);
}
void SetNumber(const std::wstring& subKey, const std::wstring& name, DWORD value)
{
    test::SetDword(HKEY_CURRENT_USER, kKey + L"\\" + subKey, name, value);
}
void SetText(const std::wstring& subKey, const std::wstring& name, const std::wstring& value)
{
    test::SetString(HKEY_CURRENT_USER, kKey + L"\\" + subKey, name, value);
}

// With empty content this is the message tracker's report when nothing is pending; the feature
// tracker returns an empty string instead.
CString Item(const CString& content)
{
    return L"<request version=\"2\" type=\"message_tracking\">\n<messagetracking>" + content +
           L"</messagetracking>\n</request>\n";
}

TEST(FeatureTracker, ReportsTheCountersThatAreAboveZero)
{
    EXPECT_EQ(Features().BuildRequest(), L"");
    Features().Track(L"A&\"B");
    // 4000000000 exceeds a signed 32-bit number, so the counter must be printed as unsigned. The
    // zero and the string value below are left out of the report.
    SetNumber(L"featureusg", L"Big", 4000000000);
    SetNumber(L"featureusg", L"Idle", 0);
    SetText(L"featureusg", L"Text", L"5");
    EXPECT_EQ(Features().BuildRequest(), L"<request version=\"1\" type=\"feature_usage_track\">\n<feature_usage_list>\n"
                                         L"<feature_usage id=\"A&amp;&quot;B\" usagecount=\"1\" />\n"
                                         L"<feature_usage id=\"Big\" usagecount=\"4000000000\" />\n"
                                         L"</feature_usage_list>\n</request>\n");
}

TEST(FeatureTracker, OnlyOkClearsAndOnlyWhatWasReported)
{
    Features().Track(L"Export");
    Features().Track(L"Export");
    // This object remembers that it reported Export twice. One more use makes 3; the error answer
    // takes nothing, and the two ok answers together may subtract only once, 3 - 2 = 1. Print was
    // not in the report and stays, and Totals keeps 3.
    WFeatureTracker request = Features();
    request.BuildRequest();
    Features().Track(L"Export");
    Features().Track(L"Print");

    EXPECT_TRUE(request.ProcessResponse(L"error"));
    EXPECT_EQ(Number(L"featureusg", L"Export"), 3u);
    request.ProcessResponse(L"OK");
    request.ProcessResponse(L"ok");
    EXPECT_EQ(Number(L"featureusg", L"Export"), 1u);
    EXPECT_EQ(Number(L"featureusg", L"Print"), 1u);
    EXPECT_EQ(Number(L"featureusg\\Totals", L"Export"), 3u);
}

TEST(Trackers, TwoReportsOfTheSameUseLeaveZero)
{
    Features().Track(L"Export");
    Messages().TrackEvent(L"1", L"MsgWnd", L"View");
    WFeatureTracker features[] = {Features(), Features()};
    NVXVKA::WMsgTracker messages[] = {Messages(), Messages()};
    WTracker* const trackers[] = {features, features + 1, messages, messages + 1};
    // All four reports are built before the first reset, so both trackers of a pair have reported
    // the same single use. The second reset must stop at zero: taking 1 twice from an unsigned 1
    // would wrap to 4294967295.
    for (WTracker* tracker : trackers)
        tracker->BuildRequest();
    for (WTracker* tracker : trackers)
        tracker->Reset();
    EXPECT_EQ(Number(L"featureusg", L"Export"), 0u);
    EXPECT_EQ(Number(L"msgtracking\\1\\MsgWnd\\View", L"Count"), 0u);
}

TEST(Trackers, NoUseIsLostBetweenThreads)
{
    // Every round makes new trackers, so a lock inside one object would not help: reading, adding
    // and writing a counter must be one step across objects, or fewer than 2 * 200 = 400 would
    // remain.
    const auto work = [] {
        for (int i = 0; i < 200; ++i)
        {
            Features().Track(L"Export");
            Messages().TrackEvent(L"1", L"MsgWnd", L"View");
        }
    };
    std::thread worker(work);
    work();
    worker.join();
    EXPECT_EQ(Number(L"featureusg", L"Export"), 400u);
    EXPECT_EQ(Number(L"msgtracking\\1\\MsgWnd\\View", L"Count"), 400u);
}

TEST(Trackers, RecordNothingWithoutARegistryPath)
{
    // Joined to an empty path, the sub-keys could land directly under HKEY_CURRENT_USER, so its
    // list of keys is compared before and after.
    const std::vector<std::wstring> before = SubKeyNames(OpenKey(HKEY_CURRENT_USER, L"").Get());
    WFeatureTracker().Track(L"Export");
    NVXVKA::WMsgTracker tracker;
    tracker.SetRegPath(L"");
    tracker.TrackEvent(L"1", L"MsgWnd", L"View");
    tracker.SetDoNotDisplay(L"1");
    EXPECT_EQ(SubKeyNames(OpenKey(HKEY_CURRENT_USER, L"").Get()), before);
}

TEST(MsgTracker, AnEventIsCountedThriceAndStampedOnce)
{
    const std::time_t start = std::time(nullptr);
    Messages().TrackEvent(L"7", L"MsgWnd", L"View");
    EXPECT_GE(std::stoll(test::GetString(HKEY_CURRENT_USER, kKey + L"\\msgtracking\\7", L"firsttimestamp").value()),
              start);

    // A known old stamp shows that later events leave it alone. Each event adds to Count and
    // Totals of its activity and to Totals of the message: two views and one click make 3.
    SetText(L"msgtracking\\7", L"firsttimestamp", L"100");
    Messages().TrackEvent(L"7", L"MsgWnd", L"View");
    Messages().TrackEvent(L"7", L"Center", L"Click");
    EXPECT_EQ(test::GetString(HKEY_CURRENT_USER, kKey + L"\\msgtracking\\7", L"firsttimestamp"), L"100");
    EXPECT_EQ(Number(L"msgtracking\\7\\MsgWnd\\View", L"Count"), 2u);
    EXPECT_EQ(Number(L"msgtracking\\7\\MsgWnd\\View", L"Totals"), 2u);
    EXPECT_EQ(Number(L"msgtracking\\7", L"Totals"), 3u);
}

TEST(MsgTracker, ReportsByIdAndByActivityUntilTheServerAgrees)
{
    NVXVKA::WMsgTracker tracker = Messages();
    EXPECT_EQ(tracker.BuildRequest(), Item(L""));
    for (const wchar_t* id : {L"9", L"10", L"9"})
    {
        tracker.TrackEvent(id, L"MsgWnd", L"Click");
        SetText(L"msgtracking\\" + std::wstring(id), L"firsttimestamp", L"100");
    }
    tracker.TrackEvent(L"9", L"Center", L"View");
    tracker.SetCustomData(L"8", L"b", L"2");
    tracker.SetCustomData(L"8", L"a", L"1");

    // Ids stand in text order, so 10 comes before 8 and 9, and a comes before b although it was
    // set later. An activity lists pairs of id and count: 10-1;9-2; means one click on 10 and two
    // on 9. Message 8 has custom data but no event, hence its empty timestamp.
    EXPECT_EQ(
        tracker.BuildRequest(),
        Item(L"<trackingdatalist><trackingdata id=\"10\" timestamp=\"100\" ></trackingdata>"
             L"<trackingdata id=\"8\" timestamp=\"\" ><item name=\"a\" value=\"1\" /><item name=\"b\" value=\"2\" />"
             L"</trackingdata><trackingdata id=\"9\" timestamp=\"100\" ></trackingdata></trackingdatalist>"
             L"<trackingactivitylist>"
             L"<trackingactivity source=\"MsgWnd\" type=\"Click\" ><![CDATA[ 10-1;9-2; ]]></trackingactivity>"
             L"<trackingactivity source=\"Center\" type=\"View\" ><![CDATA[ 9-1; ]]></trackingactivity>"
             L"</trackingactivitylist>"));
    tracker.ProcessResponse(L"ok");
    EXPECT_EQ(tracker.BuildRequest(), Item(L""));
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, kKey + L"\\msgtracking\\8\\CustomData"));
    EXPECT_TRUE(tracker.GetActivityTotal(L"9", L"MsgWnd", L"Click"));
}

TEST(MsgTracker, WhatHappensDuringARequestStaysPending)
{
    NVXVKA::WMsgTracker request = Messages();
    request.TrackEvent(L"1", L"MsgWnd", L"Click");
    request.SetCustomData(L"1", L"sent", L"1");
    request.SetCustomData(L"1", L"changed", L"old");
    SetText(L"msgtracking\\1", L"firsttimestamp", L"100");
    const std::time_t built = std::time(nullptr);
    request.BuildRequest();

    Messages().TrackEvent(L"1", L"MsgWnd", L"Click");
    Messages().TrackEvent(L"1", L"MsgWnd", L"Click");
    Messages().SetCustomData(L"1", L"changed", L"new");
    Messages().SetCustomData(L"1", L"late", L"3");
    // Only what was sent is taken off: 3 clicks less the reported 1 leave 2, sent goes, and
    // changed stays because its value is no longer the old one that was reported.
    request.ProcessResponse(L"ok");

    // The clicks since are dated from the report, not from the first click that it took.
    const std::wstring stamp =
        test::GetString(HKEY_CURRENT_USER, kKey + L"\\msgtracking\\1", L"firsttimestamp").value_or(L"");
    EXPECT_GE(std::stoll(stamp), built);
    EXPECT_EQ(Messages().BuildRequest(),
              Item(L"<trackingdatalist><trackingdata id=\"1\" timestamp=\"" + stamp +
                   L"\" ><item name=\"changed\" value=\"new\" />"
                   L"<item name=\"late\" value=\"3\" /></trackingdata></trackingdatalist><trackingactivitylist>"
                   L"<trackingactivity source=\"MsgWnd\" type=\"Click\" ><![CDATA[ 1-2; ]]></trackingactivity>"
                   L"</trackingactivitylist>"));
}

TEST(MsgTracker, HostileTextsReachTheServerAsValues)
{
    // The text holds ]]>, which would end a CDATA section early, and a quote that would end an
    // attribute. The report is therefore parsed, and the values are compared as the receiver would
    // read them.
    const CString text = L"]]><x y=\"&'\u65E5";
    const CString longValue = text + std::wstring(3000, L'v');
    NVXVKA::WMsgTracker tracker = Messages();
    tracker.TrackEvent(text, text, text);
    tracker.SetCustomData(text, text, longValue);

    const auto item = Dom::Parse(tracker.BuildRequest());
    ASSERT_TRUE(item);
    for (const wchar_t* path : {L"//trackingdata/@id", L"//item/@name", L"//@source", L"//trackingactivity/@type"})
        EXPECT_EQ(Dom::Text(Dom::SelectNode(item, path)), text) << path;
    EXPECT_EQ(Dom::Text(Dom::SelectNode(item, L"//item/@value")), longValue);
    EXPECT_EQ(Dom::Text(Dom::SelectNode(item, L"//trackingactivity")).Trim(), text + L"-1;");
}

TEST(MsgTracker, ANameThatIsNotOneKeyIsNotRecorded)
{
    NVXVKA::WMsgTracker tracker = Messages();
    // Names become registry keys: a backslash would lead to another key, and a key name may have
    // at most 255 characters. A call with one bad name must create nothing, not even the keys of
    // its good names.
    for (const CString& name : {CString(), CString(L"..\\msg"), CString(L"a\x01"), CString(std::wstring(256, L'x'))})
    {
        tracker.TrackEvent(name, L"MsgWnd", L"View");
        tracker.TrackEvent(L"1", name, L"View");
        tracker.TrackEvent(L"1", L"MsgWnd", name);
        tracker.SetCustomData(name, L"a", L"1");
        tracker.SetDoNotDisplay(name);
    }
    // Key names ignore case, so this source would collide with the key that holds the custom data.
    tracker.TrackEvent(L"1", L"customdata", L"View");
    EXPECT_TRUE(SubKeyNames(OpenKey(HKEY_CURRENT_USER, (kKey + L"\\msgtracking").c_str()).Get()).empty());
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, kKey + L"\\msg"));
}

TEST(MsgTracker, ASlashIsAnOrdinaryCharacterOfAName)
{
    NVXVKA::WMsgTracker tracker = Messages();
    tracker.TrackEvent(L"/1", L"CustomData/", L"/View");
    EXPECT_TRUE(tracker.GetActivityTotal(L"/1", L"CustomData/", L"/View"));
    EXPECT_FALSE(tracker.GetActivityTotal(L"1", nullptr, L"View"));
    EXPECT_GT(tracker.BuildRequest().Find(L"source=\"CustomData/\" type=\"/View\" ><![CDATA[ /1-1; ]]>"), 0);
    tracker.Reset();
    EXPECT_EQ(tracker.BuildRequest(), Item(L""));
}

TEST(MsgTracker, AnOldStoreLosesWhatWasPendingAndKeepsItsTotals)
{
    // No Version is written, which marks the store as old. Building a report then drops the
    // pending count 4 and the custom data, keeps Totals at 9 and sets Version to 2.
    SetText(L"msgtracking\\1", L"firsttimestamp", L"100");
    SetText(L"msgtracking\\1\\CustomData", L"a", L"1");
    SetNumber(L"msgtracking\\1\\MsgWnd\\Click", L"Count", 4);
    SetNumber(L"msgtracking\\1\\MsgWnd\\Click", L"Totals", 9);

    EXPECT_EQ(Messages().BuildRequest(), Item(L""));
    EXPECT_EQ(Number(L"msgtracking\\1\\MsgWnd\\Click", L"Totals"), 9u);
    EXPECT_EQ(Number(L"msgtracking", L"Version"), 2u);
}

TEST(MsgTracker, AnswersAlikeForOneMessageAndForAShortOrLongList)
{
    NVXVKA::WMsgTracker tracker = Messages();
    tracker.TrackEvent(L"News", L"MsgWnd", L"Click");
    tracker.TrackEvent(L"2", L"Center", L"Click");
    tracker.TrackEvent(L"3", L"MsgWnd", L"View");
    tracker.SetDoNotDisplay(L"News");
    // Neither the string 01 nor the number 1 counts as the flag that SetDoNotDisplay sets, so only
    // News is flagged. NEWS finds it, because ids ignore case.
    SetText(L"msg\\2", L"DNDFlag", L"01");
    SetNumber(L"msg\\3", L"DNDFlag", 1);

    const CString ids[] = {L"NEWS", L"2", L"3", L"4", L""};
    const std::vector<bool> first = {true, false, false, false, false};
    EXPECT_EQ(tracker.GetActivityTotals(ids, L"MsgWnd", L"Click"), first);
    // A null source stands for any source, so the click on 2 from Center now counts too.
    EXPECT_EQ(tracker.GetActivityTotals(ids, nullptr, L"Click"), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(tracker.GetDoNotDisplayFlags(ids), first);
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(tracker.GetActivityTotal(ids[i], L"MsgWnd", L"Click"), first[i]) << i;
        EXPECT_EQ(tracker.GetActivityTotals({ids + i, 1}, L"MsgWnd", L"Click").front(), first[i]) << i;
        EXPECT_EQ(tracker.IsDoNotDisplay(ids[i]), first[i]) << i;
    }
}
} // namespace
