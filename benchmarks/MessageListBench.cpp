// Loading, filtering and sorting the message list, against what MSXML alone takes to load the file and copy every
// message.
#include "dimsgux/list/MsgXMLHandler.h"
#include "dimsgux/store/MsgTracker.h"
#include "Measure.h"
#include "tests/support/Messages.h"
#include "tests/support/Sandbox.h"

namespace
{
constexpr int kExpiredEvery = 20;
constexpr int kClickedEvery = 50;

// A cache whose messages have the usual mixture of rules, and a tracking store in which some of them were clicked.
class Cache
{
public:
    explicit Cache(int size)
        : m_size(size), m_folder(test::Path(std::to_wstring(size))), m_trackerKey(L"Software\\" + std::to_wstring(size))
    {
        NVXVKA::WMsgTracker tracker;
        tracker.SetRegPath(m_trackerKey.c_str());
        test::Messages messages;
        for (int number = 0; number < size; ++number)
        {
            messages.push_back(MakeMessage(number));
            if (number % kClickedEvery == 1)
                tracker.TrackEvent(std::to_wstring(number).c_str(), L"MsgWnd", L"Click");
        }
        test::WriteMessages(m_folder, messages);
    }

    void LoadAndCopy() const
    {
        const IXMLDOMDocumentPtr list = Dom::CreateDocument();
        Dom::LoadFile(list, (m_folder + L"\\Messages.xml").c_str());

        const IXMLDOMElementPtr copies = Dom::Root(Dom::Parse(L"<messages/>"));
        for (const IXMLDOMNodePtr& message : Dom::SelectNodes(list, L"/messages/message"))
            Dom::Append(copies, Dom::Clone(message));
        Require(Dom::SelectNodeList(copies, L"message"), m_size);
    }

    void LoadFilterAndSort() const
    {
        NVXVKA::CMsgXMLHandler handler;
        handler.SetProductManifest(L"<productmanifest><product id='PT' build='300'/></productmanifest>");
        handler.SetSystemInfo(L"<systeminfo online='true'/>");
        handler.SetFolder(m_folder.c_str());
        Require(handler.GetMessages(nullptr, true, nullptr, L"Paint", m_trackerKey.c_str()),
                m_size - m_size / kExpiredEvery);
    }

private:
    // No two messages have the same validity, so each one's must be evaluated.
    static test::Message MakeMessage(int number)
    {
        const std::string id = std::to_string(number);
        test::Message message(id);
        message.With("title", "Message " + id)
            .With("priority", std::to_string(number * 37 % 200))
            .With("modified-timestamp", std::to_string(1'600'000'000 + number * 7919 % 10'007))
            .With("valid-from", "1600000000")
            .With("valid-to", number % kExpiredEvery == 0 ? "1700000000" : "9000000000")
            .With("validity", "/productmanifest/product[@id='PT' and @build > -" + id + ']')
            .With("visibility", "/systeminfo[@online='true'] AND /registry/regkey[@notexist='hkcu/software/rival" +
                                    std::to_string(number % 10) + "']")
            .Content("body", id + "/body.htm", "")
            .Content("detail", id + "/detail.htm", "");
        return number % 3 == 0 ? message.In("Draw").In("Paint") : message;
    }

    static void Require(IXMLDOMNodeList* list, int length)
    {
        if (Dom::Count(list) != length)
            throw std::runtime_error("the list has the wrong length");
    }

    int m_size;
    std::wstring m_folder;
    std::wstring m_trackerKey;
};
} // namespace

int main(int argc, char** argv)
{
    const bench::Mode mode(argc, argv);
    const test::Sandbox sandbox;
    const ComApartment apartment;
    const Cache few(mode.Pick(1'000, 100));
    const Cache many(mode.Pick(10'000, 1'000));

    // In turns, and for about equally long, so that a busy spell of the machine weighs on all three alike.
    double bare = std::numeric_limits<double>::max();
    double once = bare;
    double tenLists = bare;
    for (int round = 0; round < mode.Pick(5, 1); ++round)
    {
        bare = std::min(bare, bench::Seconds([&] { many.LoadAndCopy(); }));
        once = std::min(once, bench::Seconds([&] { many.LoadFilterAndSort(); }));
        tenLists = std::min(tenLists, bench::Seconds([&] {
                                for (int list = 0; list < 10; ++list)
                                    few.LoadFilterAndSort();
                            }));
    }

    std::printf("lists of %d and %d messages\n", mode.Pick(10'000, 1'000), mode.Pick(1'000, 100));
    bench::Report report(mode);
    report.AtMost("the filtered, sorted list of the larger / a load and copy", once / bare, 4);
    report.AtMost("that list / the list of a tenth of them", once / (tenLists / 10), 13);
    return report.ExitCode();
}
