#pragma once

#include "CString.h"

#include <windows.h>

#include <wininet.h>

// WinINet's record of a URL's components, with room of its own for each of them.
class UrlComponentsBuffer : public URL_COMPONENTSW
{
public:
    UrlComponentsBuffer() noexcept { Init(); }
    UrlComponentsBuffer(const UrlComponentsBuffer&) = delete;
    UrlComponentsBuffer& operator=(const UrlComponentsBuffer&) = delete;

    // Init makes the record ready to be filled; Clear only empties the texts.
    void Init() noexcept;
    void Clear() noexcept;

    // Fills the record from the URL, with InternetCrackUrl's flags; false when it is not one.
    bool Crack(const CString& url, DWORD flags = 0) noexcept;

private:
    static constexpr DWORD kRoom = 2084;

    struct Texts
    {
        wchar_t scheme[kRoom];
        wchar_t hostName[kRoom];
        wchar_t userName[kRoom];
        wchar_t password[kRoom];
        wchar_t urlPath[kRoom];
        wchar_t extraInfo[kRoom];
    } m_texts;
};
