// The gateway: the engine as a host holds it.
#include "VKAIntegration.h"

#include "dimsgux/engine/HostCall.h"
#include "dimsgux/engine/MessagingSystem.h"
#include "dimsgux/engine/RealDAM.h"
#include "dimsgux/engine/RealVKACore.h"
#include "nvxvka/base/Guarded.h"

namespace VKAIntegration
{
namespace
{
// Owns the wrappers that have been handed to the host.
class BaseMessagingSystem : public IMessagingSystem
{
protected:
    std::unique_ptr<RealVKACore> m_coreWrapper;
    std::unique_ptr<RealDAM> m_damWrapper;
};

class RealMessagingSystem final : public BaseMessagingSystem
{
public:
    bool Init(const wchar_t* appContext) override { return Ask(false, &Engine::Init, appContext); }

    IVKACore* CreateCore(const wchar_t* installFolder, const wchar_t* dataFileName, const wchar_t* languageFolder,
                         const wchar_t* resourceModule, const wchar_t* registryPath, void*, void*) override
    {
        Guarded([&] {
            const CoreInitValues values{installFolder, dataFileName, languageFolder, resourceModule, registryPath};
            if (::IVKACore* core = m_engine ? m_engine->CreateCore(values) : nullptr)
                m_coreWrapper = std::make_unique<RealVKACore>(*m_engine, *core);
        });
        return m_coreWrapper.get();
    }

    IDAM* CreateDAM() override
    {
        Guarded([&] {
            if (Owned<::IDAM> dam{m_damWrapper ? nullptr : Ask(nullptr, &Engine::CreateDAM)})
                m_damWrapper = std::make_unique<RealDAM>(std::move(dam));
        });
        return m_damWrapper.get();
    }

    void Release(bool) override
    {
        // Ending windows, and waiting for the sink, runs code of the host's. What that still asks gets its failure.
        Owned<Engine> engine = std::move(m_engine);
        if (!engine)
            return;

        // The content library goes first: its documents need the engine's apartment.
        m_damWrapper.reset();
        engine.reset();
        delete this;
    }

    unsigned RetrieveMessages(unsigned, unsigned, void*) override { return Ask(0, &Engine::RetrieveMessages); }
    unsigned InvokeVKA_UI(unsigned kind, void* context) override
    {
        return Ask(0, &Engine::InvokeVKA_UI, kind, context);
    }
    void SetCommandSink(IVKACommandSink* sink) override { Tell(&Engine::SetCommandSink, sink); }
    bool IsOnline() override { return Ask(false, &Engine::IsOnline); }
    bool GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length) override
    {
        return Ask(false, &Engine::GetPolicyOption, name, buffer, length);
    }
    bool SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) override
    {
        return Ask(false, &Engine::SetPolicyOption, name, value, machineWide);
    }

