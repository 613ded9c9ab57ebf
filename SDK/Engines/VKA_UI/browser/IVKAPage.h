// What a dialog knows of the page object that gives it its URL and runs its commands.
#pragma once

#include "CString.h"

struct IVKACommandSink;
struct IWebBrowser2;
struct VkaCommand;

// A navigation that has not begun yet.
struct BrowserNavigation
{
    IWebBrowser2* frame = nullptr; // the frame to be navigated; null for the close box's "vkacmd://cancel"
    CString url;
    CString frameUrl; // what that frame shows now; empty when it reports nothing

    // Whether the navigation can only have come from a file on this computer. Decide on this, never on frameUrl:
    // the browser names the frame that is navigated, not the one that asked, and a web page in a frame can navigate
    // the local page around it.
    bool fromLocalFile = false;
};

// A document that has arrived in the main window or in a frame.
struct BrowserDocument
{
    IWebBrowser2* frame = nullptr;
    CString url;
};

struct IVKAHTMLBrowserEventSink
{
    // True cancels the navigation.
    virtual bool OnBeforeNavigate(const BrowserNavigation& navigation) = 0;
    virtual void OnNavigateComplete(const BrowserDocument& /*document*/) {}
    virtual void OnDocumentComplete(const BrowserDocument& /*document*/) {}

    // No event follows, but a command may still be running.
    virtual void OnWindowDestroyed() noexcept {}

protected:
    ~IVKAHTMLBrowserEventSink() = default;
};

struct IVKAPage : IVKAHTMLBrowserEventSink
{
    // Deletes a page that was made on the heap.
    void Release() noexcept { delete this; }

    // Stores the host's sink, which may be null, and answers this page.
    virtual IVKAPage* SetCommandSink(IVKACommandSink* sink) = 0;

    // Answers whether the command was handled. The frame may be null.
    virtual bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) = 0;

    // False, with the buffer untouched, when the URL and its terminator do not fit.
    virtual bool GetURL(wchar_t* buffer, int size) const = 0;

    // A null text is ignored.
    virtual void SetURL(const wchar_t* url) = 0;

    // The result of the last command, -1 before the first.
    virtual int GetResult() const = 0;

    virtual ~IVKAPage() = default;
};
