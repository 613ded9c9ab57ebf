/*
 * Decompresses a gzip stream piece by piece, holding only the current input piece and a 32 KiB
 * window of output. Gunzip runs DecodeMember for each member; that reads the header, hands each
 * block to the decoder of its kind, and checks the trailer. The decoders pull bits from a
 * BitReader and push bytes into an Output, which passes them to the sink a full window at a time.
 * Broken input, at whatever depth, throws Malformed, which Gunzip turns into false.
 */
#include "platform/Gzip.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace
{
// Internal to this code: Gunzip catches it, so it can't be mixed up with what the source or the
// sink throws.
struct Malformed
{
};

void Require(bool condition)
{
    if (!condition)
        throw Malformed();
}

class BitReader
{
public:
    explicit BitReader(const ByteSource& source) : m_source(source) {}

    bool HasBytes()
    {
        // The source may reuse its buffer on the next call, so a new piece is fetched only once
        // the old one is used up.
        if (m_piece.empty())
            m_piece = m_source();
        return !m_piece.empty();
    }

    // A number of up to 32 bits, the least significant first.
    uint32_t Take(unsigned count)
    {
        // At most 31 bits are held when a byte is added, so 39 bits is the peak and the 64-bit
        // buffer can't overflow. It also keeps the shift by 32 below defined.
        for (; m_count < count; m_count += 8)
        {
            Require(HasBytes());
            m_bits |= uint64_t{static_cast<uint8_t>(m_piece.front())} << m_count;
            m_piece.remove_prefix(1);
        }
        const auto number = static_cast<uint32_t>(m_bits & ((uint64_t{1} << count) - 1));
        m_bits >>= count;
        m_count -= count;
        return number;
    }

    // The bits left over are fewer than 8 and belong to the byte read last, so this reads no new
    // byte. On a byte boundary it takes 0 bits.
    void SkipRestOfByte() { Take(m_count); }

    void SkipBytes(unsigned count)
    {
        while (count-- != 0)
            Take(8);
    }

private:
    const ByteSource& m_source;
    std::string_view m_piece;
    uint64_t m_bits = 0;
    unsigned m_count = 0; // always below 8 between calls
};

constexpr std::array<uint32_t, 256> kCrcTable = [] {
    constexpr uint32_t kPolynomial = 0xEDB88320;
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte)
    {
        uint32_t crc = byte;
        // Bits are handled lowest first, so the register shifts right. For byte 128 seven shifts
        // bring the set bit to the bottom, and the eighth leaves the polynomial itself as the
        // entry.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (crc & 1 ? kPolynomial : 0);
        table[byte] = crc;
    }
    return table;
}();

// The decoded bytes, of which the latest are kept for matches to refer back to.
class Output
{
public:
    explicit Output(const ByteSink& sink) : m_sink(sink), m_window(kWindowSize, '\0') {}

    void Put(uint8_t byte)
    {
        m_crc = kCrcTable[(m_crc ^ byte) & 0xFF] ^ (m_crc >> 8);
        // The window is a ring indexed by the total count. It goes to the sink each time it fills,
        // but its bytes stay in place for later matches until they are overwritten.
        m_window[m_size++ % kWindowSize] = static_cast<char>(byte);
        if (m_size % kWindowSize == 0)
            m_sink(m_window);
    }

    void Repeat(size_t distance, size_t length)
    {
        // A match may not reach back before the start of this member's output.
        Require(distance <= m_size);
        // One byte at a time, because a match may overlap what it produces: after "ab", distance 1
        // and length 3 add "bbb". At the greatest distance, 32768, the byte read is the one about
        // to be overwritten, so it must be read first.
        while (length-- != 0)
            Put(m_window[(m_size - distance) % kWindowSize]);
    }

    void Finish(uint32_t crc, uint32_t size)
    {
        // The checksum starts with all bits set and is inverted at the end. The size is compared
        // modulo 2^32, as the trailer has only 32 bits for it.
        Require(crc == ~m_crc && size == static_cast<uint32_t>(m_size));
        // The remainder is an empty piece when the output is a multiple of the window size, so the
        // sink must accept one.
        m_sink({m_window.data(), m_size % kWindowSize});
    }

private:
    static constexpr size_t kWindowSize = 32768;

