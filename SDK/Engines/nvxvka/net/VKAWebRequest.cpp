#include "nvxvka/net/VKAWebRequest.h"

#include "platform/Text.h"

#include <windows.h>

CVKAWebRequest::~CVKAWebRequest()
{
    if (m_deleteResponseFile && !m_responseFile.IsEmpty())
        DeleteFileW(m_responseFile);
}

void CVKAWebRequest::SetBody(std::wstring_view text)
{
    if (!text.empty())
        m_postData = HttpRequestPostData::CreateFromString(ToUtf8(text));
}

void CVKAWebRequest::SetResponseHandler(ResponseHandler handler, std::shared_ptr<void> context)
{
    m_responseHandler = std::move(handler);
    m_context = std::move(context);
}
