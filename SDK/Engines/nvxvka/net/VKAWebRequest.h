#pragma once

#include "nvxvka/net/HttpRequestPostData.h"
#include "nvxvka/net/HttpTransport.h"

// One request for a CVKAWebRequestRunner, and the owner of the requests that follow it.
class CVKAWebRequest
{
public:
    enum class Method
    {
        Post = 0,
        Get = 1
    };

    // Reads the saved answer. Any result but kVkaSuccess ends the chain and is its result.
    using ResponseHandler = std::function<eVKA_FUNCTIONS_RETURN(const wchar_t* responseFile, void* context)>;

    // The name goes into the names of the dump files, and must not be empty.
    explicit CVKAWebRequest(CString name) : m_name(std::move(name)) {}
    ~CVKAWebRequest();

    const CString& GetName() const noexcept { return m_name; }

    void SetURL(CString url) { m_url = std::move(url); }
    const CString& GetURL() const noexcept { return m_url; }

    void SetMethod(Method method) noexcept { m_method = method; }
    Method GetMethod() const noexcept { return m_method; }

    // A block of lines; see HeaderLine.
    void SetHeaders(CString headers) { m_headers = std::move(headers); }
    const CString& GetHeaders() const noexcept { return m_headers; }

    // The text as UTF-8, in one part. An empty text changes nothing.
    void SetBody(std::wstring_view text);
    void SetPostData(std::unique_ptr<HttpRequestPostData> parts) noexcept { m_postData = std::move(parts); }
    HttpRequestPostData* GetPostData() const noexcept { return m_postData.get(); }

    // The file is deleted with the request, unless that is switched off.
    void SetResponseFile(CString path) { m_responseFile = std::move(path); }
    const CString& GetResponseFile() const noexcept { return m_responseFile; }
    void SetDeleteResponseFile(bool deleteIt) noexcept { m_deleteResponseFile = deleteIt; }

    // A GET is otherwise answered from the Internet cache where it can be, and filed there under its URL.
    void SetBypassCache(bool bypass) noexcept { m_bypassCache = bypass; }
    bool BypassesCache() const noexcept { return m_bypassCache; }

    // Besides the percentages, the handler is told -1 when this request ends the chain with a failure.
    void SetProgressHandler(ProgressHandler handler) { m_progressHandler = std::move(handler); }
    const ProgressHandler& GetProgressHandler() const noexcept { return m_progressHandler; }

    // The request keeps the context alive.
    void SetResponseHandler(ResponseHandler handler, std::shared_ptr<void> context = {});
    const ResponseHandler& GetResponseHandler() const noexcept { return m_responseHandler; }
    void* GetContext() const noexcept { return m_context.get(); }

    void SetNext(std::unique_ptr<CVKAWebRequest> next) noexcept { m_next = std::move(next); }
    CVKAWebRequest* GetNext() const noexcept { return m_next.get(); }

private:
    CString m_name;
    CString m_url;
    Method m_method = Method::Get;
    CString m_headers;
    std::unique_ptr<HttpRequestPostData> m_postData;
    CString m_responseFile;
    bool m_deleteResponseFile = true;
    bool m_bypassCache = false;
    ProgressHandler m_progressHandler;
    ResponseHandler m_responseHandler;
    std::shared_ptr<void> m_context;
    std::unique_ptr<CVKAWebRequest> m_next;
};
