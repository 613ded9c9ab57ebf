/*
 * Finds the user's database folder and the folders inside it, creating them as they are asked for
 * and keeping each in its own slot. A preference that is not empty replaces the usual folder below
 * the profile.
 */
#include "config/Md5.h"
#include "config/PathCacheSlot.h"
#include "imports/PrefObject.h"
#include "NvxFolders.h"

namespace
{
const CBoxPrefObject<CString> NuvixDBDirOverride(L"Databases", L"NuvixDBDirOverride", L"");
} // namespace

CString GetUserProfileNuvixDBDir()
{
    return g_slotOf<GetUserProfileNuvixDBDir>.Get([] {
        const CString usual = FolderLeaf(L"Databases").Below(GetUserProfileNuvixDir);
        const CString preferred = NuvixDBDirOverride.GetValue();
        return AsCreatedFolder(preferred.IsEmpty() ? usual : preferred);
    });
}

void SetUserProfileNuvixDBDir(const CString& folder)
{
    const std::optional<CString> created = AsCreatedFolder(folder);
    g_slotOf<GetUserProfileNuvixDBDir>.Get([&] { return created; });

    // The versioned folder is derived from the database folder, so its slot is emptied and then
    // filled at once, which also creates the folder.
    g_slotOf<GetUserProfileNuvixDBVDir>.Clear();
    GetUserProfileNuvixDBVDir();
}

CString GetUserProfileNuvixDBVDir() { return Created<GetUserProfileNuvixDBVDir>(GetUserProfileNuvixDBDir, L"V2.1"); }

CString GetUserProfileNuvixDBFillsDir()
{
    return Created<GetUserProfileNuvixDBFillsDir>(GetUserProfileNuvixDBDir, L"Fills V1.0");
}

CString GetUserProfileNuvixDBDirHash()
{
    CString digest;
    // Lower case gives one hash for paths that differ only in case. MakeLower changes the returned
    // copy, not the cached text.
    Md5HexDigest(GetUserProfileNuvixDBDir().MakeLower(), digest);
    return digest;
}
