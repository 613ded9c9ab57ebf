#include "downloads/jobs/ZirJobInfo.h"

#include "tests/support/Printers.h"

TEST(ZirJobInfo, KeepsThePendingRecord)
{
    const std::wstring pending = L"Software\\Base\\ZIR\\PendingJobs\\";
    CZirJobInfo job(L"", L"Software\\Base");
    job.SetState(2);
    job.LoadState();
    EXPECT_EQ(job.GetState(), -1);
    EXPECT_TRUE(CZirJobInfo::ListPendingJobs(L"Software\\Base").empty());

    job.SetState(2);
    job.SaveState();
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, pending + L"DefaultJob", L"state"), 2u);

    test::SetString(HKEY_CURRENT_USER, pending + L"DefaultJob\\SubJobs", L"0", L"x");
    test::SetString(HKEY_CURRENT_USER, pending + L"Stateless", L"other", L"x");
    const std::vector<CZirJobInfo> listed = CZirJobInfo::ListPendingJobs(L"Software\\Base");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].GetState(), 2);
    EXPECT_EQ(listed[1].GetJobName(), L"Stateless");
    EXPECT_EQ(listed[1].GetState(), -1);

    job.DeletePendingJobKey();
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, pending + L"DefaultJob"));
    EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, pending + L"Stateless"));
}

TEST(ZirJobInfo, KeepsOneCanceledValueForEachJob)
{
    const std::wstring canceled = L"Software\\Base\\ZIR\\Canceled";
    const CZirJobInfo job(L"job", L"Software\\Base");
    test::SetDword(HKEY_CURRENT_USER, canceled, L"other", 5);
    EXPECT_TRUE(CZirJobInfo(L"other", L"Software\\Base").IsCanceled());
    EXPECT_FALSE(job.IsCanceled());

    for (const bool value : {true, false})
    {
        job.SetCanceled(value);
        EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, canceled, L"job"), DWORD{value});
        EXPECT_EQ(job.IsCanceled(), value);
    }
}
