// The dialog base with a page object that records what it is told.
#pragma once

#include "resources/Resource.h"
#include "tests/support/BrowserStandIn.h"
#include "tests/support/HostWindow.h"
#include "tests/support/Printers.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/browser/HTMLDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test
{
using Texts = std::vector<std::wstring>;

inline HMODULE Resources()
{
    static const HMODULE module = LoadLibraryW(BuiltFile(L"NvxMessagingRes.dll").c_str());
    return module;
}

// Answers the page's path.
inline std::wstring WritePage(const std::wstring& name, const std::string& body)
{
    WriteBytes(Path(name), "<!DOCTYPE html><html><body>" + body + "</body></html>");
    return Path(name);
}

// A file's URL as script would write it.
inline std::wstring FileUrl(std::wstring path)
{
    std::ranges::replace(path, L'\\', L'/');
    return L"file:///" + path;
}

class TestDialog : public CVKAHTMLDialog, public IVKAPage
{
public:
    explicit TestDialog(std::wstring url, HWND parent = nullptr, WVKACoreMap* cores = nullptr,
                        UINT templateId = IDD_MESSAGE_DIALOG)
        : CVKAHTMLDialog(cores, nullptr, templateId, Resources(), parent), m_url(std::move(url))
    {
        SetPage(this);
    }

    // A modeless dialog whose page has loaded.
    test::Page Open()
    {
        if (!Create())
            throw std::runtime_error("the dialog cannot be created");
        WaitForPage(L"").Settle(); // That may be a frame's; they load first.
        return WaitForPage(L"");
    }

    using CVKAHTMLDialog::SetFrameDocument;
    using CVKAHTMLDialog::SetPage;
    using CVKAHTMLDialog::SetReportsSize;

    Texts commands;
    std::vector<bool> fromLocalFile; // of each command
    std::function<void()> onCommand;
    std::vector<ComPtr<IWebBrowser2>> completedFrames;

private:
    bool OnBeforeNavigate(const BrowserNavigation& navigation) override
    {
        if (!std::wstring_view(navigation.url).starts_with(L"vkacmd:"))
            return false;
        commands.emplace_back(navigation.url);
        fromLocalFile.push_back(navigation.fromLocalFile);
        if (onCommand)
            onCommand();
        return true;
    }
    void OnDocumentComplete(const BrowserDocument& document) override { completedFrames.emplace_back(document.frame); }
    using CVKAHTMLDialog::OnDocumentComplete;

    bool GetURL(wchar_t* buffer, int size) const override
    {
        return std::ssize(m_url) < size && std::wcscpy(buffer, m_url.c_str());
    }
    IVKAPage* SetCommandSink(IVKACommandSink*) override { return this; }
    bool OnVKACommand(const VkaCommand&, IWebBrowser2*) override { return false; }
    void SetURL(const wchar_t* url) override { m_url = url; }
    int GetResult() const override { return 0; }

    std::wstring m_url;
};
} // namespace test
