#include "dimsgux/engine/OpenDialogs.h"

#include <utility>

namespace
{
constexpr int kEndedByEngine = 1;
} // namespace

void COpenDialogs::Add(const std::shared_ptr<Dialog>& dialog)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_dialogs, [](const std::weak_ptr<Dialog>& each) { return each.expired(); });
    if (m_ended)
        dialog->PostEndDialog(kEndedByEngine);
    else
        m_dialogs.push_back(dialog);
}

void COpenDialogs::EndAll() noexcept
{
    std::unique_lock lock(m_mutex);
    m_ended = true;
    const auto dialogs = std::exchange(m_dialogs, {});
    lock.unlock();

    for (const std::weak_ptr<Dialog>& each : dialogs)
    {
        if (const auto dialog = each.lock())
            dialog->PostEndDialog(kEndedByEngine);
    }
}
