// The gateway to the messaging engine.
//
//     VKAIntegration::IMessagingSystem* engine = VKAIntegration::GetMessagingInterface();
//     engine->Init(L"Paint");
//     engine->CreateCore(installFolder, dataFile, languageFolder, resourceDll, registryPath, nullptr, nullptr);
//     engine->RetrieveMessages(0, 0, nullptr);
//     ...
//     engine->Release(false);
//
// Unlike the rest of the library, this header serves a host from any x64 compiler. The order of the functions of each
// interface is a binary contract, reserved ones included, and there is no virtual destructor and no overload, because
// compilers lay those out differently.
//
// Make all calls to one engine, its core and its content library on one thread, which dispatches window messages.
// Nothing is thrown. Texts are lent for the length of a call. With a buffer comes a length, which on entry is the
// buffer's capacity in characters; a text is copied whole or not at all.
#pragma once

#include "IVKACommandSink.h"
#include "NvxExport.h"

#include <windows.h>

struct IXMLDOMDocument;
struct IXMLDOMNode;
struct IXMLDOMNodeList;

// The fields that a search by user action is restricted to.
struct DamField
{
    const wchar_t* name;
    const wchar_t* value;
};

struct DamFieldList
{
    const DamField* fields;
    size_t count;
};

namespace VKAIntegration
{
// The installed products that an engine serves. It belongs to the engine. A key names a product that was added with
// AddSecondaryCore; null or empty means the main one. Unless noted, the answer is 0 for success, 19 for a key that has
// no core, 6 for a window that the user dismissed and 0xFFFFFFFF for a failure. Reserved functions do nothing.
struct IVKACore
{
    // Adds a further product, with values as for IMessagingSystem::CreateCore. True also when the key is known already.
    virtual bool AddSecondaryCore(const wchar_t* key, const wchar_t* installFolder, const wchar_t* dataFileName,
                                  const wchar_t* languageFolder, const wchar_t* resourceModule,
                                  const wchar_t* registryPath, void* unused1, void* unused2) = 0;
    virtual unsigned Reserved1(const wchar_t* key) = 0;
    virtual unsigned Reserved2(const wchar_t* key) = 0;
    virtual unsigned Reserved3(unsigned, const wchar_t* key) = 0;
    virtual unsigned Reserved4(const wchar_t* key) = 0;
    virtual unsigned Reserved5(unsigned, const wchar_t* key) = 0;

    // Shows the licence agreement modally, until it has been accepted once.
    virtual unsigned ShowLicenseAgreement(const wchar_t* key, HWND parent) = 0;
    virtual unsigned Reserved7(unsigned, unsigned, void*, void*) = 0;

    // Tells a core of an occasion. Kind 0 without a key, and kind 2 with one, count as a launch of the product.
    virtual unsigned InvokeVKA_UI(unsigned kind, const wchar_t* key, void* context) = 0;
    virtual unsigned Reserved9(unsigned, const wchar_t* key, HWND parent) = 0;
    virtual unsigned Reserved10(const wchar_t* key, HWND parent) = 0;
    virtual unsigned Reserved11(wchar_t* buffer, int* length, const wchar_t* key) = 0;
    virtual bool Reserved12(const wchar_t* key, void*) = 0;
    virtual unsigned Reserved13(const wchar_t* key, void*) = 0;
    virtual unsigned Reserved14(wchar_t* buffer, int* length, const wchar_t* key) = 0;
    virtual unsigned Reserved15(const wchar_t* key) = 0;

    // Runs a wizard modally: kind 0 is the set-up, 9 the terms of service. Its pages choose the answer.
    virtual unsigned ShowWizard(unsigned kind, const wchar_t* key, HWND parent) = 0;

    // Replaces tokens such as "<LangCode>" in the buffer's text and answers 1. When the result does not fit, the text
    // stays, the length becomes the result's and the answer is 0.
    virtual unsigned ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* key) = 0;
    virtual unsigned Reserved18(unsigned, const wchar_t* key, void*) = 0;
    virtual unsigned Reserved19(const wchar_t* key) = 0;
    virtual unsigned Reserved20(unsigned, const wchar_t* key) = 0;

