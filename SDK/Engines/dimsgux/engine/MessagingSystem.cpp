#include "dimsgux/engine/MessagingSystem.h"

#include "dimsgux/engine/MessageData.h"
#include "interfaces/IIterativeXMLMessageSequencer.h"
#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/System.h"
#include "nvxvka/tokens/TokenNameTable.h"
#include "VKA_UI/browser/HighDPIUtil.h"

using NVXVKA::CVKAPerformanceLogger;

namespace
{
constexpr DWORD kPushThreadWaitMs = 100;
} // namespace

Owned<CMessagingSystem> CreateMessagingSystem()
{
    const std::shared_ptr<CMessagingSystem> engine(new CMessagingSystem);
    engine->m_self = engine;
    engine->m_sink.SetOwner(engine);
    return Owned<CMessagingSystem>(engine.get());
}

CMessagingSystem::CMessagingSystem()
{
    m_tokenReplacer.SetValueProvider(this);
    NVXVKA::CVKALogger::Init();
    WTokenNameTable::CreateInstance();
}

CMessagingSystem::~CMessagingSystem()
{
    m_sequencer.reset();
    m_messageData.reset();
    WTokenNameTable::DestroyInstance();
    CVKAHighDPIUtil::Uninitialize();
}

bool CMessagingSystem::Init(const wchar_t* appContext)
{
    const CVKAPerformanceLogger scope(L"MS::Init");
    if (!m_apartment)
        m_apartment = std::make_unique<ComApartment>();
    if (!m_messageData)
        m_messageData = NVXVKA::CreateMessageData();

    SetAppContext(appContext);
    return m_messageData != nullptr;
}

IVKACore* CMessagingSystem::CreateCore(const CoreInitValues& values)
{
    if (!m_messageData)
        return nullptr;

    CVKAPrivilegeCore* core = nullptr;
    Guarded([&] {
        const WInvalidParameterGuard guard;
        const CVKAPerformanceLogger scope(L"MS::CP");
        core = m_messageData->CreateVKACore(values);
        if (!core || m_core)
            return;

        core->GetUIBase()->SetMessageData(m_messageData.get());
        core->GetEngine()->SetOnlineWebServices(&m_webServices);
        core->GetEngine()->SetCommandSink(&m_sink);
        m_core = core;
    });
    return core;
}

int CMessagingSystem::RetrieveMessages()
{
    if (!m_messageData)
        return 0;

    Guarded([&] {
        const WInvalidParameterGuard guard;
        const CVKAPerformanceLogger scope(L"MD");
        m_messageData->IncrementLaunchCount();
        m_messageData->RefreshProductManifest();
        m_messageData->RefreshUserInfo();
        m_messageData->RefreshFileManifest();
        m_messageData->LoadMessageList();
        m_messageData->Retrieve(false, MessageTypeFilter::All);
    });
    return 0;
}

void CMessagingSystem::SetCommandSink(IVKACommandSink* sink) { m_sink.Connect(sink); }

void CMessagingSystem::Release() noexcept
{
    // In this order, so that the object goes first: its documents need the apartment.
    const std::unique_ptr<ComApartment> apartment = std::move(m_apartment);
    const std::shared_ptr<CMessagingSystem> self = std::move(m_self);

    // A bubble that ends enables its parent again, which is a message to this thread.
    m_openDialogs.EndAll();
    m_pushThread.RequestStop();
    DeliverSentMessagesUntil([&] { return !m_pushThread.IsRunning(); }, kPushThreadWaitMs);

    Guarded([&] {
        DestroyMessageCenterWindow();
        DestroyArchiveWindow();
        DestroyHTMLWindow();
        DestroyMessageWindow();
    });
    m_sink.Connect(nullptr);
    Guarded([&] { SaveSequencerPosition(); });
    if (m_messageData)
        m_messageData->Shutdown();
}

IMessageData* CMessagingSystem::GetMessageData() { return m_messageData.get(); }

WVKACoreMap* CMessagingSystem::Engine() const noexcept
{
    const CVKAPrivilegeCore* core = m_core;
    return core ? core->GetEngine() : nullptr;
}

WVKACoreBase* CMessagingSystem::MainCore() const noexcept { return Engine() ? Engine()->GetMainCore() : nullptr; }

IVKA_UIBase* CMessagingSystem::UIObject() const noexcept { return MainCore() ? MainCore()->GetUIBase() : nullptr; }

HMODULE CMessagingSystem::ResourceModule() const { return UIObject() ? UIObject()->GetResourceModule() : nullptr; }

CString CMessagingSystem::GetRegistryKey() const { return MainCore() ? MainCore()->RegPathName() : WStringEx(); }

bool CMessagingSystem::GetTokenValue(TokenId id, WStringEx& value)
{
    switch (id)
    {
    case TokenId::AppContext: value = GetAppContext(); return true;
    case TokenId::RuntimeEvent: value = std::to_wstring(static_cast<int>(m_runtimeEvent)); return true;
    default: return false;
    }
}

bool CMessagingSystem::ReplaceTokens(wchar_t* buffer, int* length)
{
    WVKACoreBase* core = MainCore();
    if (!buffer || !core)
        return false;
    return CopyReportingLength(core->GetTokenReplacer()->ReplaceTokens(m_tokenReplacer.ReplaceTokens(buffer)), buffer,
                               length);
}

CString CMessagingSystem::GetAppContext() { return m_messageData ? m_messageData->GetAppContext() : WStringEx(); }

// True also when the buffer was only measured.
bool CMessagingSystem::GetLanguageCode(unsigned languageId, wchar_t* buffer, size_t* length)
{
    CopyOrAskForRoom(LangIdToLanguageCode(static_cast<LANGID>(languageId)), buffer, length);
    return length != nullptr;
}

bool CMessagingSystem::IsOnline() { return m_messageData && m_messageData->IsOnline(); }

bool CMessagingSystem::GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length)
{
    return m_messageData && m_messageData->GetPolicyOption(name, buffer, length);
}

bool CMessagingSystem::SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide)
{
    return m_messageData && m_messageData->SetPolicyOption(name, value, machineWide);
}

void CMessagingSystem::TrackMessageEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type)
{
    if (m_messageData)
        m_messageData->TrackMessageEvent(messageId, source, type);
}

bool CMessagingSystem::GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type)
{
    return m_messageData && m_messageData->GetActivityTotal(messageId, source, type);
}

int CMessagingSystem::InvokeVKA_UI(unsigned kind, void* context)
{
    return Guarded(0, [&]() -> int {
        const CVKAPerformanceLogger scope(L"MS::InVKAUI");
        const WInvalidParameterGuard guard;
        return Engine() ? Engine()->InvokeVKA_UI(kind, nullptr, context) : kVkaFailure;
    });
}

int CMessagingSystem::SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode)
{
    return Engine() ? Engine()->SignInUser(userId, password, errorCode) : kVkaFailure;
}

int CMessagingSystem::VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width,
                                    HWND parent)
{
    return Engine() ? Engine()->VKAHtmlBrowse(key, url, height, width, parent) : kVkaFailure;
}

int CMessagingSystem::ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent)
{
    return Engine() ? Engine()->ShowVKADialog(key, page, modalResult, parent) : kVkaFailure;
}

int CMessagingSystem::ShowTermsOfService(const wchar_t* key)
{
    return Engine() ? Engine()->ShowTermsOfService(key) : kVkaFailure;
}

const HANDLE* CMessagingSystem::GetZIRHandle() { return Engine() ? Engine()->GetZIRHandle() : nullptr; }
