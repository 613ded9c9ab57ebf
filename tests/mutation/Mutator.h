// Seeded mutations of valid inputs, for the code that reads what comes from outside: server answers, schedules,
// targeting expressions, command URLs and job documents.
//
//     test::Mutator mutator(seed, {valid, inputs}, {"<!DOCTYPE", "..\\"});
//     for (int i = 0; i < count; ++i)
//         Consume(mutator.Next());
//
// The same seed gives the same inputs, so a finding can be repeated with NVX_MUTATION_SEED and NVX_MUTATIONS.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace test
{
class Mutator
{
public:
    // Mutations of a text keep to printable characters, apart from the dictionary's words, so that most of them still
    // parse and reach what lies behind the parser.
    // Markup is a text whose changes fall, one time in two, inside an attribute's value and are escaped there, so
    // that the document stays well formed and its reader meets strange values rather than broken markup.
    enum class Kind
    {
        Bytes,
        Text,
        Markup,
    };

    Mutator(std::uint64_t seed, std::vector<std::string> corpus, std::vector<std::string> dictionary,
            Kind kind = Kind::Text);

    // A corpus item with a few changes, most often one: characters changed, inserted, erased or repeated, words of
    // the dictionary put in, pieces of another item spliced in. No result is longer than the limit.
    std::string Next();

    // A number below the bound, from the same sequence.
    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random); }

    static constexpr std::size_t kLimit = 64 * 1024;

private:
    void Mutate(std::string& input);
    void MutateValue(std::string& input);
    std::size_t Position(const std::string& input) { return Below(input.size() + 1); }
    char Character();

    std::mt19937_64 m_random;
    std::vector<std::string> m_corpus;
    std::vector<std::string> m_dictionary;
    Kind m_kind;
};

// How many inputs each target gets, and the seed: NVX_MUTATIONS and NVX_MUTATION_SEED, else the defaults, which keep
// a run short.
int MutationCount();
std::uint64_t MutationSeed();

// Bytes as UTF-8, with what is not valid replaced rather than refused.
std::wstring WidenLoosely(const std::string& bytes);
} // namespace test
