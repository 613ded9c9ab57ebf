// The content library: signing in, searching, downloading with progress, and sharing a file.
#include "Engine.h"
#include "Topics.h"

#include <msxml2.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBufferTooSmall = 27;
constexpr int kPageSize = 10;
constexpr int kSketchesCategory = 12;

// Lets a unique_ptr give back a COM reference. It takes over the reference it is handed without
// adding one, and a null pointer is never released.
struct ComRelease
{
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using Held = std::unique_ptr<Interface, ComRelease>;
using Text = std::unique_ptr<wchar_t, decltype(&SysFreeString)>;

// Hears of transfers, on their own threads, and leaves all else to the engine.
class TransferSink final : public IVKACommandSink
{
public:
    // Atomic, because the transfer threads write these while the application's thread reads them.
    std::atomic<int> downloadSteps = 0;
    std::atomic<bool> downloaded = false;
    std::atomic<long> newAsset = 0;
    std::atomic<bool> failed = false;

    int OnDownloadProgress(int percent) override
    {
        ++downloadSteps;
        // Follows the latest report, so it is true only after 100. A negative percentage clears
        // it, and Note then sets the failure.
        downloaded = percent == 100;
        return Note(percent);
    }
    int OnUploadProgress(int percent, long assetId) override
    {
        newAsset = assetId;
        return Note(percent);
    }

    bool OnCommand(const wchar_t*, const wchar_t*, const wchar_t*, HWND) override { return false; }
    bool ShowMessageBox(HWND, const wchar_t*, const wchar_t*, UINT, int*) override { return false; }
    void OnMessageDisplayed(IXMLDOMNode*) override {}
    int ShowArchive(HWND) override { return 0; }
    int ShowOptInOut(HWND) override { return 0; }
    bool ShowPushMessage(const wchar_t*, PushDisplayType, int, int, bool, HWND) override { return false; }
    void CloseWindow(const wchar_t*) override {}

private:
    // A negative percentage means that the transfer failed. The flag is never cleared, so one
    // failure counts against whatever this sink hears of later.
    int Note(int percent)
    {
        if (percent < 0)
            failed = true;
        return 0;
    }
};

// The texts of the elements with this name.
std::vector<CString> TextsOf(IXMLDOMDocument* document, const wchar_t* name)
{
    std::vector<CString> texts;
    IXMLDOMNodeList* found = nullptr;
    // The temporary BSTR for the name lives until the end of this condition, which is as long as
    // the call needs it. Without a document the list stays empty.
    if (!document || FAILED(document->getElementsByTagName(Text(SysAllocString(name), SysFreeString).get(), &found)))
        return texts;

    const Held<IXMLDOMNodeList> list(found);
    // At the end of the list nextNode answers S_FALSE, which also counts as success, so the loop
    // has to compare with S_OK.
    for (IXMLDOMNode* next = nullptr; list->nextNode(&next) == S_OK;)
    {
        BSTR text = nullptr;
        // Owns the node for this one statement, so each is released before the next is fetched.
        Held<IXMLDOMNode>(next)->get_text(&text);
        texts.emplace_back(Text(text, SysFreeString).get());
    }
    return texts;
}

// The first call only measures.
bool ReadCategories(VKAIntegration::IDAM& library)
{
    size_t length = 0;
    if (library.GetCategoryTree(true, nullptr, &length) != kBufferTooSmall)
        return false;
    // One more than was measured, for a terminator: a length of 100 gives 101 characters, and the
    // second call is told 101 as well.
    std::vector<wchar_t> tree(++length);
    return library.GetCategoryTree(true, tree.data(), &length) == 0;
}

// Shows the titles, and answers the address of the first asset's file.
CString Search(Report& report, VKAIntegration::IDAM& library, const wchar_t* words)
{
    unsigned total = 0;
    IXMLDOMDocument* answer = nullptr;
    const int result = library.Search(words, 1, 0, L"", 1, kPageSize, &total, &answer);
    // Takes over the answer whatever the result was. It may be null, which TextsOf turns into an
    // empty list.
    const Held<IXMLDOMDocument> page(answer);
    // A search that fails or finds nothing passes an empty text, which the report counts as a
    // failure.
    report.Show("searching for", result == 0 && total > 0 ? words : L"");
    for (const CString& title : TextsOf(page.get(), L"title"))
        report.Show("found", title);

    const std::vector<CString> addresses = TextsOf(page.get(), L"url");
    return addresses.empty() ? CString() : addresses.front();
}
} // namespace

void ShowContentLibrary(Report& report)
{
    report.Heading("Content library");
    // Declared before the engine, so that it is destroyed after it: the engine is given this
    // address and keeps it until it is released.
    TransferSink sink;
    const Engine engine;
    VKAIntegration::IDAM* const library = engine ? engine->CreateDAM() : nullptr;
    report.Check("opening the library", library != nullptr);
    if (!library)
        return;
    engine->SetCommandSink(&sink);

    // As the button of a sign-in page would. The library notices by itself who the user is.
    engine->CreateMessageCommandHandler(L"", L"vkacmd://signinuser?username=ann&password=sesame", nullptr);
    wchar_t nickname[32] = L"";
    size_t length = ARRAYSIZE(nickname);
    library->GetUserNickname(nickname, &length);
    report.Show("nickname", nickname);
    report.Check("reading the categories", ReadCategories(*library));

    const CString address = Search(report, *library, L"harbour");
    const CString folder = GetUserDocumentsWorkingDir();
    // The transfer goes on after the call returns. The wait ends on failure too, so a broken
    // download does not use up the whole time limit, and the last test tells the two endings
    // apart.
    report.Check("downloading", library->DownloadFile(address, nullptr, folder, true) == 0 &&
                                    RunUntil([&] { return sink.downloaded || sink.failed; }) && !sink.failed);
    report.Show("progress reports", std::to_wstring(sink.downloadSteps));

    const CString sketch = folder + L"\\My lighthouse.svg";
    // The file's name is what follows the last slash: in "files/a.svg" that is at 5, and Mid(6)
    // gives "a.svg". FALSE lets the copy replace one from an earlier run.
    CopyFileW(folder + L"\\" + address.Mid(address.ReverseFind(L'/') + 1), sketch, FALSE);
    report.Check("uploading", library->UploadFile(sketch, kSketchesCategory, false) == 0);
    // Stays 0 until an upload report brings a number, and 0 is shown as a failure.
    report.Show("new asset", sink.newAsset != 0 ? std::to_wstring(sink.newAsset) : L"");
    Search(report, *library, L"lighthouse");
}
