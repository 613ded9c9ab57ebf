#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// One part of a POST body, and the owner of the parts behind it. A file can so stand in the middle of a body without
// being loaded.
class HttpRequestPostData
{
public:
    // Null for an empty text, and for a file that cannot be opened.
    static std::unique_ptr<HttpRequestPostData> CreateFromString(std::string text);
    static std::unique_ptr<HttpRequestPostData> CreateFromFile(const wchar_t* path);

    virtual ~HttpRequestPostData() = default;

    uint64_t GetSize() const noexcept { return m_size; }
    bool IsAtEnd() const noexcept { return m_position == m_size; }

    // Copies the next bytes of this part and answers their number: 0 at its end, and when they cannot be read in full.
    size_t Read(std::span<char> buffer);
    void Reset(uint64_t position = 0) noexcept;

    // Answers the part that was linked, so that a chain reads from left to right.
    HttpRequestPostData* SetNext(std::unique_ptr<HttpRequestPostData> next) noexcept;
    HttpRequestPostData* GetNext() const noexcept { return m_next.get(); }

protected:
    explicit HttpRequestPostData(uint64_t size) noexcept : m_size(size) {}

private:
    // Fills the whole buffer, which lies within the part.
    virtual bool ReadAt(uint64_t position, std::span<char> buffer) = 0;

    uint64_t m_size;
    uint64_t m_position = 0;
    std::unique_ptr<HttpRequestPostData> m_next;
};
