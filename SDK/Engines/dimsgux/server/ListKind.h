#pragma once

#include "dimsgux/store/MessageStorageInfo.h"

namespace NVXVKA
{
// Where messages and workflow messages differ. In all else the two lists are cached alike.
struct ListKind
{
    const wchar_t* folder; // in a cache
    const wchar_t* file;
    const wchar_t* root; // element names
    const wchar_t* entry;
    const wchar_t* idList;
};

inline constexpr ListKind kMessageList{CMessageStorageInfo::kMessagesFolder, CMessageStorageInfo::kMessagesFile,
                                       L"messages", L"message", L"messagelist"};
inline constexpr ListKind kWorkflowList{CMessageStorageInfo::kWorkflowFolder, CMessageStorageInfo::kWorkflowFile,
                                        L"wm:workflowmessages", L"wm:workflowmessage", L"workflowmessagelist"};
} // namespace NVXVKA
