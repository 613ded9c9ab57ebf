#include "downloads/jobs/ZirJobInfo.h"
#include "tests/downloads/dialogs/DialogFixture.h"
#include "tests/support/ImportPatch.h"

extern void* g_createProcessImport asm("__imp_CreateProcessW");

using namespace test;

namespace
{
constexpr unsigned kAtLaunch = 0;
constexpr unsigned kAtExit = 1;

class PendingInstalls : public DialogFixture
{
protected:
    // As the download manager leaves a job.
    void AddJob(const std::wstring& name, DWORD state, const std::wstring& trigger = L"app_exit") const
    {
        SetState(name, state);
        WriteBytes(JobFile(name),
                   Narrow(L"<zir_params id='" + name + L"' title='Fix' download_url='http://h/' download_dir='" +
                          Path(L"Jobs") + L"' base_regkey='" + m_product.RegistryPath() +
                          L"'><downloads silent='1' resumption_trigger='now'>"
                          L"<download url='http://h/setup.exe' size='1'/></downloads><runcommands initial_trigger='" +
                          trigger +
                          L"' silent='1' run_option='wait'><runcommand name='setup.exe' param=''/></runcommands>"
                          L"</zir_params>"));
    }

    // Exactly these jobs are started.
    void ExpectStarts(unsigned trigger, const Lines& jobs)
    {
        const auto before = std::ssize(recorder::CommandLines());
        EXPECT_EQ((*m_engine)->RunPendingInstalls(trigger, m_parent), jobs.empty() ? 0 : 37);
        for (const HANDLE* process = (*m_engine)->GetZIRHandle(); *process; ++process)
            WaitForSingleObject(*process, INFINITE);

        Lines starts = recorder::CommandLines();
        starts.erase(starts.begin(), starts.begin() + before);
        std::ranges::sort(starts);
        Lines expected;
        for (const std::wstring& job : jobs)
            expected.push_back(StartOf(job, static_cast<int>(trigger)));
        EXPECT_EQ(starts, expected);
    }
};
} // namespace

TEST_F(PendingInstalls, EachJobIsStartedAtItsOccasions)
{
    Engine& engine = Start({Update("begun"), Update("new"), Update("canceled"), Update("installed"), Update("odd"),
                            Update("stateless"), Message("news").With("type", "update")});
    ExpectStarts(kAtLaunch, {});

    AddJob(L"begun", 1);
    AddJob(L"new", 0);
    AddJob(L"canceled", 0);
    AddJob(L"news", 0);
    AddJob(L"installed", 3);
    AddJob(L"odd", 0x80000000);
    AddJob(L"orphan", 0);
    AddJob(L"stateless", 0);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, PendingKey(L"stateless").c_str(), L"state");
    SetState(L"fileless", 1);
    AddJob(L"..", 1);
    CZirJobInfo(L"canceled", m_product.RegistryPath()).SetCanceled(true);

    ExpectStarts(kAtExit, {L"begun", L"orphan"});
    ExpectStarts(kAtLaunch, {L"begun", L"new", L"orphan"});
    EXPECT_EQ(engine.Sink().Calls(), Lines{});

    EXPECT_EQ(engine->GetZIRJobState(L"installed"), 3);
    EXPECT_EQ(engine->GetZIRJobState(L"stateless"), -1);
    EXPECT_EQ(CreateMessagingSystem()->RunPendingInstalls(kAtLaunch, m_parent), -1);
}

TEST_F(PendingInstalls, AJobWhoseMessageNoLongerAppliesIsForgottenAndTheNextIsNotSkipped)
{
    Start({Update("1").With("valid-to", "1500000000"), Update("2").With("visibility", "/none"), Update("3")});
    for (const wchar_t* job : {L"1", L"2", L"3"})
        AddJob(job, 1);

    ExpectStarts(kAtExit, {L"3"});
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, PendingKey(L"1")) || KeyExists(HKEY_CURRENT_USER, PendingKey(L"2")));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, PendingKey(L"3")));
}

TEST_F(PendingInstalls, AmongSeveralThatAreDueTheUserOfAHostWithASinkChooses)
{
    Engine& engine = Start({Update("1"), Update("2"), Update("3")});
    AddJob(L"1", 1);
    AddJob(L"2", 1, L"app_launch");
    AddJob(L"3", 1);

    ExpectStarts(kAtLaunch, {L"2"});
    ExpectStarts(3, {});
    const auto steps = [] { WaitForPage(L"MsgArchive.htm?MsgIDList=1,3").Follow(L"vkacmd://Cancel"); };
    Drive([&] { ExpectStarts(kAtExit, {}); }, steps);

    engine->SetCommandSink(nullptr);
    ExpectStarts(kAtExit, {L"1", L"2", L"3"});
}

TEST_F(PendingInstalls, AStartThatFailsIsNotReportedAsOne)
{
    Start();
    AddJob(L"orphan", 1);
    const ImportPatch noDownloadManager(
        g_createProcessImport, +[] { return FALSE; });
    ExpectStarts(kAtExit, {});
}
