#include "tests/support/BrowserStandIn.h"

#include "tests/support/browser/Remote.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <oleauto.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test
{
namespace
{
void Require(bool holds, const std::wstring& otherwise)
{
    if (!holds)
        throw std::runtime_error(Narrow(otherwise));
}

std::wstring Quoted(const std::wstring& text)
{
    std::wstring quoted = L"'";
    for (const wchar_t character : text)
    {
        if (character == L'\\' || character == L'\'')
            quoted += L'\\';
        quoted += character;
    }
    return quoted + L"'";
}

std::vector<HWND> Controls()
{
    static constexpr WNDENUMPROC addControl = [](HWND window, LPARAM controls) -> BOOL {
        wchar_t name[64];
        if (GetClassNameW(window, name, ARRAYSIZE(name)) && std::wstring_view(name) == standin::kWindowClass)
            reinterpret_cast<std::vector<HWND>*>(controls)->push_back(window);
        return TRUE;
    };
    const WNDENUMPROC searchOwnWindow = [](HWND window, LPARAM controls) -> BOOL {
        if (DWORD process = 0; GetWindowThreadProcessId(window, &process) && process == GetCurrentProcessId())
            EnumChildWindows(window, addControl, controls);
        return TRUE;
    };
    std::vector<HWND> controls;
    EnumWindows(searchOwnWindow, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// The registry's classes are shared by all the tests that run side by side, so the class comes from a manifest.
HANDLE CreateContext()
{
    Require(Exists(BuiltFile(L"BrowserStandIn.dll")), L"the suite NEEDS BrowserStandIn");
    const std::wstring manifest = BuiltFile(L"BrowserStandIn.manifest");
    ACTCTXW description{};
    description.cbSize = sizeof description;
    description.lpSource = manifest.c_str();
    return CreateActCtxW(&description);
}
} // namespace

BrowserStandIn::BrowserStandIn() : m_context(CreateContext())
{
    Require(m_context != INVALID_HANDLE_VALUE && ActivateActCtx(m_context, &m_activation),
            L"the browser's stand-in cannot be registered");
}

BrowserStandIn::~BrowserStandIn()
{
    DeactivateActCtx(0, m_activation);
    ReleaseActCtx(m_context);
}

std::wstring Page::Run(const std::wstring& script) const
{
    standin::Evaluation evaluation{script.c_str()};
    const bool ran = SendMessageW(m_control, standin::kEvaluateMessage, m_frame, reinterpret_cast<LPARAM>(&evaluation));
    const std::wstring answer = evaluation.answer ? evaluation.answer : L"the page is gone";
    SysFreeString(evaluation.answer);
    Require(ran, script + L": " + answer);
    return answer;
}

std::wstring Page::Text(const std::wstring& id) const
{
    return Run(L"document.getElementById(" + Quoted(id) + L").innerText");
}

void Page::Click(const std::wstring& id) const { Run(L"document.getElementById(" + Quoted(id) + L").click()"); }

void Page::Follow(const std::wstring& url) const { Run(L"location.href = " + Quoted(url)); }

void Page::Settle() const
{
    Require(WaitUntil([&] { return !SendMessageW(m_control, standin::kIsBusyMessage, 0, 0); }), L"the page stays busy");
}

void Page::WaitFor(const std::wstring& condition) const
{
    Require(WaitUntil([&] { return Run(L"!!(" + condition + L")") == L"true"; }), L"never true: " + condition);
}

void Page::WaitUntilClosed() const
{
    Require(WaitUntil([&] { return !IsWindow(m_control); }), L"the page stays open");
}

Page WaitForPage(const std::wstring& addressPart)
{
    std::optional<Page> page;
    const auto find = [&] {
        for (const HWND control : Controls())
        {
            const auto part = reinterpret_cast<LPARAM>(addressPart.c_str());
            if (const LRESULT frame = SendMessageW(control, standin::kFindFrameMessage, 0, part); frame && !page)
                page.emplace(control, static_cast<int>(frame));
        }
        return page.has_value();
    };
    Require(WaitUntil(find), L"no window has loaded " + addressPart);
    return *page;
}

void DriveCall(const std::function<void()>& call, const std::function<void()>& steps)
{
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    const std::jthread user([&, caller = GetCurrentThreadId()] {
        try
        {
            steps();
        }
        catch (...)
        {
            failure = std::current_exception();
            PostThreadMessageW(caller, WM_QUIT, 0, 0);
        }
        finished = true;
    });

    call();
    while (!WaitUntil([&] { return finished.load(); }))
        continue;
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace test
