/*
 * Answers the calls that page script makes on window.external by passing them to the messaging
 * engine. Methods ties the script names to the members; a member that has an answer to give goes
 * through Ask, and one that has none goes through Tell. Both look at the owner pointer at the time
 * of the call, so once the window has taken the owner away, script that still holds this object
 * gets the failure values.
 */
#include "VKA_UI/pages/JavascriptExt.h"

#include "interfaces/IIterativeXMLMessageSequencer.h"
#include "interfaces/IMessageData.h"
#include "interfaces/IPrivateMessagingSystem.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/XmlHelper.h"
#include "VKA_UI/pages/PageTokens.h"

namespace
{
using Engine = IPrivateMessagingSystem;

constexpr wchar_t kAnyType[] = L"";
// Script gets this both when there is no owner and when asking for the job's state fails.
constexpr int kNoJobState = -1;

// A document of copies, so that the page can do with it what it likes.
IXMLDOMDocument2Ptr DocumentOf(IXMLDOMNodeList* messages)
{
    const auto nodes = Dom::Items(messages);
    // An empty list gives no document, so script sees null and not an empty "messages" element.
    IXMLDOMDocument2Ptr document = nodes.empty() ? nullptr : Dom::CreateDocument();
    if (!document)
        return nullptr;

    // The prefixes for XPath queries are a property of the document, so the copied nodes do not
    // bring them along.
    XmlHelper::SetSelectionNamespaces(document);
    const IXMLDOMNodePtr root = Dom::AppendElement(document, L"messages");
    // Appending a node that already has a parent would move it out of the engine's own document,
    // hence the clone.
    for (const IXMLDOMNodePtr& message : nodes)
        Dom::Append(root, Dom::Clone(message));
    return document;
}
} // namespace

std::span<const Dispatch::Method> CJavascriptExt::Methods() const
{
    // Static, because the span that is returned refers to the table after the call. The texts are
    // the names that pages use, so changing one breaks the pages that call it, while a member can
    // be renamed freely.
    static constexpr Method methods[] = {
        Bind<&CJavascriptExt::GetNextMessageID>(L"GetNextMessageID"),
        Bind<&CJavascriptExt::GetNextMessage>(L"GetNextMessage"),
        Bind<&CJavascriptExt::GetMessage>(L"GetMessage"),
        Bind<&CJavascriptExt::GetMessageIDList>(L"GetMessageIDList"),
        Bind<&CJavascriptExt::OnMsgDisplayed>(L"OnMsgDisplayed"),
        Bind<&CJavascriptExt::ShowMessagePreferenceUI>(L"ShowMessagePreferenceUI"),
        Bind<&CJavascriptExt::NotifyMessageTracking>(L"NotifyMessageTracking"),
        Bind<&CJavascriptExt::HasMessageBeenTracked>(L"HasMessageBeenTracked"),
        Bind<&CJavascriptExt::ShowMessageArchive>(L"ShowMessageArchive"),
        Bind<&CJavascriptExt::CloseWindow>(L"CloseWindow"),
        Bind<&CJavascriptExt::GetOptInOutStatus>(L"GetOptInOutStatus"),
        Bind<&CJavascriptExt::QualifyRelativePath>(L"QualifyRelativePath"),
        Bind<&CJavascriptExt::GetDownloadJobStatus>(L"GetDownloadJobStatus"),
        Bind<&CJavascriptExt::GetMessageLocalPath>(L"GetMessageLocalPath"),
        Bind<&CJavascriptExt::MessageDoNotDisplay>(L"MessageDoNotDisplay"),
        Bind<&CJavascriptExt::GetRCMessages>(L"GetRCMessages"),
        Bind<&CJavascriptExt::GetRCProperties>(L"GetRCProperties"),
        Bind<&CJavascriptExt::StartRCMoveWindow>(L"StartRCMoveWindow"),
        Bind<&CJavascriptExt::CheckForUpdates>(L"CheckForUpdates"),
        Bind<&CJavascriptExt::IsXPathConditionValid>(L"IsXPathConditionValid"),
        Bind<&CJavascriptExt::ReplacePredefinedTokens>(L"ReplacePredefinedTokens"),
    };
    return methods;
}

// Gives the failure value when there is no owner or when the question fails. The inner lambda
// names Result as its return type, so a question may answer with anything that converts to it,
// such as a null pointer or a number for a bool.
template <typename Result, typename Question>
Result CJavascriptExt::Ask(Result failure, Question question) const noexcept
{
    if (!m_messagingSystem)
        return failure;
    return Guarded(std::move(failure), [&]() -> Result { return question(*m_messagingSystem); });
}

// The counterpart of Ask for calls without an answer. A failure ends here, and script cannot tell
// it from success.
template <typename Order>
void CJavascriptExt::Tell(Order order) const noexcept
{
    if (m_messagingSystem)
        Guarded([&] { order(*m_messagingSystem); });
}

CString CJavascriptExt::GetNextMessageID() const
{
    // The engine argument is not needed; Ask is used for its guard around reading the attribute.
    // The message comes from the same sequencer call as in GetNextMessage, so a page that calls
    // both methods calls GetNext twice.
    return Ask(CString(), [&](Engine&) { return Dom::Attribute(GetNextMessage(), L"id"); });
}

IXMLDOMNodePtr CJavascriptExt::GetNextMessage() const
{
    return Ask(IXMLDOMNodePtr(), [](Engine& engine) {
        // An engine without a sequencer gives null, the same answer as no message.
        IIterativeXMLMessageSequencer* const sequencer = engine.GetMessageSequencer();
        return sequencer ? sequencer->GetNext() : nullptr;
    });
}

