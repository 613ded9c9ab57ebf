#pragma once

#include "nvxvka/tokens/TokenId.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

// The names of the tokens, without their brackets and without regard to case. There is one table for the process, and
// any thread may use it at any time.
class WTokenNameTable
{
public:
    // Each engine calls one when it is made and the other when it goes. The names that plug-ins have registered are
    // forgotten with the last engine. Both answer true.
    static bool CreateInstance();
    static bool DestroyInstance();

    // Valid for as long as the library is loaded, whichever engines come and go.
    static WTokenNameTable& Instance();

    // TokenId::None for a name that is not in the table.
    TokenId LookupId(std::wstring_view name) const;

    // A name keeps its first id: a second claim is logged and refused.
    bool Register(TokenId id, std::wstring_view name);

private:
    WTokenNameTable();

    const std::map<std::wstring, TokenId> m_builtIn;

    mutable std::mutex m_mutex;
    std::map<std::wstring, TokenId> m_registered;
    int m_engines = 0;
};