    const ByteSink& m_sink;
    std::string m_window;
    uint64_t m_size = 0;
    uint32_t m_crc = ~0u;
};

// A canonical prefix code: the codes of one length are consecutive numbers, in the order of their symbols.
class PrefixCode
{
public:
    // The length of each symbol's code; 0 for a symbol that has none.
    explicit PrefixCode(std::span<const uint8_t> lengths)
    {
        for (unsigned symbol = 0; symbol < lengths.size(); ++symbol)
            m_symbolsOfLength.at(lengths[symbol]).push_back(symbol);
    }

    unsigned Decode(BitReader& input) const
    {
        size_t index = 0;
        // The index is the offset of the bits read so far from the first code of their length.
        // With lengths 2, 1, 2 the bits 1, 1 give index 1, less the one shorter code is 0, then 0
        // * 2 + 1 = 1, the second symbol of length 2, which is symbol 2. List 0 holds the symbols
        // without a code and is passed over.
        for (const std::vector<unsigned>& symbols : std::span(m_symbolsOfLength).subspan(1))
        {
            index = index * 2 + input.Take(1);
            if (index < symbols.size())
                return symbols[index];
            index -= symbols.size();
        }
        throw Malformed();
    }

private:
    std::array<std::vector<unsigned>, 16> m_symbolsOfLength;
};

// Lengths and distances are coded alike: the first two groups of symbols stand for themselves, and each further group
// takes one more extra bit.
size_t TakeRange(BitReader& input, unsigned symbol, unsigned groupSize)
{
    if (symbol < 2 * groupSize)
        return symbol;
    // For groups of 4, symbol 9 has 9 / 4 - 1 = 1 extra bit and gives (4 + 1) << 1 = 10 or 11, a
    // match length of 13 or 14 once the caller adds 3.
    const unsigned extraBits = symbol / groupSize - 1;
    return ((groupSize + symbol % groupSize) << extraBits) + input.Take(extraBits);
}

void DecodeSymbols(BitReader& input, Output& output, const PrefixCode& literals, const PrefixCode& distances)
{
    constexpr unsigned kEndOfBlock = 256, kLongestMatchSymbol = 285, kDistanceSymbols = 30;
    constexpr size_t kShortestMatch = 3, kLongestMatch = 258;

    for (unsigned symbol = 0; (symbol = literals.Decode(input)) != kEndOfBlock;)
    {
        if (symbol < kEndOfBlock)
        {
            output.Put(symbol);
            continue;
        }
        // The fixed code has symbols beyond the last valid length and the last valid distance; a
        // stream that uses them is refused.
        Require(symbol <= kLongestMatchSymbol);
        // The last length symbol falls outside the pattern: it takes no extra bits and means 258.
        const size_t length = symbol == kLongestMatchSymbol
                                  ? kLongestMatch
                                  : kShortestMatch + TakeRange(input, symbol - kEndOfBlock - 1, 4);
        const unsigned distanceSymbol = distances.Decode(input);
        Require(distanceSymbol < kDistanceSymbols);
        output.Repeat(1 + TakeRange(input, distanceSymbol, 2), length);
    }
}

// The three kinds of block, with the numbers of RFC 1951, 3.2.4 to 3.2.7.
void DecodeStoredBlock(BitReader& input, Output& output)
{
    input.SkipRestOfByte();
    uint32_t length = input.Take(16);
    // The length is followed by its complement, so the two differ in all 16 bits.
    Require((length ^ input.Take(16)) == 0xFFFF);
    while (length-- != 0)
        output.Put(input.Take(8));
}

void DecodeFixedBlock(BitReader& input, Output& output)
{
    // Each resize fills only the symbols it adds. Symbols that may never occur are included too,
    // since they take part in the numbering of the codes.
    std::vector<uint8_t> literals(144, 8);
    literals.resize(256, 9);
    literals.resize(280, 7);
    literals.resize(288, 8);
    DecodeSymbols(input, output, PrefixCode(literals), PrefixCode(std::vector<uint8_t>(32, 5)));
}