    // Sets the language of every product that was not installed with one.
    virtual unsigned SetLanguage(const wchar_t* languageCode) = 0;

    // The name under which the engine's windows and pages speak of the product.
    virtual unsigned SetProductTitle(const wchar_t* title, const wchar_t* key) = 0;

    // Counts one use of a feature. The count goes out with the next request, if the user's policy allows.
    virtual unsigned TrackFeatureUsage(const wchar_t* feature) = 0;
    virtual unsigned Reserved24(unsigned*, const wchar_t* key, void*) = 0;
    virtual unsigned Reserved25(unsigned*, void*, void*, bool) = 0;
    virtual bool Reserved26(void*, void*, void*) = 0;
    virtual unsigned Reserved27(unsigned, const wchar_t* key, void*, bool) = 0;
    virtual unsigned Reserved28(const wchar_t* key, void*, bool) = 0;
    virtual bool Reserved29() = 0;

protected:
    ~IVKACore() = default;
};

// The online content library. It belongs to the engine. Each function first opens or renews the session, and blocks
// until the service has answered. The answer is 0 for success, 21 without a connection, 22 for an invalid argument, 27
// for a buffer that is too small, -1 for a failure, or a code that stands for the service's refusal.
//
// A document is stored in a pointer of the host's, which is null or holds a reference that is then released. The host
// releases the new one.
struct IDAM
{
    // The categories as XML text: as the service has them, or merged under one root and labelled in the product's
    // language. When the text does not fit, the length becomes that of the text, without its terminator.
    //
    // Call this, with a buffer, before searching: results name only the categories that are known from it.
    virtual int GetCategoryTree(bool localised, wchar_t* buffer, size_t* length) = 0;

    // One page of the assets that match, and the number of all that do. Positions count from 1.
    virtual int Search(const wchar_t* criteria, int sortOrder, int exclude, const wchar_t* entitlementFilter, int start,
                       int count, unsigned* total, IXMLDOMDocument** result) = 0;

    // The same among the assets to which an action, such as an upload, links the signed-in user; the fields may be
    // null. The results of the last such query are kept, and one call fetches at most 1000 more, so ask for pages in
    // order.
    virtual int SearchByUserAction(int action, const wchar_t* criteria, const DamFieldList* fields, int sortOrder,
                                   const wchar_t* entitlementFilter, int start, int count, unsigned* total,
                                   IXMLDOMDocument** result) = 0;

    // Fetches a file, or several whose addresses are separated by "|", into a folder, under the name that ends the
    // address's path. The sink hears of the progress, and 100 once the file is there. An asynchronous transfer
    // answers 0 as soon as it has started.
    virtual int DownloadFile(const wchar_t* url, void* unused, const wchar_t* folder, bool async) = 0;
    virtual int DownloadFiles(const wchar_t* urls, void* unused, const wchar_t* folder, bool async) = 0;

    // All that the service knows about one asset.
    virtual int GetAssetData(const wchar_t* assetId, IXMLDOMDocument** result) = 0;

    // The name under which the signed-in user shares assets: read it, ask whether one is free, change it.
    virtual int GetUserNickname(wchar_t* buffer, size_t* length) = 0;
    virtual int CheckUserNickname(const wchar_t* nickname) = 0;
    virtual int SetUserNickname(const wchar_t* nickname) = 0;

    // Shares a file in a category. The sink hears of the progress, and with 100 percent of the new asset's id.
    virtual int UploadFile(const wchar_t* path, int categoryId, bool async) = 0;
    virtual int UnshareAsset(int assetId) = 0;

    // The names end with a null entry, and each has a value.
    virtual int SetAssetMetadata(int assetId, const wchar_t* const* names, const wchar_t* const* values) = 0;

