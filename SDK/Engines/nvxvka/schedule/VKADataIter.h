#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Packed records as they are stored and sent: the length of the whole buffer in 32 bits, little-endian, and then
// records of one size, back to back. An empty vector is no buffer at all.
using RecordBuffer = std::vector<std::uint8_t>;

// What a buffer holds, which fixes the size of its records. Kinds 1 to 3 have a size but no user in this library.
enum class RecordKind
{
    None = -1,
    Schedule = 0,
};

// Owns a record buffer, builds it up and walks it.
class WVKADataIter
{
public:
    // Whether there is a length field, and it gives the buffer's real size.
    static bool IsWellFormed(const RecordBuffer& buffer) noexcept;

    // Takes the buffer and goes to its first record. One that is not well-formed is refused and the old one stays, but
    // the kind is taken either way.
    bool Attach(RecordBuffer buffer, RecordKind kind) noexcept;

    bool HasKind() const noexcept { return m_kind != RecordKind::None; }

    // Whether a whole record lies at the cursor.
    bool HasRecord() const noexcept;

    bool IsEmpty() const noexcept { return m_buffer.empty(); }

    // Copies a record to the end, starting a buffer of its kind when there is none. The cursor stays. False for a
    // null record and for a kind that is not the buffer's.
    bool Append(const void* record, RecordKind kind);

    const RecordBuffer& GetBuffer() const noexcept { return m_buffer; }

    // Copies out the record at the cursor and moves past it; false when none is left.
    bool ReadNext(void* record) noexcept;

    void Rewind() noexcept { m_cursor = kLengthFieldSize; }

protected:
    std::size_t GetCursor() const noexcept { return m_cursor; }
    void SetCursor(std::size_t cursor) noexcept { m_cursor = cursor; }

    // Makes the record that ReadNext has just answered the current one again.
    void StepBack() noexcept;

private:
    static constexpr std::size_t kLengthFieldSize = sizeof(std::uint32_t);

    RecordBuffer m_buffer;
    std::size_t m_cursor = kLengthFieldSize;
    RecordKind m_kind = RecordKind::None;
};
