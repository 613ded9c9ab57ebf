#pragma once

#include "CString.h"

#include <cstdlib>

// What the account service has said about a user, and how the last operation ended.
class CVKAAccountInfo
{
public:
    struct TermsOfService
    {
        int acceptedVersion = 0;
        int currentVersion = 0;
        CString url;
        int daysRemaining = 0;
        bool notApplicable = false;
    };

    enum class EmailConfirmation
    {
        NotReported = 0,
        Pending = 2,
        Expired = 3,
        Activated = 4
    };

    bool authenticated = false;
    CString profileId;
    CString userId;
    CString hash; // a credential: it stays in memory
    CString companyName;
    CString nickname;
    long long score = 0; // the service counts beyond 32 bits, and below zero
    TermsOfService terms;
    EmailConfirmation emailConfirmation = EmailConfirmation::NotReported;

    void Reset() { *this = {}; }
    void MarkTermsAccepted() noexcept { terms.acceptedVersion = terms.currentVersion; }

    // The service's code or one of ours, and its decimal value: 0 when it is empty or no number.
    void SetResultCode(CString code) { m_resultCode = std::move(code); }
    const CString& GetResultCode() const noexcept { return m_resultCode; }
    int GetResultNumber() const noexcept { return _wtoi(m_resultCode); }

    void SetResultDescription(CString description) { m_resultDescription = std::move(description); }
    const CString& GetResultDescription() const noexcept { return m_resultDescription; }

    void SetResult(CString code, CString description)
    {
        SetResultCode(std::move(code));
        SetResultDescription(std::move(description));
    }

private:
    CString m_resultCode;
    CString m_resultDescription;
};
