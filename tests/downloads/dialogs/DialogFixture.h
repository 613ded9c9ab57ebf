// A real engine whose product has the example's pages, and an update message with its job.
#pragma once

#include "tests/support/BrowserStandIn.h"
#include "tests/support/fixtures/Engine.h"
#include "tests/support/HostWindow.h"
#include "tests/support/Printers.h"
#include "tests/support/Recorder.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace test
{
using Lines = RecordingSink::Lines;

inline constexpr char kDetailPage[] = R"(<html><body>
<a id="install" href="vkacmd://ZIR">Install</a>
<div style="display: none"><zir_params title="Fix" download_url="http://h/">
  <downloads resumption_trigger="now"><download url="http://h/setup.exe" size="1"/></downloads>
  <runcommands initial_trigger="app_exit" silent="1" run_option="wait">
    <runcommand name="setup.exe" param="/q"/>
  </runcommands>
</zir_params></div>
</body></html>)";

inline Message Update(const std::string& id)
{
    return Message(id).With("type", "Update").With("title", "Fix").Body("<p>It fixes things.</p>").Detail(kDetailPage);
}

class DialogFixture : public testing::Test
{
protected:
    DialogFixture()
    {
        m_product.Install();
        m_product.InstallResources();
        std::filesystem::copy(SourceFile(L"examples\\product\\Languages\\EN\\VKAUI"),
                              m_product.LanguageFolder() + L"VKAUI", std::filesystem::copy_options::recursive);
    }

    Engine& Start(const Messages& cached = {})
    {
        m_engine.emplace(cached, m_product);
        m_engine->Map().SetProductTitle(L"Paint Pro", nullptr);
        m_engine->Sink().messageBoxButton = IDOK;
        return *m_engine;
    }

    static std::wstring JobFile(const std::wstring& job)
    {
        return Path(L"ProgramData\\Nuvix\\Downloads\\" + job + L"\\zir_params.xml");
    }

    // The download manager's command line.
    std::wstring StartOf(const std::wstring& job, int trigger) const
    {
        return L"NuvixDownloadMgr -file=\"" + JobFile(job) + L"\" -launch=" + std::to_wstring(trigger) +
               L"  -uibase=\"" + m_engine->Main().GetMessageWorkflow()->GetBasePath().GetString() + L"\"";
    }

    // What the download manager records of a job that it has taken.
    std::wstring PendingKey(const std::wstring& job) const
    {
        return m_product.RegistryPath() + L"\\ZIR\\PendingJobs\\" + job;
    }
    void SetState(const std::wstring& job, DWORD state) const
    {
        SetDword(HKEY_CURRENT_USER, PendingKey(job), L"state", state);
    }

    const BrowserStandIn m_browser;
    const Product m_product;
    const HWND m_parent = MakeWindow();
    std::optional<Engine> m_engine;
};
} // namespace test
