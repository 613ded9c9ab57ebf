// With the system's own WebBrowser control.
#include "platform/ComObject.h"
#include "tests/VKA_UI/browser/TestDialog.h"

using namespace test;

TEST(SystemBrowser, EmbedsAndHasACommandCancelled)
{
    TestDialog dialog(L"");
    ASSERT_TRUE(dialog.Create());
    const auto browser = dialog.Browser().GetBrowser();
    ASSERT_NE(browser, nullptr);

    const HWND control = FindWindowExW(GetDlgItem(dialog.Handle(), IDC_BROWSER), nullptr, L"Shell Embedding", nullptr);
    ASSERT_NE(control, nullptr);
    dialog.AdjustDialogSize();
    EXPECT_EQ(ClientSize(control), std::pair(620, 500));

    dialog.Browser().Navigate(L"vkacmd://probe/?value=1");
    ASSERT_TRUE(WaitUntil([&] { return !dialog.commands.empty(); }));
    EXPECT_EQ(dialog.commands, Texts{L"vkacmd://probe/?value=1"});
    EXPECT_FALSE(dialog.fromLocalFile.at(0));
    EXPECT_STREQ(Html::LocationOf(browser), L"") << "the navigation went ahead";

    dialog.DestroyWindow();
    EXPECT_FALSE(IsWindow(control));
}

TEST(SystemBrowser, MayBeDestroyedFromInsideItsEvent)
{
    auto dialog = std::make_shared<TestDialog>(L"");
    const std::weak_ptr<TestDialog> watch = dialog;
    dialog->onCommand = [&] {
        dialog->DestroyWindow();
        dialog.reset();
    };
    ASSERT_TRUE(dialog->Create());
    dialog->Browser().Navigate(L"vkacmd://close");
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
}

TEST(SystemBrowser, AModalDialogFailsWhenTheControlCannotBeMade)
{
    struct Refusal final : ComObject<IClassFactory>
    {
        HRESULT CreateInstance(IUnknown*, REFIID, void**) override { return E_OUTOFMEMORY; }
        HRESULT LockServer(BOOL) override { return S_OK; }
    };
    DWORD registration = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_WebBrowser, MakeComObject<Refusal>(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &registration),
              S_OK);

    const HWND parent = MakeWindow();
    EXPECT_EQ(TestDialog(WritePage(L"Main.htm", ""), parent).DoModal(), -1);
    EXPECT_TRUE(IsWindowEnabled(parent));
    CoRevokeClassObject(registration);
}
