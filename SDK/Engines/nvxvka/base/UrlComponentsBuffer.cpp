#include "nvxvka/base/UrlComponentsBuffer.h"

void UrlComponentsBuffer::Init() noexcept
{
    Clear();
    static_cast<URL_COMPONENTSW&>(*this) = {};
    dwStructSize = sizeof(URL_COMPONENTSW);
    lpszScheme = m_texts.scheme;
    lpszHostName = m_texts.hostName;
    lpszUserName = m_texts.userName;
    lpszPassword = m_texts.password;
    lpszUrlPath = m_texts.urlPath;
    lpszExtraInfo = m_texts.extraInfo;
    dwSchemeLength = dwHostNameLength = dwUserNameLength = dwPasswordLength = kRoom;
    dwUrlPathLength = dwExtraInfoLength = kRoom;
}

void UrlComponentsBuffer::Clear() noexcept { m_texts = {}; }

bool UrlComponentsBuffer::Crack(const CString& url, DWORD flags) noexcept
{
    Init();
    return !url.IsEmpty() && InternetCrackUrlW(url, 0, flags, this);
}
