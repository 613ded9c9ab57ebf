// A real engine on a product that has the example's pages, and a window of the host to show them in.
#pragma once

#include "tests/support/HostWindow.h"
#include "tests/VKA_UI/wizard/DialogFixture.h"

#include <filesystem>

namespace test
{
class WindowFixture : public DialogFixture
{
protected:
    using Lines = RecordingSink::Lines;

    static constexpr RECT kArea{0, 0, 400, 250};

    WindowFixture()
    {
        std::filesystem::copy(SourceFile(L"examples\\product\\Languages\\EN\\VKAUI"),
                              m_product.LanguageFolder() + L"VKAUI");
    }

    // A message with a title, and a page with the link "more". The lower its id, the earlier it is shown.
    static Message News(int id)
    {
        const std::string name = std::to_string(id);
        return Message(name)
            .With("title", "News " + name)
            .With("priority", std::to_string(50 - id))
            .Body("<html><body><a id='more' href='vkacmd://FullBrowse?url=https://news.example/" + name +
                  "'>More</a></body></html>");
    }

    Engine& Start(const Messages& cached)
    {
        WriteMessages(m_product.UserCache(2) + L"Messages", cached);
        return Running();
    }

    static std::wstring Query(const Page& page) { return page.Run(L"location.search"); }
    static bool IsTopmost(HWND window) { return GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST; }

    static RECT Bounds(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    const HWND m_parent = MakeWindow();
};
} // namespace test
