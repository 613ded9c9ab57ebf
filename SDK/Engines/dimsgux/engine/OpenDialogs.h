#pragma once

#include "platform/Dialog.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// An engine's modal dialogs, on whatever thread they run or are about to, so that they can be ended with it.
class COpenDialogs
{
public:
    // The dialog is not kept alive by this. One that comes after EndAll is ended before it can open.
    void Add(const std::shared_ptr<Dialog>& dialog);

    // Only asks them: each ends when its thread next takes a message.
    void EndAll() noexcept;
    bool HaveEnded() const noexcept { return m_ended; }

private:
    std::mutex m_mutex;
    std::vector<std::weak_ptr<Dialog>> m_dialogs;
    std::atomic<bool> m_ended = false;
};
