// A plug-in with two tokens of its own, which also answers the built-in "<BRIXCUSTID>". Its values read
// "name:context:id". Built as neither FIRST nor SECOND, it is a DLL that lacks the exports.
#include <cstdio>

#if defined(FIRST)
constexpr char kName[] = "first";
constexpr char kTokens[] = "Shared|First|Surplus";
constexpr unsigned kFirstId = 100;
#elif defined(SECOND)
constexpr char kName[] = "second";
constexpr char kTokens[] = "SHARED|Second";
constexpr unsigned kFirstId = 200;
#endif

#if defined(FIRST) || defined(SECOND)
constexpr unsigned kBrixCustId = 25;

extern "C" __declspec(dllexport) unsigned GetTokenIDs(char* names, unsigned* namesLength, unsigned* ids,
                                                      unsigned* count)
{
    if (names && ids)
    {
        std::snprintf(names, *namesLength + 1, "%s", kTokens);
        ids[0] = kFirstId;
        ids[1] = kFirstId + 1;
    }
    *namesLength = sizeof(kTokens) - 1;
    *count = 2;
    return names != nullptr;
}

extern "C" __declspec(dllexport) int GetTokenValue(const char* context, unsigned id, char* value, unsigned* length)
{
    if (id != kFirstId && id != kFirstId + 1 && id != kBrixCustId)
    {
        *length = 0; // which must not shorten the room that the next plug-in is told of
        return 0;
    }
    *length = std::snprintf(value, *length + 1, "%s:%s:%u", kName, context, id);
    return 1;
}
#endif