    // Further edits of an asset. The meaning of reasons and rates is the service's.
    virtual int MoveAssetToCategory(int assetId, int fromCategoryId, int toCategoryId) = 0;
    virtual int FlagAsset(int assetId, int reason, const wchar_t* notes) = 0;
    virtual int SetAssetVisibility(int assetId, bool visible) = 0;
    virtual int SetAssetFavorite(int assetId, bool favorite) = 0;
    virtual int RateAsset(int assetId, int rate) = 0;

    // The address with the session's key, for a host that fetches it itself. The length becomes the new address's.
    virtual int AddSessionKeyToURL(const wchar_t* url, wchar_t* buffer, size_t* length) = 0;

protected:
    ~IDAM() = default;
};

// One messaging engine. Call Init, CreateCore and RetrieveMessages first, in this order, and Release last; a function
// that comes too early answers false, null or its failure.
//
// A type is a message's "type", and the empty one stands for all. The messages that apply are those whose rules hold
// for this product, user and moment. A trigger is 0 for the application's launch, 1 for its exit and 2 for any other
// occasion. Reserved functions do nothing.
struct IMessagingSystem
{
    // Enters a single-threaded COM apartment, unless the thread is in one of another kind. The context names the
    // application within its suite; a second call only changes it.
    virtual bool Init(const wchar_t* appContext) = 0;

    // Makes the core of the product whose key in HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER is the registry path, and
    // starts to test the connection. No installation folder means the executable's. The language folder, a path or the
    // name of a folder beside this library, holds the resource DLL.
    //
    // An engine keeps its first product. A later call for the same one makes the earlier result invalid; one for
    // another fails, and a call that fails answers the earlier result, or null.
    virtual IVKACore* CreateCore(const wchar_t* installFolder, const wchar_t* dataFileName,
                                 const wchar_t* languageFolder, const wchar_t* resourceModule,
                                 const wchar_t* registryPath, void* unused1, void* unused2) = 0;

    // Child windows, which belong to the engine: the archive, opened at a message if one is named; and the message
    // window, which a second call reuses. Its ids are separated by commas, and no page means the message centre.
    virtual HWND ShowMessageArchive(const RECT* area, HWND parent, const wchar_t* messageId) = 0;
    virtual HWND ShowMessageCenter(const RECT* area, HWND parent, const wchar_t* messageIds, const wchar_t* page) = 0;

    // Starts a run of the application: counts the launch and loads the cached messages. When a retrieval is due it
    // runs in the background, and its messages replace those as soon as it has succeeded. Answers 0.
    virtual unsigned RetrieveMessages(unsigned unused1, unsigned unused2, void* unused3) = 0;

    // IVKACore::InvokeVKA_UI without a key.
    virtual unsigned InvokeVKA_UI(unsigned kind, void* context) = 0;

    // The sink stays the host's, and may be null. No call to it begins after it has been replaced.
    virtual void SetCommandSink(IVKACommandSink* sink) = 0;

    // The messages of a type, and those that show themselves in one way. Filtered, they are the ones that apply, in the
    // order of display. A message that names contexts is among the first only for one of these, or when there is
    // neither context nor filter. The host releases the list, which is null or empty when nothing was found.
    virtual IXMLDOMNodeList* SelectMessageList(const wchar_t* type, bool filter, const wchar_t* context) = 0;
    virtual IXMLDOMNodeList* GetPushMessages(PushDisplayType kind, bool filter) = 0;

