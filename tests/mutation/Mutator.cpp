#include "tests/mutation/Mutator.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace test
{
namespace
{
constexpr int kDefaultCount = 150;
constexpr std::uint64_t kDefaultSeed = 20261229;
constexpr int kMostChanges = 4;
constexpr std::size_t kLongestPiece = 64;

long long Variable(const char* name, long long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoll(value, nullptr, 10) : fallback;
}
} // namespace

Mutator::Mutator(std::uint64_t seed, std::vector<std::string> corpus, std::vector<std::string> dictionary, Kind kind)
    : m_random(seed), m_corpus(std::move(corpus)), m_dictionary(std::move(dictionary)), m_kind(kind)
{
}

std::string Mutator::Next()
{
    std::string input = m_corpus[Below(m_corpus.size())];
    // One change in two inputs, two in a quarter, and so on.
    std::size_t changes = 1;
    while (changes < kMostChanges && Below(2) == 0)
        ++changes;
    for (; changes > 0; --changes)
    {
        if (m_kind == Kind::Markup && Below(2) == 0)
            MutateValue(input);
        else
            Mutate(input);
    }
    if (input.size() > kLimit)
        input.resize(kLimit);
    return input;
}

void Mutator::Mutate(std::string& input)
{
    const auto piece = [&] {
        const std::size_t start = Position(input);
        return std::pair(start, std::min(input.size() - start, 1 + Below(kLongestPiece)));
    };
    switch (Below(8))
    {
    case 0: // change a character
        if (!input.empty())
            input[Below(input.size())] = Character();
        break;
    case 1: // insert one
        input.insert(Position(input), 1, Character());
        break;
    case 2: { // erase
        const auto [start, length] = piece();
        input.erase(start, length);
        break;
    }
    case 3: { // repeat a piece, up to a few hundred times, for nesting and for length
        const auto [start, length] = piece();
        const std::string repeated = input.substr(start, length);
        const std::size_t times = Below(4) == 0 ? Below(400) : 1 + Below(3);
        for (std::size_t time = 0; time < times && input.size() < kLimit; ++time)
            input.insert(start, repeated);
        break;
    }
    case 4:
    case 5: // a word that means something to a reader
        if (!m_dictionary.empty())
            input.insert(Position(input), m_dictionary[Below(m_dictionary.size())]);
        break;
    case 6: { // a word in place of a piece
        const auto [start, length] = piece();
        if (!m_dictionary.empty())
            input.replace(start, length, m_dictionary[Below(m_dictionary.size())]);
        break;
    }
    default: { // a piece of another input
        const std::string& other = m_corpus[Below(m_corpus.size())];
        const std::size_t from = Below(other.size() + 1);
        input.insert(Position(input), other.substr(from, Below(4 * kLongestPiece)));
        break;
    }
    }
}

void Mutator::MutateValue(std::string& input)
{
    const std::size_t open = input.find("=\"", Position(input));
    const std::size_t start = open == std::string::npos ? open : open + 2;
    const std::size_t end = input.find('"', start);
    if (end == std::string::npos)
        return;

    std::string value;
    switch (Below(4))
    {
    case 0: // a word
        if (!m_dictionary.empty())
            value = m_dictionary[Below(m_dictionary.size())];
        break;
    case 1: // a number at or past the bounds
        value = std::to_string(static_cast<long long>(Below(4)) - 1) + std::string(Below(3) * 9, '9');
        break;
    case 2: // the value with a change
        value = input.substr(start, end - start);
        if (!value.empty())
            value[Below(value.size())] = Character();
        break;
    default: // nothing
        break;
    }

    std::string escaped;
    for (const char c : value)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    input.replace(start, end - start, escaped);
}

char Mutator::Character()
{
    static constexpr char kPunctuation[] = "<>&;'\"=/\\%?:.-_ ()[]@*|!#x0129";
    if (m_kind == Kind::Bytes)
        return static_cast<char>(Below(256));
    return Below(2) == 0 ? kPunctuation[Below(sizeof kPunctuation - 1)] : static_cast<char>(' ' + Below(95));
}

int MutationCount() { return static_cast<int>(Variable("NVX_MUTATIONS", kDefaultCount)); }

std::uint64_t MutationSeed() { return static_cast<std::uint64_t>(Variable("NVX_MUTATION_SEED", kDefaultSeed)); }

std::wstring WidenLoosely(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}
} // namespace test