IXMLDOMNodeListPtr CJavascriptExt::GetMessage(const CString& id) const
{
    // Script gets the list as the engine answers it, without the copying that GetRCMessages does.
    return Ask(IXMLDOMNodeListPtr(), [&](Engine& engine) { return engine.SelectMessages(id); });
}

CString CJavascriptExt::GetMessageIDList() const
{
    return Ask(CString(), [](Engine& engine) {
        CString ids;
        for (const IXMLDOMNodePtr& message : Dom::Items(engine.SelectMessageList(kAnyType, true, nullptr)))
            ids += L";" + Dom::Attribute(message, L"id");
        // Each id was added with a separator before it, so ";a;b" becomes "a;b" here.
        return ids.Mid(1);
    });
}

void CJavascriptExt::OnMsgDisplayed(IUnknown* message) const
{
    // Script can pass any object; one that is no XML node is ignored without an error.
    if (const auto node = QueryAs<IXMLDOMNode>(message))
        Tell([&](Engine& engine) { engine.OnMessageDisplayed(node); });
}

void CJavascriptExt::ShowMessagePreferenceUI() const
{
    Tell([&](Engine& engine) { engine.ShowOptInOutDialog(m_parentWindow); });
}

void CJavascriptExt::NotifyMessageTracking(const CString& id, const CString& source, const CString& action) const
{
    Tell([&](Engine& engine) { engine.TrackMessageEvent(id, source, action); });
}

bool CJavascriptExt::HasMessageBeenTracked(const CString& id, const CString& source, const CString& action) const
{
    // Ask turns the total into a bool, so any total other than zero counts as tracked.
    return Ask(false, [&](Engine& engine) { return engine.GetActivityTotal(id, source, action); });
}

void CJavascriptExt::ShowMessageArchive() const
{
    Tell([&](Engine& engine) { engine.ShowArchiveDialog(m_parentWindow, nullptr, nullptr, nullptr); });
}

void CJavascriptExt::CloseWindow(const CString& code) const
{
    Tell([&](Engine& engine) { engine.CloseWindow(code); });
}

CString CJavascriptExt::GetOptInOutStatus() const
{
    return Ask(CString(), [](Engine& engine) {
        wchar_t option[MAX_PATH] = {};
        // Holds the size of the buffer in characters when the call is made. What the buffer holds
        // is used only if the engine answers true.
        int length = MAX_PATH;
        return CString(engine.GetPolicyOption(L"communication_option", option, &length) ? option : L"");
    });
}

CString CJavascriptExt::QualifyRelativePath(const CString& path) const
{
    // The path is copied into a text of its own, so the answer does not depend on the engine's
    // object after the call.
    return Ask(CString(), [&](Engine& engine) { return CString(engine.GetMessageFilePath(path).View()); });
}

int CJavascriptExt::GetDownloadJobStatus(const CString& job) const
{
    return Ask(kNoJobState, [&](Engine& engine) { return engine.GetZIRJobState(job); });
}

CString CJavascriptExt::GetMessageLocalPath(const CString& id) const
{
    return Ask(CString(), [&](Engine& engine) {
        wchar_t path[MAX_PATH] = {};
        size_t length = MAX_PATH;
        return CString(engine.GetMessageDefaultContentAttribute(id, L"localpath", path, &length) ? path : L"");
    });
}

void CJavascriptExt::MessageDoNotDisplay(const CString& id) const
{
    Tell([&](Engine& engine) { engine.SetDoNotDisplay(id); });
}

// Either the whole list as it is filed, or what this application would display of it.
IXMLDOMDocument2Ptr CJavascriptExt::GetRCMessages(bool all) const
{
    // With "all" set, no application context is passed; otherwise the engine's own context narrows
    // the list. DocumentOf copies the result, so changes that script makes stay in its document.
    return Ask(IXMLDOMDocument2Ptr(), [&](Engine& engine) {
        return DocumentOf(all ? engine.SelectMessageList(kAnyType, false, nullptr)
                              : engine.SelectMessageList(kAnyType, true, engine.GetAppContext()));
    });
}

IXMLDOMDocument2Ptr CJavascriptExt::GetRCProperties() const
{
    // The properties are parsed again on each call, so a page that edits one answer does not
    // affect the next.
    return Ask(IXMLDOMDocument2Ptr(), [](Engine& engine) { return Dom::Parse(engine.GetResourceCenterProperties()); });
}

void CJavascriptExt::StartRCMoveWindow() const
{
    Tell([](Engine& engine) { engine.StartResourceCenterMoveWindow(); });
}

bool CJavascriptExt::CheckForUpdates() const
{
    // False may also mean that there was no owner or that the call failed.
    return Ask(false, [&](Engine& engine) { return engine.CheckForUpdates(m_parentWindow); });
}

bool CJavascriptExt::IsXPathConditionValid(const CString& expression) const
{
    return Ask(false, [&](Engine& engine) {
        IMessageData* const messageData = engine.GetMessageData();
        // Without message data no expression can be evaluated, and the answer is false.
        return messageData && messageData->EvaluateExpression(expression);
    });
}

CString CJavascriptExt::ReplacePredefinedTokens(const CString& text) const
{
    // The failure value is the text itself, so a page shows unreplaced tokens instead of nothing.
    // The capacity is MAX_PATH, 260, and not the larger default, so a text of 260 characters or
    // more comes back unchanged.
    return Ask(text, [&](Engine& engine) { return WithTokensReplaced(&engine, text, MAX_PATH); });
}
