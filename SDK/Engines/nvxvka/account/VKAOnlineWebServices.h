#pragma once

#include "nvxvka/account/VKAAccountInfo.h"
#include "nvxvka/base/FunctionsReturn.h"
#include "nvxvka/net/VKAWebServiceWrapper.h"

#include <windows.h>

// The client of the online account service. Every operation blocks its caller, takes its settings from the registry
// path, leaves no temporary file and throws nothing.
class CVKAOnlineWebServices : public CVKAOnlineWebServicesBase, public CVKAWebServiceWrapper
{
public:
    // When they answer false, the record's result says why.
    bool AuthenticateUser(const wchar_t* userId, const wchar_t* password, const wchar_t* language,
                          const wchar_t* productVersion, CVKAAccountInfo& account) override;
    bool AuthenticateProfile(const wchar_t* profileId, const wchar_t* hash, const wchar_t* language,
                             CVKAAccountInfo& account) override;

    // kVkaSuccess, kVkaOffline, kVkaEmailAlreadyRegistered, kVkaInvalidCredentials, kVkaNicknameNotUnique,
    // kVkaNicknameInvalid or kVkaFailure.
    int CreateAccount(const wchar_t* userId, const wchar_t* password, const wchar_t* nickname, const wchar_t* country,
                      const wchar_t* language, int flags) override;

    bool AcceptedTOS(const wchar_t* profileId, int version) override;

    // kVkaSuccess, kVkaOffline, kVkaRefused or kVkaFailure.
    int SignInUser(const wchar_t* userId, const wchar_t* password, const wchar_t* language,
                   CVKAAccountInfo& account) override;
};

// "WebServiceURL" under the key, the user's or else the machine's, or else the built-in address.
CString GetWebServiceURL(const wchar_t* registryPath);

// The text for the user that goes with one of the service's error codes. It is logged too.
CString GetServerErrorText(HMODULE resources, int code);

// What follows the first occurrence of the name and one more character: a value in single or double quotes, or else
// the text up to the next "&". Empty when the name does not occur.
CString ExtractAttributeValue(std::wstring_view text, std::wstring_view name);