    IXMLDOMNodeList* SelectMessageList(const wchar_t* type, bool filter, const wchar_t* context) override
    {
        return Ask(nullptr, &Engine::SelectMessageList, type, filter, context).Detach();
    }
    IXMLDOMNodeList* GetPushMessages(PushDisplayType kind, bool filter) override
    {
        return Ask(nullptr, &Engine::GetPushMessages, kind, filter).Detach();
    }
    unsigned HasMessages(const wchar_t* type, bool unfiltered) override
    {
        return Ask(0, &Engine::HasMessages, type, unfiltered);
    }
    bool GetMessageIdAt(const wchar_t* type, unsigned index, wchar_t* buffer, int* length, bool unfiltered) override
    {
        return Ask(false, &Engine::GetMessageIdAt, type, index, buffer, length, unfiltered);
    }
    bool GetMessageContentAttribute(const wchar_t* messageId, const wchar_t* contentType, const wchar_t* attribute,
                                    wchar_t* buffer, size_t* length) override
    {
        return Ask(false, &Engine::GetMessageContentAttribute, messageId, contentType, attribute, buffer, length);
    }
    bool GetMessageAttributeById(const wchar_t* messageId, const wchar_t* attribute, wchar_t* buffer,
                                 size_t* length) override
    {
        return Ask(false, &Engine::GetMessageAttributeById, messageId, attribute, buffer, length);
    }
    bool GetMessageAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer, size_t* length) override
    {
        return Ask(false, &Engine::GetMessageAttribute, message, attribute, buffer, length);
    }
    bool GetMessageContentFolder(const wchar_t* messageId, wchar_t* buffer, int* length) override
    {
        return Ask(false, &Engine::GetMessageContentFolder, messageId, buffer, length);
    }
    bool GetDetailLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length) override
    {
        return Ask(false, &Engine::GetDetailLocalPath, messageId, buffer, length);
    }

    HWND ShowMessageArchive(const RECT* area, HWND parent, const wchar_t* messageId) override
    {
        return Ask(nullptr, &Engine::ShowMessageArchive, area, parent, messageId);
    }
    HWND ShowMessageCenter(const RECT* area, HWND parent, const wchar_t* messageIds, const wchar_t* page) override
    {
        return Ask(nullptr, &Engine::ShowMessageCenter, area, parent, messageIds, page);
    }
    void DestroyArchiveWindow() override { Tell(&Engine::DestroyArchiveWindow); }
    void DestroyMessageWindow() override { Tell(&Engine::DestroyMessageWindow); }
    void ShowOptInOutDialog(HWND parent) override { Tell(&Engine::ShowOptInOutDialog, parent); }
    int InvokePushMessage(unsigned trigger, unsigned mode, HWND parent) override
    {
        return Ask(kVkaFailure, &Engine::InvokePushMessage, trigger, mode, parent);
    }
    unsigned VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width,
                           HWND parent) override
    {
        return Ask(kVkaFailure, &Engine::VKAHtmlBrowse, key, url, height, width, parent);
    }
    bool CreateMessageCommandHandler(const wchar_t* messageId, const wchar_t* commandUrl, HWND owner) override
    {
        return Ask(false, &Engine::CreateMessageCommandHandler, messageId, commandUrl, owner);
    }

    bool CheckForUpdates(HWND parent) override { return Ask(false, &Engine::CheckForUpdates, parent); }
    int RunPendingInstalls(unsigned trigger, HWND parent) override
    {
        return Ask(0, &Engine::RunPendingInstalls, trigger, parent);
    }

    unsigned Reserved22(unsigned, void*, bool) override { return Ask(kVkaFailure, &Engine::Reserved44); }
    unsigned Reserved23(void*, void*, bool) override { return Ask(kVkaFailure, &Engine::Reserved46); }
    bool Reserved24() override { return Ask(false, &Engine::Reserved47); }
    int Reserved31(HWND, bool) override { return Ask(kVkaFailure, &Engine::Reserved65); }

private:
    using Engine = CMessagingSystem;

    // No exception reaches the host. This wrapper may be gone by the time that the operation returns.
    template <typename Result, typename Class, typename... Parameters, typename... Arguments>
    Result Ask(std::type_identity_t<Result> failure, Result (Class::*operation)(Parameters...), Arguments... arguments)
    {
        if (!m_engine)
            return failure;
        const HostCall call(*m_engine);
        return Guarded(std::move(failure), [&] { return (*m_engine.*operation)(arguments...); });
    }

    template <typename... Parameters, typename... Arguments>
    void Tell(void (Engine::*operation)(Parameters...), Arguments... arguments)
    {
        if (!m_engine)
            return;
        const HostCall call(*m_engine);
        Guarded([&] { (*m_engine.*operation)(arguments...); });
    }

    Owned<Engine> m_engine = CreateMessagingSystem(); // null from the start of Release
};

class CleanTracker final : public ITracker
{
public:
    bool Reserved0() override { return true; }
    void Release() override { delete this; }
    bool Reserved2() override { return true; }
    void Reserved3() override {}
    void Reserved4() override {}
};
} // namespace

IMessagingSystem* GetMessagingInterface()
{
    return Guarded(nullptr, []() -> IMessagingSystem* { return new RealMessagingSystem; });
}

ITracker* GetTrackerInterface() { return new (std::nothrow) CleanTracker; }
} // namespace VKAIntegration
