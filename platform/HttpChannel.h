// The inside of HttpSession: WinINet's handles, and its asynchronous calls turned into waits that can be stopped.
#pragma once

#include "platform/Handle.h"
#include "platform/HttpSession.h"

// One call at a time, from any thread. A call that is given up goes on inside WinINet, so whatever a call lends to
// WinINet belongs to a state that lives until WinINet reports the request closed, which can be many seconds later.
class HttpChannel
{
public:
    HttpChannel(const HttpUrl& url, const HttpSession::Options& options);
    HttpChannel(const HttpChannel&) = delete;
    HttpChannel& operator=(const HttpChannel&) = delete;
    ~HttpChannel();

    HINTERNET Request() const noexcept { return m_handles->request.Get(); }
    DWORD PatienceMs() const noexcept { return m_patienceMs; }

    void Send(std::string body);
    void BeginUpload(DWORD length);
    void Write(std::string piece);
    void EndUpload();
    std::string_view Read();

private:
    struct State;
    using UniqueInternet = Unique<HINTERNET, InternetCloseHandle>;
    struct Handles
    {
        UniqueInternet session;
        UniqueInternet connection;
        UniqueInternet request;
    };

    static void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD) noexcept;

    // Takes a call's result and, when the call is pending, waits for its end. Answers whether it was done at once.
    bool Await(BOOL result);

    DWORD m_patienceMs;
    std::shared_ptr<State> m_state;
    std::shared_ptr<Handles> m_handles = std::make_shared<Handles>();
    bool m_readToEnd = false;
};

// Throws HttpError when the calling worker has been asked to stop.
void ThrowIfStopRequested();
