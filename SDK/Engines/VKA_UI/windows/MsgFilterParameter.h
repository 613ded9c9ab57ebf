#pragma once

#include "nvxvka/core/UrlParameter.h"

// Which messages a page is asked to list. The page does the choosing, by a parameter of its address.
struct MsgFilterParameter
{
    CString category;
    CString messageIds;

    // Both ignore a null text.
    void SetCategory(const wchar_t* text)
    {
        if (text)
            category = text;
    }
    void SetMsgIDList(const wchar_t* text)
    {
        if (text)
            messageIds = text;
    }

    // The ids go before the category. An empty address stays empty.
    CString AppendTo(CString url) const
    {
        if (url.IsEmpty())
            return url;
        if (!messageIds.IsEmpty())
            AppendUrlParameter(url, L"MsgIDList", messageIds);
        else if (!category.IsEmpty())
            AppendUrlParameter(url, L"Category", category);
        return url;
    }
};
