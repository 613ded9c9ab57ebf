#include "nvxvka/net/VKAWebRequestRunner.h"

#include "nvxvka/base/Guarded.h"
#include "nvxvka/net/Connectivity.h"

namespace
{
constexpr int kProgressFailed = -1;

// A part of this size or more, as an uploaded file mostly is, stays out of the dump.
constexpr uint64_t kUndumpedPartSize = 16384;

std::string SmallPartsOf(HttpRequestPostData* body)
{
    std::string bytes;
    for (HttpRequestPostData* part = body; part; part = part->GetNext())
    {
        if (part->GetSize() >= kUndumpedPartSize)
            continue;
        std::string content(part->GetSize(), '\0');
        part->Reset();
        bytes.append(content, 0, part->Read(content));
        part->Reset();
    }
    return bytes;
}

eVKA_FUNCTIONS_RETURN Transfer(const CVKAWebRequest& request, const CString& bodyText, const CommunicationDump& dump)
{
    const ProgressHandler& progress = request.GetProgressHandler();
    if (request.GetMethod() == CVKAWebRequest::Method::Get)
        return HttpGetToFile(request.GetURL(), request.GetResponseFile(), request.GetHeaders(), progress,
                             request.BypassesCache());

    if (dump.IsEnabled())
        dump.WriteRequest(L"Request" + request.GetName() + L".txt", SmallPartsOf(request.GetPostData()));
    if (progress || bodyText.IsEmpty())
        return HttpPostWithProgress(request.GetURL(), request.GetHeaders(), request.GetPostData(),
                                    request.GetResponseFile(), progress);
    return HttpPostGzip(request.GetURL(), request.GetHeaders(), bodyText, request.GetResponseFile());
}

// What can be told of a request before anything is sent.
eVKA_FUNCTIONS_RETURN CheckRequest(const CVKAWebRequest& request)
{
    if (request.GetName().IsEmpty() || request.GetURL().IsEmpty())
        return kVkaInvalidArgument;
    // Its maker has logged why the answer has no file.
    if (request.GetResponseFile().IsEmpty())
        return kVkaFailure;
    return kVkaSuccess;
}

eVKA_FUNCTIONS_RETURN RunRequest(const CVKAWebRequest& request, const CString& bodyText, const CommunicationDump& dump)
{
    if (!IsInternetConnected(request.GetURL()))
        return kVkaOffline;

    eVKA_FUNCTIONS_RETURN result = Transfer(request, bodyText, dump);
    if (result != kVkaSuccess)
        return result;

    if (request.GetResponseHandler())
        result = request.GetResponseHandler()(request.GetResponseFile(), request.GetContext());
    dump.CopyResponse(L"Response" + request.GetName() + L".txt", request.GetResponseFile());
    return result;
}

eVKA_FUNCTIONS_RETURN RunChain(const CVKAWebRequest* chain, const CString& bodyText, const CommunicationDump& dump)
{
    // Every request is checked before the first goes out, so that one that could not be sent leaves no chain half done.
    const auto everyRequest = [chain](const auto& step) {
        for (const CVKAWebRequest* request = chain; request; request = request->GetNext())
        {
            const eVKA_FUNCTIONS_RETURN result = step(*request);
            if (result == kVkaSuccess)
                continue;
            if (request->GetProgressHandler())
                request->GetProgressHandler()(kProgressFailed);
            return result;
        }
        return chain ? kVkaSuccess : kVkaFailure;
    };
    return Guarded(kVkaFailure, [&] {
        if (const eVKA_FUNCTIONS_RETURN checked = everyRequest(CheckRequest); checked != kVkaSuccess)
            return checked;
        return everyRequest([&](const CVKAWebRequest& request) { return RunRequest(request, bodyText, dump); });
    });
}
} // namespace

CVKAWebRequestRunner::CVKAWebRequestRunner(std::unique_ptr<CVKAWebRequest> chain, CString bodyText,
                                           const wchar_t* settingsKey)
    : m_chain(std::move(chain)), m_bodyText(std::move(bodyText)), m_dump(settingsKey)
{
}

CVKAWebRequestRunner::~CVKAWebRequestRunner()
{
    if (m_async)
        m_worker.Detach();
}

void CVKAWebRequestRunner::SetRequest(std::unique_ptr<CVKAWebRequest> chain) { m_chain = std::move(chain); }

eVKA_FUNCTIONS_RETURN CVKAWebRequestRunner::Execute()
{
    return WaitForThread() ? RunChain(m_chain.get(), m_bodyText, m_dump) : kVkaFailure;
}

eVKA_FUNCTIONS_RETURN CVKAWebRequestRunner::StartThread()
{
    if (!WaitForThread())
        return kVkaFailure;

    return Guarded(kVkaFailure, [&] {
        auto work = [chain = m_async ? std::move(m_chain) : m_chain, bodyText = m_bodyText, dump = m_dump] {
            RunChain(chain.get(), bodyText, dump);
        };
        return m_worker.Start(std::move(work)) ? kVkaSuccess : kVkaFailure;
    });
}
