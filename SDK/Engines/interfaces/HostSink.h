#pragma once

#include "IVKACommandSink.h"

#include <atomic>
#include <memory>

// The engine's one way to its host. Windows, pages, cores and the content library are given this instead of the host's
// own sink, so that replacing or withdrawing that one reaches them all at once, on whatever thread they run.
//
// Without a host's sink every call answers as a host does that leaves the matter to the engine.
class CHostSink final : public IVKACommandSink
{
public:
    // The object that this sink is part of. A host may release it from inside any call, so every call holds it until
    // the call has returned, whoever made the call. Once it has gone, nothing more is called. Given once, before the
    // sink is in use; a sink that is given none holds nothing.
    void SetOwner(std::weak_ptr<const void> owner) noexcept;

    // Afterwards no call to the earlier sink begins. Calls that are under way get a moment to return, and no more,
    // since they may be waiting for the very thread that is here.
    void Connect(IVKACommandSink* host) noexcept;
    bool IsConnected() const noexcept { return m_host != nullptr; }

    bool OnCommand(const wchar_t* command, const wchar_t* parameters, const wchar_t* messageId, HWND owner) override;
    bool ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type, int* result) override;
    int OnUploadProgress(int percent, long assetId) override;
    int OnDownloadProgress(int percent) override;
    void OnMessageDisplayed(IXMLDOMNode* message) override;
    int ShowArchive(HWND parent) override;
    int ShowOptInOut(HWND parent) override;
    bool ShowPushMessage(const wchar_t* messageId, PushDisplayType kind, int width, int height, bool offerDoNotShow,
                         HWND parent) override;
    void CloseWindow(const wchar_t* code) override;

private:
    template <typename Result, typename... Parameters, typename... Arguments>
    Result Call(Result (IVKACommandSink::*operation)(Parameters...), Arguments... arguments);

    std::weak_ptr<const void> m_owner;
    bool m_owned = false;
    std::atomic<IVKACommandSink*> m_host = nullptr;
    std::atomic<int> m_callsUnderWay = 0;
};
