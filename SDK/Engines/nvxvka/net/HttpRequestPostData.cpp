#include "nvxvka/net/HttpRequestPostData.h"

#include "platform/Handle.h"
#include "platform/Text.h"

#include <algorithm>

namespace
{
class HttpRequestPostCharData final : public HttpRequestPostData
{
public:
    explicit HttpRequestPostCharData(std::string text) : HttpRequestPostData(text.size()), m_text(std::move(text)) {}

private:
    bool ReadAt(uint64_t position, std::span<char> buffer) override
    {
        m_text.copy(buffer.data(), buffer.size(), position);
        return true;
    }

    std::string m_text;
};

class HttpRequestPostFileData final : public HttpRequestPostData
{
public:
    HttpRequestPostFileData(UniqueHandle file, uint64_t size) : HttpRequestPostData(size), m_file(std::move(file)) {}

private:
    bool ReadAt(uint64_t position, std::span<char> buffer) override
    {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD count = 0;
        return ReadFile(m_file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, &at) &&
               count == buffer.size();
    }

    UniqueHandle m_file;
};
} // namespace

std::unique_ptr<HttpRequestPostData> HttpRequestPostData::CreateFromString(std::string text)
{
    return text.empty() ? nullptr : std::make_unique<HttpRequestPostCharData>(std::move(text));
}

std::unique_ptr<HttpRequestPostData> HttpRequestPostData::CreateFromFile(const wchar_t* path)
{
    UniqueHandle file(CreateFileW(OrEmpty(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size))
        return nullptr;
    return std::make_unique<HttpRequestPostFileData>(std::move(file), size.QuadPart);
}

size_t HttpRequestPostData::Read(std::span<char> buffer)
{
    const size_t count = std::min<uint64_t>(buffer.size(), m_size - m_position);
    if (count == 0 || !ReadAt(m_position, buffer.first(count)))
        return 0;
    m_position += count;
    return count;
}

void HttpRequestPostData::Reset(uint64_t position) noexcept { m_position = std::min(position, m_size); }

HttpRequestPostData* HttpRequestPostData::SetNext(std::unique_ptr<HttpRequestPostData> next) noexcept
{
    m_next = std::move(next);
    return m_next.get();
}
