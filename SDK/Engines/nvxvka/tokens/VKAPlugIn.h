#pragma once

#include "nvxvka/tokens/TokenValueProvider.h"
#include "platform/Handle.h"

#include <mutex>
#include <string>
#include <vector>

// The end of a product's chain of providers: the token plug-in DLLs that were installed with it. A plug-in exports
//
//     UINT32 GetTokenIDs(char* names, UINT32* namesLength, UINT32* ids, UINT32* count);
//     int GetTokenValue(const char* context, UINT32 id, char* value, UINT32* length);
//
// Each is called once for the sizes, which leave out the terminator, and again for the data. Names are separated by
// "|". A positive result is success.
class CVKAPlugIn : public WTokenValueProvider
{
public:
    // The plug-ins are the "DllName..." values of HKLM\<baseKey>\TokenPlugIns. The folder is put directly before each,
    // so it brings its own backslash. The context is handed to them with every question. Answers true.
    bool Init(const wchar_t* baseKey, const wchar_t* folder, const wchar_t* context);

    // Always true: a token that no plug-in gives keeps the value it came with. The first call loads the plug-ins and
    // registers their names. Any thread may call; the plug-ins are asked one question at a time.
    bool GetTokenValue(TokenId id, WStringEx& value) override;

private:
    struct Answer
    {
        std::string text;
        UINT32 length = 0;
    };

    void LoadPlugIns();
    Answer Ask(TokenId id, UINT32 room) const;

    std::recursive_mutex m_mutex; // a plug-in may call back into the engine
    std::vector<UniqueModule> m_modules;
    std::wstring m_key;
    std::wstring m_folder;
    std::wstring m_context;
    bool m_loaded = false;
};
