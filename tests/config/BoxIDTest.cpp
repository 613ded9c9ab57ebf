/*
 * Checks how the product's identity is read from AppBoxID.xml and handed out as texts.
 * Registration only makes the file findable; the first question afterwards reads it, and later
 * answers come from the record in memory until a reading fails or Read is called again. Since a
 * file that cannot be loaded is reported in a message box, a hook collects the texts of such boxes
 * and dismisses them, so that a test can count the reports and does not hang.
 */
#include "tests/config/Product.h"

#include <regex>

namespace
{
using Texts = std::vector<std::wstring>;

// A hook procedure is given no context of its own, so what it collects has to be global.
Texts g_messages;

// This kind of hook runs after the window has processed the message, so at WM_INITDIALOG the
// labels already have their text.
LRESULT CALLBACK DismissMessageBox(int code, WPARAM sender, LPARAM details)
{
    const auto& message = *reinterpret_cast<const CWPRETSTRUCT*>(details);
    if (code == HC_ACTION && message.message == WM_INITDIALOG)
    {
        wchar_t text[200];
        for (HWND label = nullptr; (label = FindWindowExW(message.hwnd, label, L"Static", nullptr));)
        {
            // A label without text, such as the one that holds an icon, has length 0 and is left
            // out.
            if (GetWindowTextW(label, text, ARRAYSIZE(text)) > 0)
                g_messages.push_back(text);
        }
        PostMessageW(message.hwnd, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, sender, details);
}

class BoxID : public Product
{
protected:
    ~BoxID() override { UnhookWindowsHookEx(m_hook); }

    // Limited to the current thread, so only boxes shown by the code under test on this thread are
    // dismissed.
    HHOOK m_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, DismissMessageBox, nullptr, GetCurrentThreadId());
};

TEST_F(BoxID, IsReadOnceByTheFirstQuestionAfterRegistration)
{
    EXPECT_EQ(WBoxID::Read(), 0);
    EXPECT_STREQ(BOXIDGetUISuiteTitle(), L"");

    // A decoy in the data folder: it is unreadable as XML and must not be touched while the
    // configuration folder has its own file.
    Write(L"Suite\\Data\\AppBoxID.xml", "not this one");
    Register();
    EXPECT_EQ(WBoxID::IsInitialized(), 0);
    EXPECT_EQ(WBoxID::GetBoxName(), L"Graphics");
    EXPECT_EQ(WBoxID::IsInitialized(), 1);

    // The record is already filled, so spoiling the file now must not change the answers below.
    Write(kIdentityFile, "nor this");
    EXPECT_EQ(WBoxID::GetProductRegistryKey(), kProductKey);
    EXPECT_EQ((Texts{BOXIDGetQVMRegistryKey(), BOXIDGetUISuiteTitle(), BOXIDGetUserPathDir(), BOXIDGetUserProductDir(),
                     BOXIDGetUserContentDir(), BOXIDGetInstalledContentDir()}),
              (Texts{L"SOFTWARE\\Nuvix\\Suite\\Msg", L"Suite für alle", L"Maker", L"Product", L"Mine", L"Shared"}));
    EXPECT_EQ(g_messages, Texts());
}

TEST_F(BoxID, FallsBackOnTheDataFolder)
{
    ASSERT_TRUE(DeleteFileW(At(kIdentityFile)));
    // Msg is removed from this copy, so the shorter registry key proves which file was read.
    Write(L"Suite\\Data\\AppBoxID.xml", std::regex_replace(kIdentity, std::regex("Msg"), ""));
    Register();
    EXPECT_STREQ(WBoxID::GetQVMRegistryKey(), L"SOFTWARE\\Nuvix\\Suite\\");
}

TEST_F(BoxID, AFileThatCannotBeLoadedIsReportedAndAnIncompleteOneIsNot)
{
    Register();
    // The file loads but lacks one element. The whole record then stays empty, even the box name
    // that is present, and no message appears.
    Write(kIdentityFile, std::regex_replace(kIdentity, std::regex("InstalledContentDir"), "Misspelt"));
    EXPECT_EQ(WBoxID::GetBoxName(), L"");
    EXPECT_EQ(g_messages, Texts());

    Write(kIdentityFile, "<Box>");
    EXPECT_EQ(WBoxID::Read(), 0);
    ASSERT_TRUE(DeleteFileW(At(kIdentityFile)));
    EXPECT_EQ(WBoxID::Read(), 0);
    // One message comes from the unclosed element and one from the missing file. Neither failure
    // is final, as the next Read succeeds.
    EXPECT_EQ(g_messages, Texts(2, L"Failed to load the AppBoxID.xml file."));

    Write(kIdentityFile, kIdentity);
    EXPECT_EQ(WBoxID::Read(), 1);
}

TEST_F(BoxID, AMissingCopyrightResetsTheRecordButNotTheTextsHandedOut)
{
    Register();
    const wchar_t* title = BOXIDGetUISuiteTitle();
    const wchar_t* languageFile = L"Suite\\Languages\\EN\\Data\\AppBoxID.xml";
    for (const char* contents : {"", "<Box>", "<Box/>"})
    {
        if (*contents)
            Write(languageFile, contents);
        EXPECT_EQ(WBoxID::Read(), 1);
        EXPECT_STREQ(BOXIDGetCopyrightInfo(), L"");
        EXPECT_EQ(WBoxID::IsInitialized(), 0);
    }
    EXPECT_EQ(g_messages, Texts{L"Failed to load the Language AppBoxID.xml file."});
    EXPECT_STREQ(title, L"Suite für alle");

    Write(languageFile, "<Box><CompanyCopyrightInfo>© Nuvix</CompanyCopyrightInfo></Box>");
    EXPECT_STREQ(WBoxID::GetCopyrightInfo(), L"© Nuvix");
    Write(languageFile, "<Box/>");
    EXPECT_STREQ(WBoxID::GetCopyrightInfo(), L"© Nuvix");
}

TEST_F(BoxID, TextsAreCutToTheCallersBuffers)
{
    wchar_t name[] = L"unchanged";
    EXPECT_EQ(BOXIDGetBoxName(name, 4), 0);
    Register();
    for (const int size : {0, -1})
    {
        EXPECT_EQ(BOXIDGetBoxName(name, size), 0);
        EXPECT_EQ(BOXIDGetRegistryInfo(name, size, nullptr, 0), 0);
        EXPECT_EQ(BOXIDGetRegistryInfo(nullptr, 0, name, size), 0);
    }
    EXPECT_STREQ(name, L"unchanged");
    // A size of 4 leaves room for three characters and the terminating null, hence Gra.
    EXPECT_EQ(BOXIDGetBoxName(name, 4), 1);
    EXPECT_STREQ(name, L"Gra");

    wchar_t folder[MAX_PATH], key[MAX_PATH];
    EXPECT_EQ(BOXIDGetRegistryInfo(folder, MAX_PATH, key, 9), 1);
    EXPECT_STREQ(folder, At(L"Suite\\Config"));
    EXPECT_STREQ(key, L"SOFTWARE");

    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"ConfigDir");
    // A folder that is not asked for cannot fail the call. When it is asked for, the call returns
    // 0 but still fills in the key and empties the folder text.
    EXPECT_EQ(WBoxID::GetRegistryInfo(nullptr, 0, key, MAX_PATH), 1);
    EXPECT_EQ(WBoxID::GetRegistryInfo(folder, MAX_PATH, key, MAX_PATH), 0);
    EXPECT_STREQ(folder, L"");
    EXPECT_STREQ(key, kProductKey);
}
} // namespace
