#include "tests/support/RecordingSink.h"

#include "tests/support/NodeList.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <utility>

namespace test
{
namespace
{
std::wstring ToText(const wchar_t* text) { return text ? text : L"null"; }

std::wstring ToText(long long number) { return std::to_wstring(number); }
} // namespace

template <typename... Arguments>
void RecordingSink::Record(const wchar_t* name, const Arguments&... arguments)
{
    std::wstring line = std::wstring(name) + L"(";
    [[maybe_unused]] const wchar_t* separator = L"";
    ((line += std::exchange(separator, L", ") + ToText(arguments)), ...);
    line += L")";
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(line);
    }
    if (during)
        during(line);
}

RecordingSink::Lines RecordingSink::Calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

bool RecordingSink::WaitFor(const std::wstring& line) const
{
    return WaitUntil([&] { return std::ranges::count(Calls(), line) > 0; });
}

bool RecordingSink::OnCommand(const wchar_t* command, const wchar_t* parameters, const wchar_t* messageId, HWND owner)
{
    m_lastWindow = owner;
    Record(L"OnCommand", command, parameters, messageId);
    return handlesCommands;
}

bool RecordingSink::ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type, int* result)
{
    m_lastWindow = parent;
    Record(L"ShowMessageBox", text, caption, type);
    const int button = messageBoxButton;
    if (button != 0)
        *result = button;
    return button != 0;
}

int RecordingSink::OnUploadProgress(int percent, long reserved)
{
    Record(L"OnUploadProgress", percent, reserved);
    return progressAnswer;
}

int RecordingSink::OnDownloadProgress(int percent)
{
    Record(L"OnDownloadProgress", percent);
    return progressAnswer;
}

void RecordingSink::OnMessageDisplayed(IXMLDOMNode* message) { Record(L"OnMessageDisplayed", IdOf(message).c_str()); }

int RecordingSink::ShowArchive(HWND parent)
{
    m_lastWindow = parent;
    Record(L"ShowArchive");
    return showsArchive;
}

int RecordingSink::ShowOptInOut(HWND parent)
{
    m_lastWindow = parent;
    Record(L"ShowOptInOut");
    return showsOptInOut;
}

bool RecordingSink::ShowPushMessage(const wchar_t* messageId, PushDisplayType kind, int width, int height,
                                    bool offerDoNotShow, HWND parent)
{
    m_lastWindow = parent;
    Record(L"ShowPushMessage", messageId, static_cast<int>(kind), width, height, offerDoNotShow);
    return showsPushMessages;
}

void RecordingSink::CloseWindow(const wchar_t* code) { Record(L"CloseWindow", code); }
} // namespace test
