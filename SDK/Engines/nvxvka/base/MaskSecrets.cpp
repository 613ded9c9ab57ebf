// Where it is unclear how far a value runs, too much is masked rather than too little.
#include "nvxvka/base/MaskSecrets.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
using Text = std::wstring_view;

constexpr unsigned kLatin1 = 28591;
constexpr Text kBlanks = L" \t";
constexpr Text kLineEnds = L"\r\n";

struct SecretName
{
    Text name;
    Text parameterEnds; // what ends the value in "name=value"
};

// A page passes a password on as it was typed, blanks and quotes included.
constexpr SecretName kSecretNames[] = {
    {L"password", L"&\r\n"},
    {L"hash", L"&\r\n\t \"'<>"},
    {L"sessionkey", L"&\r\n\t \"'<>"},
    {L"in0", L"&\r\n\t \"'<>"}, // what the content library's asset import calls the session key
};

struct Span
{
    size_t begin;
    size_t end;
};

size_t Until(Text text, size_t at, Text characters)
{
    return std::min(text.find_first_of(characters, at), text.size());
}

size_t Past(Text text, size_t at, Text characters)
{
    return std::min(text.find_first_not_of(characters, at), text.size());
}

size_t UntilText(Text text, size_t at, Text part) { return std::min(text.find(part, at), text.size()); }

bool HasAt(Text text, size_t at, Text part) { return at <= text.size() && StartsWithNoCase(text.substr(at), part); }

bool HasOneOfAt(Text text, size_t at, Text characters)
{
    return at < text.size() && characters.find(text[at]) != Text::npos;
}

// "value", 'value' or &quot;value&quot;. A quote that is escaped, or stands inside a word, does not close it.
std::optional<Span> QuotedValue(Text text, size_t at, bool backslashEscapes)
{
    for (const Text quote : {L"\"", L"'", L"&quot;"})
    {
        if (!HasAt(text, at, quote))
            continue;

        Span value{at + quote.size(), at + quote.size()};
        for (; value.end < text.size(); ++value.end)
        {
            const size_t next = value.end + quote.size();
            if (backslashEscapes && text[value.end] == L'\\' && value.end + 1 < text.size())
                ++value.end;
            else if (HasAt(text, value.end, quote) &&
                     (next == text.size() || HasOneOfAt(text, next, L" \t\r\n&/>?,;)]}")))
                break;
        }
        return value;
    }
    return std::nullopt;
}

// name=value, name="value", name: value, "name": "value", and a form field: name="name", an empty line, the value.
std::optional<Span> AssignedValue(Text text, size_t nameEnd, const SecretName& secret)
{
    constexpr Text kEncodedEquals = L"%3D";
    if (HasAt(text, nameEnd, kEncodedEquals))
        return Span{nameEnd + kEncodedEquals.size(), Until(text, nameEnd, secret.parameterEnds)};

    const bool quotedName = HasOneOfAt(text, nameEnd, L"\"'");
    const size_t sign = Past(text, nameEnd + quotedName, kBlanks);
    if (quotedName && (HasAt(text, sign, L"\r\n\r\n") || HasAt(text, sign, L"\n\n")))
    {
        const size_t line = Past(text, sign, kLineEnds);
        return Span{line, Until(text, line, kLineEnds)};
    }
    if (!HasOneOfAt(text, sign, L"=:") || HasAt(text, sign, L"::"))
        return std::nullopt;

    const size_t start = Past(text, sign + 1, kBlanks);
    if (const auto quoted = QuotedValue(text, start, quotedName))
        return quoted;
    return Span{start, Until(text, start, text[sign] == L':' ? kLineEnds : secret.parameterEnds)};
}

// <name>value</name>, with or without a prefix and attributes.
std::optional<Span> ElementValue(Text text, size_t nameBegin, size_t nameEnd)
{
    if (!HasOneOfAt(text, nameEnd, L"> \t\r\n"))
        return std::nullopt;
    const size_t opener = text.find_last_of(L"</> \t\r\n", nameBegin);
    if (!HasAt(text, opener, L"<"))
        return std::nullopt;
    const size_t closer = Until(text, nameEnd, L"<>");
    if (!HasAt(text, closer, L">") || text[closer - 1] == L'/')
        return std::nullopt;

    const size_t begin = closer + 1;
    const bool cdata = HasAt(text, Past(text, begin, kWhiteSpace), L"<![CDATA[");
    return Span{begin, UntilText(text, cdata ? UntilText(text, begin, L"]]>") : begin, L"</")};
}

// user:password@host, which follows a scheme.
std::optional<Span> AuthorityPassword(Text text, size_t begin)
{
    const Text authority = text.substr(begin, Until(text, begin, L"/?#\"<> \t\r\n") - begin);
    const size_t colon = authority.find(L':');
    const size_t host = authority.rfind(L'@');
    if (host == Text::npos || colon > host)
        return std::nullopt;
    return Span{begin + colon + 1, begin + host};
}

// The secret that is announced at this position.
std::optional<Span> SecretAt(Text text, size_t at)
{
    constexpr Text kAfterScheme = L"://";
    if (HasAt(text, at, kAfterScheme))
        return AuthorityPassword(text, at + kAfterScheme.size());

    for (const SecretName& secret : kSecretNames)
    {
        if (!HasAt(text, at, secret.name))
            continue;
        const size_t nameEnd = at + secret.name.size();
        const auto content = ElementValue(text, at, nameEnd);
        return content ? content : AssignedValue(text, nameEnd, secret);
    }
    return std::nullopt;
}

// The search goes on inside a value, because a harmless value can pose as a secret ("password=" as a user id) and so
// reach over the start of the real one. Such searches are limited, or a hostile text could take quadratic time.
std::vector<Span> FindSecrets(Text text)
{
    constexpr int kMaxNested = 16;
    std::vector<Span> secrets;
    size_t reach = 0;
    int nested = 0;
    for (size_t at = 0; at < text.size() && nested <= kMaxNested; ++at)
    {
        const auto secret = SecretAt(text, at);
        if (!secret || secret->begin >= secret->end)
            continue;
        nested = at < reach ? nested + 1 : 0;
        reach = std::max(reach, secret->end);
        secrets.push_back(nested > kMaxNested ? Span{at, text.size()} : *secret);
    }
    std::ranges::sort(secrets, {}, &Span::begin);
    return secrets;
}

std::wstring Masked(Text text)
{
    std::wstring masked;
    size_t done = 0;
    for (const Span& secret : FindSecrets(text))
    {
        if (secret.begin > done)
            masked.append(text.substr(done, secret.begin - done)).append(L"***");
        done = std::max(done, secret.end);
    }
    return masked.append(text.substr(done));
}
} // namespace

WStringEx MaskSecrets(std::wstring_view text) { return Masked(text); }

std::string MaskSecrets(std::string_view bytes) { return Encode(Masked(Decode(bytes, kLatin1)), kLatin1); }
