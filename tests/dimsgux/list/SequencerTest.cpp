#include "dimsgux/list/MsgCenterIterativeSequencer.h"
#include "ListFixture.h"
#include "platform/Owned.h"
#include "tests/dimsgux/store/MarkedMessageData.h"

namespace
{
using test::Message;

// Message data that is no more than its list.
struct ListData final : MarkedMessageData
{
    ListData(NVXVKA::CMsgXMLHandler& list, const wchar_t* key) : handler(list), trackerKey(key) {}

    IXMLDOMNodeListPtr SelectMessages(const wchar_t* type, bool filter, IXMLDOMDocument* document,
                                      const wchar_t* context) override
    {
        return handler.GetMessages(type, filter, document, context, trackerKey);
    }
    bool IsMessageValid(IXMLDOMNode* message, std::optional<std::int64_t> moment) override
    {
        return handler.GetFilter().IsValid(message, moment);
    }
    bool IsMessageVisible(IXMLDOMNode* message) override { return handler.GetFilter().IsVisible(message); }
    WStringEx GetAppContext() override { return appContext; }

    NVXVKA::CMsgXMLHandler& handler;
    const wchar_t* trackerKey;
    WStringEx appContext;
};

Message Dated(const char* timestamp) { return Ranked(timestamp, "0", timestamp); }

class Sequencer : public ListFixture
{
protected:
    Sequencer() { StartRun(L""); }

    void StartRun(const CString& savedId)
    {
        sequencer.reset(new WMsgCenterIterativeSequencer(&data));
        sequencer->SetDocument([this] { return handler.EnsureLoaded(); });
        sequencer->SetCurrentID(savedId);
    }

    // The ids of the next messages, with "-" for none.
    std::string Next(int count)
    {
        std::string ids;
        while (count-- > 0)
        {
            const IXMLDOMNodePtr message = sequencer->GetNext();
            ids += (message ? test::Narrow(Dom::Attribute(message, L"id")) : "-") + (count > 0 ? " " : "");
        }
        return ids;
    }

    ListData data{handler, kTrackerKey};
    Owned<IIterativeXMLMessageSequencer> sequencer;
};

TEST_F(Sequencer, CirclesFromTheNewestWithEqualsInDisplayOrder)
{
    Load({Ranked("undated", "9").Without("modified-timestamp"), Dated("5"), Dated("9"), Ranked("low", "1", "7"),
          Ranked("high", "2", "7"), Expired(Dated("8"))});
    std::vector<const IIterativeXMLMessageSequencer::Entry*> entries;
    sequencer->GetMessageIDs(entries);
    EXPECT_TRUE(entries.empty());

    EXPECT_EQ(Next(7), "9 high low 5 undated 9 high");
    sequencer->GetMessageIDs(entries);
    ASSERT_EQ(entries.size(), 5U);
    EXPECT_EQ(entries[1]->id, L"high");
    EXPECT_EQ(entries[1]->modified, 7U);
}

TEST_F(Sequencer, NextRunStartsAfterTheLastMessageShown)
{
    Load({Dated("5"), Dated("9"), Dated("7")});
    EXPECT_EQ(Next(1), "9");
    StartRun(sequencer->MoveToNextID());
    EXPECT_EQ(Next(3), "7 5 9");
}

TEST_F(Sequencer, SavedMessageThatNoLongerAppliesIsNotShown)
{
    Load({Dated("5"), Dated("9"), Dated("6").With("validity", "//no"), Dated("7").With("visibility", "//no"),
          Dated("8").In("Draw")});
    for (const wchar_t* saved : {L"gone", L"6", L"7", L"8"})
    {
        StartRun(saved);
        EXPECT_EQ(Next(2), "9 5") << CString(saved);
    }
}

TEST_F(Sequencer, ChangesAreSeenAfterReset)
{
    Load({Dated("5"), Dated("9"), Dated("7")});
    EXPECT_EQ(Next(1), "9");

    Load({Dated("5"), Dated("9"), Dated("4").In("Paint")});
    data.appContext = L"Paint";
    EXPECT_EQ(Next(5), "- 5 9 - 5");
    sequencer->Reset();
    EXPECT_EQ(Next(3), "4 9 5");
}

TEST_F(Sequencer, EmptySelectionIsTriedAgain)
{
    EXPECT_EQ(Next(2), "- -");
    Load({Dated("5")});
    EXPECT_EQ(Next(2), "5 5");

    Load({Expired(Dated("5"))});
    sequencer->Reset();
    EXPECT_EQ(Next(1), "-");
    EXPECT_EQ(sequencer->MoveToNextID(), L"5");
}
} // namespace
