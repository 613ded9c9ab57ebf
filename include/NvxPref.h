// The library's preferences. They last as long as the process, and any thread may read and set them.
//
//   "Databases/NuvixDBDirOverride"   a folder to use for GetUserProfileNuvixDBDir; empty for the usual one
#pragma once

#include "CString.h"

#include <memory>

class NVX_API CBoxPrefManager
{
public:
    // The process's one manager, which the library owns.
    static CBoxPrefManager& GetInstance();

    // Makes a key known. One that is known already keeps its value.
    void Register(const CString& key, const CString& defaultValue);

    // Changes a preference; false when nobody registered the key.
    bool SetValue(const CString& key, const CString& value);

    // A copy of the current value; empty when nobody registered the key.
    CString GetValue(const CString& key) const;

private:
    CBoxPrefManager();
    ~CBoxPrefManager();

    struct Store;
    std::unique_ptr<Store> m_store;
};
