#pragma once

#include "dimsgux/list/SharedDocument.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace NVXVKA
{
// Judges the targeting rules that a message carries: a time window, and expressions over the documents that describe
// this installation and over the registry. Any thread that has initialised COM may call. A rule that cannot be
// evaluated does not hold.
class CMsgFilter
{
public:
    // Whether the message may stay in the cache: its "validity" holds, and the moment is not after "valid-to". The
    // moment is in seconds since 1970; none means now.
    bool IsValid(IXMLDOMNode* message, std::optional<std::int64_t> moment = std::nullopt) const;

    // Whether it may be shown now: its "visibility" holds, and it is after "valid-from" and not after "valid-to".
    bool IsVisible(IXMLDOMNode* message) const;

    // Those of the messages that are valid and visible, in their order. What they have in common is evaluated once.
    std::vector<IXMLDOMNodePtr> KeepApplicable(std::vector<IXMLDOMNodePtr> messages) const;

    // Conditions joined by " OR ", " | " and " AND ", which bind ever tighter in that order. A condition is an XPath
    // selection that holds when it finds a node. The empty expression holds.
    bool EvaluateExpression(const CString& expression) const;

    // The "online" attribute of the system information. Without that attribute both answer false.
    bool IsOnline() const;
    bool SetOnline(bool online);

    // XML texts. Nothing is found in one that does not parse; a null one changes nothing.
    void SetProductManifest(const wchar_t* xml);
    void SetSystemInfo(const wchar_t* xml);
    void SetUserInfo(const wchar_t* xml);
    void SetFileInfoManifest(const wchar_t* xml);

    void SetServerURL(const wchar_t* url);

private:
    bool EvaluateCondition(std::wstring_view condition) const;

    std::mutex m_writeMutex; // for the URL, and for changes of the system information
    CString m_serverUrl;
    SharedDocument m_productManifest;
    SharedDocument m_systemInfo;
    SharedDocument m_userInfo;
    SharedDocument m_fileInfoManifest;
};
} // namespace NVXVKA
