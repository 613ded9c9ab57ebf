#include "nvxvka/schedule/VKADataIter.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace
{
std::size_t RecordSize(RecordKind kind) noexcept
{
    constexpr std::size_t kSizes[] = {12, 260, 6, 12};
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kSizes) ? kSizes[index] : 0;
}
} // namespace

bool WVKADataIter::IsWellFormed(const RecordBuffer& buffer) noexcept
{
    if (buffer.size() < kLengthFieldSize)
        return false;
    std::uint32_t length = 0;
    std::memcpy(&length, buffer.data(), kLengthFieldSize);
    return length == buffer.size();
}

bool WVKADataIter::Attach(RecordBuffer buffer, RecordKind kind) noexcept
{
    m_kind = kind;
    if (!IsWellFormed(buffer))
        return false;
    m_buffer = std::move(buffer);
    Rewind();
    return true;
}

bool WVKADataIter::HasRecord() const noexcept
{
    const std::size_t size = RecordSize(m_kind);
    return size > 0 && m_cursor + size <= m_buffer.size();
}

bool WVKADataIter::Append(const void* record, RecordKind kind)
{
    if (!record || (!IsEmpty() && kind != m_kind))
        return false;

    const std::size_t end = IsEmpty() ? kLengthFieldSize : m_buffer.size();
    const auto length = static_cast<std::uint32_t>(end + RecordSize(kind));
    m_buffer.resize(length);
    m_kind = kind;
    std::memcpy(m_buffer.data(), &length, kLengthFieldSize);
    std::memcpy(m_buffer.data() + end, record, RecordSize(kind));
    return true;
}

bool WVKADataIter::ReadNext(void* record) noexcept
{
    if (!HasRecord())
        return false;
    std::memcpy(record, m_buffer.data() + m_cursor, RecordSize(m_kind));
    m_cursor += RecordSize(m_kind);
    return true;
}

void WVKADataIter::StepBack() noexcept { m_cursor -= RecordSize(m_kind); }
