// What a job's file says about the files to fetch.
#pragma once

#include "CString.h"

#include <windows.h>

#include <cstdint>
#include <vector>

struct CZirDownloadItem
{
    CString url;
    CString saveAs;
    int64_t size = 0;
    GUID guid{}; // the download manager's sub-job for this file

    // The form in braces. A text that is no GUID gives GUID_NULL.
    CString GetGuidString() const;
    void SetGuidFromString(const CString& text);

    // The folder joined with "saveas", or else with the last element of the URL's path. For a URL that cannot be
    // taken apart it is only what follows the last separator, without the folder.
    CString GetLocalFileName(const CString& folder) const;

    // Whether that file lies inside the folder; inside the current one when the folder is empty.
    bool StaysInside(const CString& folder) const;
};

struct CZirDownloads
{
    std::vector<CZirDownloadItem> items;
    bool silent = false;
    CString resumptionTrigger;

    CString downloadUiPath;
    CString noEnoughSpaceUiPath;
    CString serviceErrUiPath;
    CString localErrUiPath;
    CString accessErrUiPath;
    CString bitsLearnMoreUiPath;
    CString cancelConfirmUiPath;

    uint64_t GetTotalSize() const;
};

// A page of the download manager: the attribute of "downloads" that holds its path, the workflow asset that it is
// taken from, and where the reader keeps it.
struct ZirUiPage
{
    const wchar_t* attribute;
    const wchar_t* asset;
    CString CZirDownloads::*path;
};

inline constexpr ZirUiPage kZirUiPages[] = {
    {L"download_ui_path", L"downloaddlg", &CZirDownloads::downloadUiPath},
    {L"noenoughspace_ui_path", L"noenoughspace_dlg", &CZirDownloads::noEnoughSpaceUiPath},
    {L"serviceerr_ui_path", L"serviceerr_dlg", &CZirDownloads::serviceErrUiPath},
    {L"localerr_ui_path", L"localerr_dlg", &CZirDownloads::localErrUiPath},
    {L"accesserr_ui_path", L"accesserr_dialog", &CZirDownloads::accessErrUiPath},
    {L"bitslearnmore_ui_path", L"bits_learn_more_page", &CZirDownloads::bitsLearnMoreUiPath},
    {L"cancelconfirm_ui_path", L"cancelconfirm_dlg", &CZirDownloads::cancelConfirmUiPath},
};
