/*
 * Stands in for the full message data in tests, so that attributes on the message nodes alone
 * decide what is valid and what is visible; the remaining methods do nothing or return a default
 * value.
 */
#pragma once

#include "interfaces/IMessageData.h"
#include "nvxvka/base/XmlResult.h"

// Message data without targeting rules: a message is valid and visible unless it is marked "invalid" or "hidden".
struct MarkedMessageData : IMessageData
{
    // The mere presence of the attribute counts, so invalid="false" or an empty value marks the
    // message as well. The time argument is ignored, which keeps the result independent of the
    // clock.
    bool IsMessageValid(IXMLDOMNode* message, std::optional<std::int64_t>) override
    {
        return !Dom::FindAttribute(message, L"invalid");
    }
    bool IsMessageVisible(IXMLDOMNode* message) override { return !Dom::FindAttribute(message, L"hidden"); }

    // This and the other pointer results are null: there is no list at all, not an empty one. Code
    // that walks a result has to check it first.
    IXMLDOMDocumentPtr LoadMessageList() override { return {}; }
    IXMLDOMDocumentPtr GetMessageListDocument() override { return {}; }
    // An empty initializer is false for a bool, so Init reports failure, as do the other methods
    // that return a success flag.
    bool Init() override { return {}; }
    void Retrieve(bool, MessageTypeFilter) override {}
    CVKAPrivilegeCore* CreateVKACore(const CoreInitValues&) override { return {}; }
    // Nothing is freed here. The object belongs to whoever declared it and may live on the stack.
    void Release() noexcept override {}
    // Returns false without touching the output buffers, so a caller must not read them after the
    // call. The same goes for the attribute and folder getters below.
    bool GetPolicyOption(const wchar_t*, wchar_t*, int*) override { return {}; }
    bool SetPolicyOption(const wchar_t*, const wchar_t*, bool) override { return {}; }
    void TrackMessageEvent(const wchar_t*, const wchar_t*, const wchar_t*) override {}
    bool GetActivityTotal(const wchar_t*, const wchar_t*, const wchar_t*) override { return {}; }
    void SetCustomData(const wchar_t*, const wchar_t*, const wchar_t*) override {}
    bool IsRequestRunning() override { return {}; }
    WVKACoreBase* GetCoreBase() override { return {}; }
    void SelectCache(bool) override {}
    void IncrementLaunchCount() override {}
    Bstr GetMessageFilePath(const wchar_t*) override { return {}; }
    bool GetMessageFolder(wchar_t*, size_t*) override { return {}; }
    IXMLDOMNodeListPtr GetSortedMessageList(IXMLDOMNodeList*, const wchar_t*, const wchar_t*) override { return {}; }
    IXMLDOMNodeListPtr SelectMessages(const wchar_t*, bool, IXMLDOMDocument*, const wchar_t*) override { return {}; }
    IXMLDOMNodeListPtr GetPushMessages(PushDisplayType, bool) override { return {}; }
    void SetDoNotDisplay(const wchar_t*) override {}
    bool GetDoNotDisplay(const wchar_t*) override { return {}; }
    bool GetContentAttribute(IXMLDOMNode*, const wchar_t*, const wchar_t*, wchar_t*, size_t*) override { return {}; }
    bool GetDefaultContentAttribute(IXMLDOMNode*, const wchar_t*, wchar_t*, size_t*) override { return {}; }
    IXMLDOMNodeListPtr FilterByContext(IXMLDOMNodeList*, const wchar_t*) override { return {}; }
    // No messages are ever reported, whatever the node marks say, because no list stands behind
    // this object.
    unsigned HasMessages(const wchar_t*, bool) override { return {}; }
    void SetBackgroundRetrieval(bool) override {}
    XmlResult SendRequest(const RequestOptions&) override { return {}; }
    WStringEx GetCommonMessagesFolder() override { return {}; }
    WStringEx GetMessagesFolder(bool) override { return {}; }
    void QueueAutoUpdateJob(IXMLDOMNode*, bool, bool) override {}
    bool SetOnline(bool) override { return {}; }
    // Stays false even after SetOnline(true), for no state is kept.
    bool IsOnline() override { return {}; }
    void RefreshProductManifest() override {}
    void RefreshUserInfo() override {}
    void RefreshFileManifest() override {}
    void SetAppContext(const wchar_t*) override {}
    WStringEx GetAppContext() override { return {}; }
    bool IsCacheSwitchedElsewhere() override { return {}; }
    bool EvaluateExpression(const wchar_t*) override { return {}; }
};
