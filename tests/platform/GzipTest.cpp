#include "platform/Gzip.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;

namespace
{
// A block with the fixed codes; and one with codes of its own, behind a header with a file name.
const std::string kPhrase =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\xc9\x57\x48\x4a\x55\xc8\x2f\x52\xc8\xcb\x2f\x51\x28\x01\x71\x00"
    "\x9a\xb4\x46\x5a\x12\x00\x00\x00"s;
const std::string kList =
    "\x1f\x8b\x08\x08\x00\x00\x00\x00\x02\xff\x6c\x69\x73\x74\x2e\x78\x6d\x6c\x00\xed\xd0\x49\x8a\xc3\x30\x10\x05"
    "\xd0\x13\x85\x58\xb2\x3c\x81\xf1\x7d\x02\x21\x9b\xe4\xfe\x84\xa6\xad\xef\x0b\x64\xf9\xde\x46\xa2\x28\xd5\xa0"
    "\xfd\xf9\x78\x7f\x8e\xfd\x75\x0c\xfb\xfd\xf5\x77\x96\xf3\x6c\xe7\xb9\xf5\xf8\x7c\x5e\xea\x74\x5e\xc6\x1e\x69"
    "\x3d\x67\xee\x8f\xd6\x5e\xa5\x0c\xa9\x5b\x13\x6b\x2d\x35\x53\x7d\x4b\xf9\xd4\xaf\x53\x62\x6b\xcf\x1b\x6b\x4b"
    "\xf7\x4c\x9a\x1e\xad\x25\xb6\xf6\xbc\xa9\xf6\xb7\xd3\xd2\xeb\xcd\xe9\x31\x27\xb6\x24\x6f\xc9\xdb\x35\xf5\xb6"
    "\xf4\xd8\xe6\x6b\xb7\x0c\x53\x86\x4c\x58\x4a\xc6\x2e\xd7\x2e\xa5\x66\xc1\x32\x5e\x5b\xb7\xeb\x2b\xa6\xff\xff"
    "\xb9\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x3f\xb7\xdf\x9f\x8f\xf7\xe7\xf8\x02\xd7\x05\xae"
    "\x86\x07\x13\x01\x00"s;

std::string List()
{
    std::string text = "<list>";
    for (int number = 0; number < 40; ++number)
        text += "<n>" + std::to_string(number * number) + "</n>";
    return text + std::string(70'000, '-') + "</list>";
}

std::optional<std::string> Decoded(std::string_view stream, size_t pieceSize = 1000)
{
    std::string text;
    const auto source = [&] {
        const std::string_view piece = stream.substr(0, pieceSize);
        stream.remove_prefix(piece.size());
        return piece;
    };
    return Gunzip(source, [&](std::string_view piece) { text += piece; }) ? std::optional(text) : std::nullopt;
}

TEST(Gzip, DecodesEveryMemberHoweverTheStreamIsDivided)
{
    for (const size_t pieceSize : {1, 7, 1000})
        EXPECT_TRUE(Decoded(kPhrase + kList, pieceSize) == "to be or not to be" + List()) << pieceSize;
}

TEST(Gzip, RefusesAStreamThatIsCutShortOrRunsOn)
{
    for (size_t size = 1; size < kList.size(); ++size)
        EXPECT_FALSE(Decoded(kList.substr(0, size))) << size;
    EXPECT_FALSE(Decoded(kPhrase + "more"));
}

TEST(Gzip, NoFlippedBitYieldsAWrongText)
{
    for (const std::string& stream : {kPhrase, kList})
    {
        const std::string text = Decoded(stream).value();
        for (size_t bit = 0; bit < stream.size() * 8; ++bit)
        {
            std::string damaged = stream;
            damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << bit % 8));
            EXPECT_TRUE(Decoded(damaged).value_or(text) == text) << bit;
        }
    }
}
} // namespace
