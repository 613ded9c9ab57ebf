#pragma once

#include "nvxvka/base/FunctionsReturn.h"

#include <atomic>

struct IVKACommandSink;

// The way from the transfers to the host's sink. The transfers share it, because one may outlive whatever started it.
// Any thread may call.
class DamProgressRelay
{
public:
    void SetSink(IVKACommandSink* sink) noexcept { m_sink = sink; }

    // No call of the sink begins after this, and those under way are waited for within a bounded time.
    void Disconnect() noexcept;

    // The sink's answer, or success when there is no sink.
    eVKA_FUNCTIONS_RETURN OnUploadProgress(int percent, long assetId) noexcept;
    eVKA_FUNCTIONS_RETURN OnDownloadProgress(int percent) noexcept;

private:
    template <typename Call>
    eVKA_FUNCTIONS_RETURN Tell(Call call) noexcept;

    std::atomic<IVKACommandSink*> m_sink = nullptr;
    std::atomic<int> m_callsUnderWay = 0;
};
