#include "interfaces/HostSink.h"

#include "platform/Com.h"
#include "platform/Window.h"

namespace
{
constexpr ULONGLONG kReturnWaitMs = 100;

class CountedCall
{
public:
    explicit CountedCall(std::atomic<int>& count) noexcept : m_count(count) { ++m_count; }
    CountedCall(const CountedCall&) = delete;
    CountedCall& operator=(const CountedCall&) = delete;
    ~CountedCall() { --m_count; }

private:
    std::atomic<int>& m_count;
};
} // namespace

void CHostSink::SetOwner(std::weak_ptr<const void> owner) noexcept
{
    m_owner = std::move(owner);
    m_owned = true;
}

void CHostSink::Connect(IVKACommandSink* host) noexcept
{
    const IVKACommandSink* earlier = m_host.exchange(host);
    if (!earlier || earlier == host)
        return;

    // A sink that moves a progress bar is waiting for this very thread.
    DeliverSentMessagesUntil([&] { return m_callsUnderWay == 0; }, kReturnWaitMs);
}

template <typename Result, typename... Parameters, typename... Arguments>
Result CHostSink::Call(Result (IVKACommandSink::*operation)(Parameters...), Arguments... arguments)
{
    // Let go in the reverse order: the owner may end with the call, and its documents need the apartment; the count
    // lives in the owner.
    const ComApartment apartment;
    const std::shared_ptr<const void> owner = m_owner.lock();
    if (m_owned && !owner)
        return Result();

    // Counted before the pointer is read, so that Connect sees every call that may have got the earlier one.
    const CountedCall call(m_callsUnderWay);
    IVKACommandSink* host = m_host;
    return host ? (host->*operation)(arguments...) : Result();
}

bool CHostSink::OnCommand(const wchar_t* command, const wchar_t* parameters, const wchar_t* messageId, HWND owner)
{
    return Call(&IVKACommandSink::OnCommand, command, parameters, messageId, owner);
}

bool CHostSink::ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type, int* result)
{
    return Call(&IVKACommandSink::ShowMessageBox, parent, text, caption, type, result);
}

int CHostSink::OnUploadProgress(int percent, long assetId)
{
    return Call(&IVKACommandSink::OnUploadProgress, percent, assetId);
}

int CHostSink::OnDownloadProgress(int percent) { return Call(&IVKACommandSink::OnDownloadProgress, percent); }

void CHostSink::OnMessageDisplayed(IXMLDOMNode* message) { Call(&IVKACommandSink::OnMessageDisplayed, message); }

int CHostSink::ShowArchive(HWND parent) { return Call(&IVKACommandSink::ShowArchive, parent); }

int CHostSink::ShowOptInOut(HWND parent) { return Call(&IVKACommandSink::ShowOptInOut, parent); }

bool CHostSink::ShowPushMessage(const wchar_t* messageId, PushDisplayType kind, int width, int height,
                                bool offerDoNotShow, HWND parent)
{
    return Call(&IVKACommandSink::ShowPushMessage, messageId, kind, width, height, offerDoNotShow, parent);
}

void CHostSink::CloseWindow(const wchar_t* code) { Call(&IVKACommandSink::CloseWindow, code); }
