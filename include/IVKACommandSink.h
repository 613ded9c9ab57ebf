// The host's side of the messaging engine.
#pragma once

#include <windows.h>

struct IXMLDOMNode;

// How a message shows itself without being asked for: the values of its "pushdisplaytype" attribute.
enum class PushDisplayType : unsigned
{
    None = 0,
    Bubble = 1,
    Popup = 2,
    Custom = 3
};

// A host implements this and hands it to IMessagingSystem::SetCommandSink, in order to hear of what the user does and
// to show things its own way. The host owns the object, and keeps it alive until it has released the engine.
//
// Calls come on the thread of the window concerned, which is the host's UI thread except for a bubble's, unless noted.
// Texts and nodes are lent for the length of the call. No function may throw.
//
// The order of the functions is a binary contract. There is no virtual destructor and no overload, because compilers
// lay those out differently.
struct IVKACommandSink
{
    // A page is about to run a "vkacmd://" command. The parameters are the unparsed text after the "?"; the message id
    // is empty on a page that shows no message. True means that the host has handled it and the page does nothing.
    virtual bool OnCommand(const wchar_t* command, const wchar_t* parameters, const wchar_t* messageId, HWND owner) = 0;

    // The engine is about to show a message box; the type is MessageBox's. True means that the host has shown it, and
    // has stored the pressed button (IDOK, IDYES, ...) in the result.
    virtual bool ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type, int* result) = 0;

    // A content-library transfer has reached a percentage, or has failed (-1). Called on the thread that carries the
    // transfer, which is a worker's for an asynchronous one. Any answer but 0 stops an upload; a download goes
    // on. The asset id is 0 until an upload's last call, which has 100 and the id of the new asset.
    virtual int OnUploadProgress(int percent, long assetId) = 0;
    virtual int OnDownloadProgress(int percent) = 0;

    // Holds its place, and is never called.
    virtual void Reserved4() {}

    // A page has shown this message to the user.
    virtual void OnMessageDisplayed(IXMLDOMNode* message) = 0;

    // The engine is about to show the message archive, or the communication options. Anything but 0 means that the
    // host has shown its own.
    virtual int ShowArchive(HWND parent) = 0;
    virtual int ShowOptInOut(HWND parent) = 0;

    // The engine is about to show a bubble or a popup of this size in pixels, with or without the choice not to see
    // the message again. True means that the host has shown it.
    virtual bool ShowPushMessage(const wchar_t* messageId, PushDisplayType kind, int width, int height,
                                 bool offerDoNotShow, HWND parent) = 0;

    // A page asks the host to close the window in which it has placed a message window. The text is the page's own.
    virtual void CloseWindow(const wchar_t* code) = 0;

protected:
    ~IVKACommandSink() = default;
};
