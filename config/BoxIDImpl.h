#pragma once

#include "CString.h"

#include <mutex>
#include <optional>
#include <set>

// The process's record of "AppBoxID.xml". Every text that it hands out lasts as long as it does.
class WBoxIDImpl
{
public:
    struct Identity
    {
        const wchar_t* productRegistryKey;
        const wchar_t* qvmRegistryKey;
        const wchar_t* uiSuiteTitle;
        const wchar_t* boxName;
        const wchar_t* userPathDir;
        const wchar_t* userProductDir;
        const wchar_t* userContentDir;
        const wchar_t* installedContentDir;
    };
    using Field = const wchar_t* Identity::*;

    static WBoxIDImpl& Instance();

    bool Read();
    bool IsLoaded();

    // Reads the file when need be. Null when the identity is not known.
    const wchar_t* Find(Field field);

    const wchar_t* Copyright();

private:
    std::optional<Identity> ReadIdentity(const CString& path);
    static bool ReadLanguageValue(const wchar_t* element, CString& value);
    const wchar_t* Keep(const CString& text);
    void Reset();

    // Recursive: finding the language folder asks for the identity, and a message box dispatches messages.
    std::recursive_mutex m_lock;
    std::optional<Identity> m_identity;
    const wchar_t* m_copyright = nullptr;

    // Never emptied, since one thread may still be copying a text when another resets the record.
    std::set<CString> m_texts;
};
