// A page object in a real dialog, on a real engine, under a page whose script notes down how it is called.
#pragma once

#include "platform/ResourceString.h"
#include "resources/Resource.h"
#include "tests/support/BrowserStandIn.h"
#include "tests/support/EngineLog.h"
#include "tests/support/fixtures/Engine.h"
#include "tests/support/Printers.h"
#include "VKA_UI/browser/HTMLDialog.h"
#include "VKA_UI/pages/JavascriptExt.h"
#include "VKA_UI/pages/VKAMessagePage.h"

#include <gtest/gtest.h>

namespace test
{
using Lines = RecordingSink::Lines;

inline constexpr char kNotingScript[] = R"(<script>
    var calls = [], shownId = '7', detailUrl;
    function noting(name) {
        return function (value) { calls.push(name + '(' + (arguments.length ? value : '') + ')'); };
    }
    var note = noting('note'), setMsgRotation = noting('rotate'), ActionCompleted = noting('completed');
    function GetCurrentMsgID() { return shownId; }
    function GetCurrentMsgDetailURL() { return detailUrl; }
</script>)";

inline std::string NotingPage(const std::string& body = {})
{
    return "<html><body>" + std::string(kNotingScript) + body + "</body></html>";
}

// The calls since the last time, as "note(a) rotate(true)".
inline std::wstring TakeScriptCalls(const Page& page) { return page.Run(L"calls.splice(0, calls.length).join(' ')"); }

// Stays open when it is asked to close, so that one window serves a whole table of commands.
class PageWindow final : public CVKAHTMLDialog
{
public:
    explicit PageWindow(const Engine& engine)
        : CVKAHTMLDialog(&engine.Map(), nullptr, IDD_MESSAGE_DIALOG, engine.Main().GetUIBase()->GetResourceModule(),
                         nullptr)
    {
        Browser().SetExternalDispatch(external);
    }

    using CVKAHTMLDialog::AdoptPage;
    void CloseWindow(int result) override { closedWith = result; }

    const ComPtr<CJavascriptExt> external = MakeComObject<CJavascriptExt>();
    std::optional<int> closedWith;
};

// All that a command did to its own window, page and host.
struct Outcome
{
    int result = -1;
    std::optional<int> closedWith = {};
    std::wstring script = {};
    Lines host = {};

    bool operator==(const Outcome&) const = default;

    friend void PrintTo(const Outcome& outcome, std::ostream* out)
    {
        *out << "result " << outcome.result << ", closed with " << testing::PrintToString(outcome.closedWith)
             << ", script " << Narrow(outcome.script) << ", host " << testing::PrintToString(outcome.host);
    }
};

class PageFixture : public testing::Test
{
protected:
    explicit PageFixture(const Messages& messages = {}) : m_engine(messages, InstalledProduct())
    {
        m_engine.Map().SetProductTitle(L"Paint Pro", nullptr);
        m_engine.Sink().messageBoxButton = IDOK;
    }

    static Product InstalledProduct(const Product& product = {})
    {
        product.Install();
        product.InstallResources();
        return product;
    }

    // Its key is "trace".
    Product AddSecondProduct()
    {
        Product second = InstalledProduct(Product::Second());
        EXPECT_TRUE(m_engine.Core().AddSecondaryCore(L"trace", InitValues(second)));
        return second;
    }

    static std::wstring WritePage(const std::string& body = {}, const std::wstring& name = L"page.htm")
    {
        WriteBytes(Path(name), NotingPage(body));
        return Path(name);
    }

    // Message pages are called "Center".
    template <typename PageClass = CVKAPage>
    void Open(const std::wstring& url = WritePage())
    {
        m_window = std::make_shared<PageWindow>(m_engine);
        Owned<IVKAPage> page;
        if constexpr (std::is_same_v<PageClass, CVKAPage>)
            page.reset(new CVKAPage(&m_engine.Map(), m_window.get(), &m_engine.Data()));
        else
            page.reset(new PageClass(&m_engine.Map(), m_window.get(), &m_engine.Facade(), &m_engine.Data(), L"Center"));
        page->SetCommandSink(&m_engine.Sink())->SetURL(url.c_str());
        m_window->AdoptPage(std::move(page));
        m_window->external->SetOwner(&m_engine.Facade());
        ASSERT_TRUE(m_window->Create());
        m_page = WaitForPage(L"page.htm");
    }

    // Has the page, or one of its frames, navigate to "vkacmd://" and this.
    Outcome Give(const std::wstring& command) { return Give(command, *m_page); }
    Outcome Give(const std::wstring& command, const Page& from)
    {
        const auto before = std::ssize(m_engine.Sink().Calls());
        from.Follow(L"vkacmd://" + command);
        from.Settle();

        Lines host = m_engine.Sink().Calls();
        host.erase(host.begin(), host.begin() + before);
        if (!m_withOffers)
            std::erase_if(host, [](const std::wstring& line) { return line.starts_with(L"OnCommand("); });
        return {m_window->GetPageResult(), std::exchange(m_window->closedWith, {}), TakeScriptCalls(*m_page), host};
    }

    struct Step
    {
        std::wstring command;
        Outcome outcome;
    };

    // One after the other, on the same page.
    void Expect(std::initializer_list<Step> steps)
    {
        for (const Step& step : steps)
            EXPECT_EQ(Give(step.command), step.outcome) << Narrow(step.command);
    }

    std::wstring Text(UINT id) const
    {
        const CString text = LoadResourceString(m_engine.Main().GetUIBase()->GetResourceModule(), id);
        EXPECT_FALSE(text.IsEmpty()) << id;
        return text.GetString();
    }

    // What the host is told of a message box.
    static Lines Box(const std::wstring& text, UINT style)
    {
        return {L"ShowMessageBox(" + text + L", Paint Pro, " + std::to_wstring(style) + L")"};
    }

    static std::optional<std::wstring> ServerData(const wchar_t* name)
    {
        return GetString(HKEY_CURRENT_USER, Product().RegistryPath() + L"\\TQR\\ServerData", name);
    }

    static bool Logged(const std::string& text) { return EngineLog().find(text) != std::string::npos; }

    const BrowserStandIn m_browser;
    Engine m_engine;
    std::shared_ptr<PageWindow> m_window;
    std::optional<Page> m_page;
    bool m_withOffers = false; // whether an outcome lists the commands that the host was offered
};
} // namespace test
