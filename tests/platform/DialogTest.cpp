#include "platform/Dialog.h"
#include "tests/support/HostWindow.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace test;

namespace
{
constexpr UINT kActMessage = WM_APP + 1;

// Does what the test says from inside its message loop.
class ActingDialog : public Dialog
{
public:
    explicit ActingDialog(HWND parent, std::function<void(ActingDialog&)> act = {})
        : Dialog(0, nullptr, parent), m_act(std::move(act))
    {
        // No menu, class or title follows the header.
        alignas(DWORD) static constexpr struct
        {
            DLGTEMPLATE header{WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 100};
            WORD rest[3]{};
        } kTemplate;
        SetTemplate(&kTemplate.header);
    }

    int exceptions = 0;

private:
    bool OnInitDialog() override { return PostMessageW(Handle(), kActMessage, 0, 0); }
    void OnException() noexcept override { ++exceptions; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kActMessage && m_act)
            m_act(*this);
        return Dialog::WindowProc(message, wParam, lParam);
    }

    std::function<void(ActingDialog&)> m_act;
};
} // namespace

TEST(Dialog, EnablesAgainOnlyWhatItDisabled)
{
    const HWND main = MakeWindow();
    const HWND parent = MakeWindow(main);
    ActingDialog outer(parent, [&](ActingDialog& self) {
        EXPECT_EQ(ActingDialog(parent, [](ActingDialog& inner) { inner.EndDialog(1); }).DoModal(), 1);
        EXPECT_FALSE(IsWindowEnabled(parent));
        EXPECT_FALSE(IsWindowEnabled(main));
        self.EndDialog(2);
    });
    EXPECT_EQ(outer.DoModal(), 2);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST(Dialog, EnterDoesNothingAndEscapeCancels)
{
    ActingDialog dialog(nullptr, [](ActingDialog& self) {
        SendMessageW(self.Handle(), WM_COMMAND, IDOK, 0);
        PostMessageW(self.Handle(), WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(MakeWindow(self.Handle()), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(Dialog, PassesOnTheHostsRequestToQuit)
{
    EXPECT_EQ(ActingDialog(nullptr, [](ActingDialog&) { PostQuitMessage(3); }).DoModal(), Dialog::kFailed);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        continue;
    EXPECT_EQ(message.wParam, 3U);
}

TEST(Dialog, AnotherThreadEndsItAndTheDialogsThatItOpened)
{
    const HWND main = MakeWindow();
    std::atomic<bool> open = false;
    std::atomic<INT_PTR> innerResult = 0;
    std::atomic<INT_PTR> result = 0;
    ActingDialog dialog(MakeWindow(main), [&](ActingDialog& self) {
        innerResult = ActingDialog(self.Handle(), [&](ActingDialog&) { open = true; }).DoModal();
    });
    const std::jthread thread([&] { result = dialog.DoModal(); });

    EXPECT_TRUE(WaitUntil([&] { return open.load(); }));
    EXPECT_TRUE(IsWindowEnabled(main));
    dialog.PostEndDialog(9);
    EXPECT_TRUE(WaitUntil([&] { return result != 0; }));
    EXPECT_EQ(result, 9);
    EXPECT_EQ(innerResult, IDCANCEL);
}

TEST(Dialog, ARequestToEndMayComeBeforeTheWindow)
{
    ActingDialog dialog(nullptr, [](ActingDialog& self) { self.EndDialog(1); });
    dialog.PostEndDialog(9);
    EXPECT_EQ(dialog.DoModal(), 9);
}

TEST(Window, KeepsAnExceptionFromTheSystem)
{
    ActingDialog dialog(nullptr, [](ActingDialog&) { throw std::runtime_error("from a handler"); });
    ASSERT_TRUE(dialog.Create());
    SendMessageW(dialog.Handle(), kActMessage, 0, 0);
    EXPECT_EQ(dialog.exceptions, 1);
}

TEST(Window, OutlivesTheMessageInWhichItIsLetGoOf)
{
    std::shared_ptr<ActingDialog> dialog;
    std::weak_ptr<ActingDialog> watch;
    watch = dialog = std::make_shared<ActingDialog>(nullptr, [&](ActingDialog&) {
        dialog.reset();
        EXPECT_FALSE(watch.expired());
    });
    ASSERT_TRUE(dialog->Create());
    const HWND window = dialog->Handle();
    SendMessageW(window, kActMessage, 0, 0);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(IsWindow(window));
}

TEST(Window, IsCentredOnItsOwnerButStaysOnTheScreen)
{
    const HWND owner = MakeWindow();
    SetWindowPos(owner, nullptr, -800, 100, 0, 0, SWP_NOSIZE);
    ActingDialog dialog(owner);
    ASSERT_TRUE(dialog.Create());
    dialog.CenterWindow();

    const RECT rect = dialog.WindowRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_NEAR(rect.top + rect.bottom, 2 * 100 + 700, 1);
}
