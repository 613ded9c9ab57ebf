/*
 * Computes an MD5 digest and writes it as grouped hexadecimal digits. Md5Update collects bytes in
 * a block and has Md5Transform mix each full block into the state; Md5Finish pads the rest and
 * yields the result. Padding goes through the same context, so a context serves for one digest
 * only.
 */
#include "config/Md5.h"

#include "platform/Text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace
{
static_assert(std::endian::native == std::endian::little, "words are read and written as they lie in memory");

constexpr size_t kBlockSize = 64;

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// A row for each round of 16 steps, and a column for step % 4. Step 21 takes row 1, column 1, and
// rotates by 9.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

using Md5State = std::array<uint32_t, 4>;

struct Md5Context
{
    Md5State state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::array<uint8_t, kBlockSize> block{};
    // Bytes taken so far. Its remainder by 64 is also the next free place in the block.
    uint64_t length = 0;
};

void Md5Transform(Md5State& state, const std::array<uint8_t, kBlockSize>& block)
{
    const auto words = std::bit_cast<std::array<uint32_t, 16>>(block);
    auto [a, b, c, d] = state;
    for (unsigned step = 0; step < 64; ++step)
    {
        const unsigned round = step / 16;
        const uint32_t mixed[] = {(b & c) | (~b & d), (d & b) | (~d & c), b ^ c ^ d, c ^ (b | ~d)};
        const unsigned word[] = {step, 5 * step + 1, 3 * step + 5, 7 * step};
        // The word number is reduced only here: step 20 is in round 1, 5 * 20 + 1 is 101, and 101
        // % 16 picks word 5. Sums wrap at 32 bits, as the algorithm requires.
        const uint32_t sum = a + mixed[round] + kSines[step] + words[word[round] % 16];
        // The order matters: sum has already used the old a, and c must take b before b changes.
        a = d;
        d = c;
        c = b;
        b += std::rotl(sum, kShifts[round][step % 4]);
    }
    state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

void Md5Update(Md5Context& context, const void* data, size_t size)
{
    for (size_t at = 0; at < size; ++at)
    {
        // The old length places the byte and the new one tells whether the block is full: the 64th
        // byte goes to index 63 and sets off the transform.
        context.block[context.length++ % kBlockSize] = static_cast<const uint8_t*>(data)[at];
        if (context.length % kBlockSize == 0)
            Md5Transform(context.state, context.block);
    }
}

std::array<uint8_t, 16> Md5Finish(Md5Context& context)
{
    // Taken first, because the padding below advances the length too.
    const uint64_t bits = context.length * 8;
    Md5Update(context, "\x80", 1);
    // Stops at 56, so that the 8 bytes of the bit count complete the block and set off the last
    // transform. After 4 bytes of text, the marker and 51 zeros get there; after 56 bytes, the
    // zeros run on into another block.
    while (context.length % kBlockSize != kBlockSize - sizeof bits)
        Md5Update(context, "\0", 1);
    Md5Update(context, &bits, sizeof bits);
    return std::bit_cast<std::array<uint8_t, 16>>(context.state);
}
} // namespace

void Md5HexDigest(std::wstring_view text, CString& digest)
{
    Md5Context context;
    Md5Update(context, text.data(), text.size() * sizeof(wchar_t));

    int count = 0;
    for (const uint8_t byte : Md5Finish(context))
    {
        digest += FormatText(L"%02x", byte);
        ++count;
        // Counts bytes of two digits each, so the dashes follow digits 8, 12, 16 and 20.
        if (count == 4 || count == 6 || count == 8 || count == 10)
            digest += L'-';
    }
}
