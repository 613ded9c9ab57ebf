// A real engine whose product has the example's workflow folder, with its pages.
#pragma once

#include "tests/support/BrowserStandIn.h"
#include "tests/support/EngineLog.h"
#include "tests/support/ExampleWorkflow.h"
#include "tests/support/fixtures/Engine.h"
#include "tests/support/Printers.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace test
{
class DialogFixture : public testing::Test
{
protected:
    DialogFixture()
    {
        m_product.Install();
        m_product.InstallResources();
        InstallExampleWorkflow(m_product);
    }

    // Starts the engine at the first use, so a test changes the product's files before that.
    Engine& Running()
    {
        if (!m_engine)
        {
            m_engine.emplace();
            m_engine->Map().SetProductTitle(L"Paint Pro", nullptr);

            // The connectivity check must not have the last word.
            EXPECT_TRUE(WaitUntil([&] { return m_engine->Data().IsOnline(); }));
        }
        return *m_engine;
    }

    IVKA_UIBase& UI() { return *Running().Main().GetUIBase(); }

    std::wstring WorkflowFile(const std::wstring& relative) const
    {
        return m_product.CommonCache() + L"Workflow\\" + relative;
    }

    void Edit(const std::wstring& relative, const std::string& from, const std::string& to) const
    {
        std::string text = ReadBytes(WorkflowFile(relative));
        WriteBytes(WorkflowFile(relative), text.replace(text.find(from), from.size(), to));
    }

    void RemoveAsset(const std::string& name) const
    {
        Edit(L"WorkflowMessages.xml", "name=\"" + name + "\"", "name=\"other\"");
    }

    void SetPageTimeout(DWORD milliseconds) const
    {
        SetDword(HKEY_LOCAL_MACHINE, m_product.RegistryPath() + L"\\TQR", L"Timeout", milliseconds);
    }

    static void Give(const Page& page, const std::wstring& command)
    {
        page.Follow(L"vkacmd://" + command);
        page.Settle();
    }

    // The page, once all that its loading has set off is done.
    static Page Loaded(const std::wstring& addressPart)
    {
        const Page page = WaitForPage(addressPart);
        page.Settle();
        return page;
    }

    static std::wstring Title(const Page& page)
    {
        wchar_t title[128] = L"";
        GetWindowTextW(page.Window(), title, ARRAYSIZE(title));
        return title;
    }

    // As if the time-out had passed.
    static void Tick(const Page& page) { SendMessageW(page.Window(), WM_TIMER, 1, 0); }

    static void PressCloseBox(const Page& page) { PostMessageW(page.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }
    static bool Logged(const std::string& text) { return EngineLog().find(text) != std::string::npos; }

    const BrowserStandIn m_browser;
    const Product m_product;

private:
    std::optional<Engine> m_engine;
};
} // namespace test
