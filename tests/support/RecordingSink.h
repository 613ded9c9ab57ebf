// A host's command sink that writes down what it is told, one line for each call, and answers as it has been set to.
//
//     sink.showsArchive = 1;
//     ...
//     EXPECT_EQ(sink.Calls(), (test::RecordingSink::Lines{L"OnCommand(close, a=1, 7)", L"ShowArchive()"}));
#pragma once

#include "include/IVKACommandSink.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace test
{
// Any thread may call. Windows are left out of the lines; the last one is kept.
class RecordingSink final : public IVKACommandSink
{
public:
    using Lines = std::vector<std::wstring>;

    // To begin with it leaves everything to the engine. With a button, it shows message boxes and presses that.
    std::atomic<bool> handlesCommands = false;
    std::atomic<int> messageBoxButton = 0;
    std::atomic<int> progressAnswer = 0;
    std::atomic<int> showsArchive = 0;
    std::atomic<int> showsOptInOut = 0;
    std::atomic<bool> showsPushMessages = false;

    // Runs inside every call, once its line is written. Set it before the sink is in use.
    std::function<void(const std::wstring& line)> during;

    Lines Calls() const;
    HWND LastWindow() const { return m_lastWindow; }

    // Dispatches window messages until a call with this line has come; false only to end a failing test.
    [[nodiscard]] bool WaitFor(const std::wstring& line) const;

    bool OnCommand(const wchar_t* command, const wchar_t* parameters, const wchar_t* messageId, HWND owner) override;
    bool ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type, int* result) override;
    int OnUploadProgress(int percent, long reserved) override;
    int OnDownloadProgress(int percent) override;
    void OnMessageDisplayed(IXMLDOMNode* message) override; // its line has the message's id
    int ShowArchive(HWND parent) override;
    int ShowOptInOut(HWND parent) override;
    bool ShowPushMessage(const wchar_t* messageId, PushDisplayType kind, int width, int height, bool offerDoNotShow,
                         HWND parent) override; // "ShowPushMessage(7, 2, 400, 300, 1)"
    void CloseWindow(const wchar_t* code) override;

private:
    template <typename... Arguments>
    void Record(const wchar_t* name, const Arguments&... arguments);

    mutable std::mutex m_mutex;
    Lines m_calls;
    std::atomic<HWND> m_lastWindow = nullptr;
};
} // namespace test