    // An attribute of a message's "body" or "detail" content, or of the message itself. When the text and its
    // terminator do not fit, the answer is false and the length becomes the capacity needed.
    virtual bool GetMessageContentAttribute(const wchar_t* messageId, const wchar_t* contentType,
                                            const wchar_t* attribute, wchar_t* buffer, size_t* length) = 0;
    virtual bool GetMessageAttributeById(const wchar_t* messageId, const wchar_t* attribute, wchar_t* buffer,
                                         size_t* length) = 0;
    virtual bool GetMessageAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer,
                                     size_t* length) = 0;

    // Lets the user choose, modally, what the product may send and fetch. The sink is asked first.
    virtual void ShowOptInOutDialog(HWND parent) = 0;

    // The number of messages of a type that apply in every context; unfiltered, of all that are cached.
    virtual unsigned HasMessages(const wchar_t* type, bool unfiltered) = 0;

    // The id of one of those messages; the folder of a message's body file; the path of its detail file. The length
    // becomes that of the text with its terminator, and the text is copied only when the capacity exceeds that.
    virtual bool GetMessageIdAt(const wchar_t* type, unsigned index, wchar_t* buffer, int* length, bool unfiltered) = 0;
    virtual bool GetMessageContentFolder(const wchar_t* messageId, wchar_t* buffer, int* length) = 0;
    virtual bool GetDetailLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length) = 0;

    // Asks the server now, and shows the outcome modally. True when there are updates.
    virtual bool CheckForUpdates(HWND parent) = 0;

    // Hands the jobs that wait for this occasion to the download manager. 37 when it was started, else 0; -1 too early.
    virtual int RunPendingInstalls(unsigned trigger, HWND parent) = 0;

    // An option of the communication policy, such as "communication_option" with "opt-in" or "opt-out". It is written
    // for this user, or for all.
    virtual bool GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length) = 0;
    virtual bool SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) = 0;

    // Shows the popup that is due, modally, and starts the bubble that is, on a thread of its own. The mode is 0 for
    // both, 1 for bubbles and 2 for popups. Answers 0, or -1 when neither kind goes with the mode and the trigger.
    virtual int InvokePushMessage(unsigned trigger, unsigned mode, HWND parent) = 0;
    virtual unsigned Reserved22(unsigned, void*, bool) = 0;
    virtual unsigned Reserved23(void*, void*, bool) = 0;
    virtual bool Reserved24() = 0;

    // The content library: the same object every time, valid until Release. Null before CreateCore.
    virtual IDAM* CreateDAM() = 0;

    // Shows an address, or a workflow asset by name, in a modal browser window. A size of 0 keeps the default.
    virtual unsigned VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width,
                                   HWND parent) = 0;

    // End the windows of ShowMessageArchive and ShowMessageCenter.
    virtual void DestroyArchiveWindow() = 0;
    virtual void DestroyMessageWindow() = 0;

    // Ends the engine, its windows, its core and its content library, within a few seconds whatever the servers do.
    // Call it on the thread that called Init. Afterwards the sink is not called, and the library may be unloaded.
    // While it waits for a call of the sink to return, window messages that other threads send are delivered; what
    // the host asks meanwhile fails. It may be called from the sink or from a modal window's message loop, but the
    // library must then stay loaded until the call that led there has returned, and that window stays until it is
    // closed.
    virtual void Release(bool unused) = 0;

    // Runs a "vkacmd://" address for a message, as the host's own command: it is always trusted, as a local page's
    // would be, so it may start programs, open files and run the message's job, whatever the address says. Never pass
    // it an address that a page, a message or a server supplied. False when it is no such address.
    virtual bool CreateMessageCommandHandler(const wchar_t* messageId, const wchar_t* commandUrl, HWND owner) = 0;
    virtual int Reserved31(HWND parent, bool) = 0;

    // Whether the message server could be reached. Waits up to three seconds for the test that CreateCore started.
    virtual bool IsOnline() = 0;

protected:
    ~IMessagingSystem() = default;
};

// For hosts that expect a usage tracker. It records nothing, and ignores any arguments.
struct ITracker
{
    virtual bool Reserved0() = 0;

    // Ends the object.
    virtual void Release() = 0;
    virtual bool Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;

protected:
    ~ITracker() = default;
};

// A new engine, and a new tracker, which the host releases; null when it cannot be made.
NVX_API IMessagingSystem* GetMessagingInterface();
NVX_API ITracker* GetTrackerInterface();
} // namespace VKAIntegration