void DecodeDynamicBlock(BitReader& input, Output& output)
{
    constexpr uint8_t kOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    constexpr unsigned kRepeatLast = 16, kFewZeros = 17;

    const size_t literalCount = 257 + input.Take(5);
    const size_t count = literalCount + 1 + input.Take(5);
    uint8_t lengthsOfLengths[std::size(kOrder)]{};
    // Lengths that are not sent stay 0, meaning no code. The largest count, 4 + 15, is just the
    // size of kOrder.
    for (const uint8_t symbol : std::span(kOrder).first(4 + input.Take(4)))
        lengthsOfLengths[symbol] = input.Take(3);

    const PrefixCode lengthCode(lengthsOfLengths);
    std::vector<uint8_t> lengths;
    // Both tables are read as one sequence, because a run may start among the literals and go on
    // into the distances. They are split only afterwards.
    while (lengths.size() < count)
    {
        const unsigned symbol = lengthCode.Decode(input);
        if (symbol < kRepeatLast)
            lengths.push_back(symbol);
        else if (symbol == kRepeatLast)
        {
            Require(!lengths.empty());
            lengths.insert(lengths.end(), 3 + input.Take(2), lengths.back());
        }
        else
            lengths.insert(lengths.end(), symbol == kFewZeros ? 3 + input.Take(3) : 11 + input.Take(7), 0);
    }
    // A run may overshoot the announced count, which makes the block invalid.
    Require(lengths.size() == count);

    const std::span<const uint8_t> all = lengths;
    DecodeSymbols(input, output, PrefixCode(all.first(literalCount)), PrefixCode(all.subspan(literalCount)));
}

void SkipHeader(BitReader& input)
{
    constexpr uint32_t kSignatureAndMethod = 0x088B1F;
    constexpr unsigned kHasCrc = 2, kHasExtra = 4, kHasName = 8, kHasComment = 16;
    constexpr unsigned kTimeAndOriginSize = 6;

    // Numbers are read lowest byte first, so this stands for the bytes 1F 8B 08 in stream order.
    Require(input.Take(24) == kSignatureAndMethod);
    const uint32_t flags = input.Take(8);
    input.SkipBytes(kTimeAndOriginSize);
    if (flags & kHasExtra)
        input.SkipBytes(input.Take(16));
    // The optional fields come in a fixed order: extra, name, comment, checksum. Name and comment
    // each end with a zero byte, and none is read when the flag is off.
    for (const unsigned hasText : {kHasName, kHasComment})
    {
        while ((flags & hasText) && input.Take(8) != 0)
            ;
    }
    if (flags & kHasCrc)
        input.Take(16);
}

void DecodeMember(BitReader& input, const ByteSink& sink)
{
    constexpr std::array kBlockDecoders = {DecodeStoredBlock, DecodeFixedBlock, DecodeDynamicBlock};

    SkipHeader(input);
    // Each member gets a fresh Output, so its checksum and size start anew and its matches can't
    // reach into the member before.
    Output output(sink);
    for (bool last = false; !last;)
    {
        last = input.Take(1) != 0;
        const uint32_t kind = input.Take(2);
        Require(kind < kBlockDecoders.size());
        kBlockDecoders[kind](input, output);
    }
    input.SkipRestOfByte();
    // Read in a statement of its own, because the order in which function arguments are evaluated
    // is not fixed and the checksum comes before the size.
    const uint32_t crc = input.Take(32);
    output.Finish(crc, input.Take(32));
}
} // namespace

bool Gunzip(const ByteSource& source, const ByteSink& sink)
try
{
    // Members may follow one another, and their outputs are joined. Each ends on a byte boundary,
    // so no bits are pending when HasBytes looks for another. Bytes after the last member are
    // taken for a new header and give false if they are not one.
    for (BitReader input(source); input.HasBytes();)
        DecodeMember(input, sink);
    return true;
}
catch (const Malformed&)
{
    return false;
}
