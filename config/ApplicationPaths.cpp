// The samples shortcut, add-on paths, and the 3D application that another product may have installed.
#include "config/MachineRegistry.h"
#include "config/PathCacheSlot.h"
#include "config/TextFormats.h"
#include "imports/SystemIOFS.h"
#include "NvxFolders.h"
#include "NvxResources.h"
#include "NvxSettings.h"
#include "NvxSkin.h"
#include "platform/Text.h"

#include <algorithm>

using namespace SystemIOFS;

namespace
{
constexpr wchar_t kSamplesShortcutFormat[] = L"a341ce59-6a27-4b18-b468-73644d244eaf";
constexpr std::wstring_view kAddonsKeys[] = {L"[AddonsDir]", L"[KTAppAddonsDir]", L"[PixoriaAddonsDir]"};

// Compares targets, not names, so a shortcut to the samples under another name counts too and no
// second one is added.
bool HoldsShortcutTo(const CString& folder, const CString& target)
{
    return std::ranges::any_of(Folder::GetSubFolders(folder, true), [&](const CString& entry) {
        return Path::Compare(File::GetShortcutTarget(entry), target);
    });
}

CString IfFileExists(const CString& path) { return File::Exists(path) ? path : CString(); }

// An empty answer is kept like any other, but only once there was a component key to look under.
template <PathGetter Getter>
CString From3DComponent(CString (*read)(const CString& componentKey))
{
    // The component key is built only when the slot is empty. Without a product key nothing is
    // stored, and the next call looks again.
    return g_slotOf<Getter>.Get([read]() -> std::optional<CString> {
        const CString productKey = INIGetRegistryProductKey();
        if (productKey.IsEmpty())
            return std::nullopt;
        return read(productKey + L"\\MasterComponentList\\KT.Import3D");
    });
}
} // namespace

void INIEnsureUserDocFilesExist()
{
    const CString samples = INIGetAppSamplesDir();
    if (!Folder::Exists(samples))
        return;

    const CString name = FormatSingleInsertMessage(Framework::Resources::GetString(kSamplesShortcutFormat),
                                                   GetAppSkinSettingData().GetAppUIName());
    const CString documents = GetUserDocumentsNuvixDir();
    const CString link = Path::Within(documents, name);
    // The tests run from cheap to costly, since HoldsShortcutTo has to resolve the entries one by
    // one. EnsureExists comes last, so this step makes no folder unless a shortcut is about to go
    // into it.
    if (!name.IsEmpty() && !Folder::Exists(link) && !HoldsShortcutTo(documents, samples) &&
        Folder::EnsureExists(documents))
        Folder::CreateShortcut(samples, link);
}

CString INIGetApplicationPath(CString path)
{
    // A path without one of the keys goes back untouched, its forward slashes included.
    if (std::ranges::none_of(kAddonsKeys, [&](std::wstring_view key) { return StartsWithNoCase(path, key); }))
        return path;

    path.Replace(L"/", L"\\");
    // The prefix test has made sure that there is a bracket to find. For [AddonsDir]/Tools/a.dll
    // it is at index 10, so Mid(11) passes on \Tools\a.dll.
    return Path::Within(INIGetAddonsDir(), path.Mid(path.Find(L']') + 1));
}

CString INIGet3DAppPath()
{
    return From3DComponent<INIGet3DAppPath>([](const CString& componentKey) {
        // The component key does not hold the path itself but the name of a second machine key
        // that does. If that name is missing, the second read gets an empty key path and answers
        // empty, so no test is needed in between.
        const CString applicationKey = ReadTerminatedMachineString(componentKey, L"3DAppHKLM");
        // The file is looked for when the slot is filled, not at each call.
        return IfFileExists(ReadTerminatedMachineString(applicationKey, L"ApplicationPath"));
    });
}

CString INIGet3DAppWindowName()
{
    return From3DComponent<INIGet3DAppWindowName>(
        [](const CString& componentKey) { return ReadTerminatedMachineString(componentKey, L"3DAppWindowName"); });
}

CString INIGet3DAppXvl2PdfConverter()
{
    return From3DComponent<INIGet3DAppXvl2PdfConverter>([](const CString&) {
        // Needs no component key itself, but going through From3DComponent keeps an empty answer
        // from being stored before the product key is known. Asking another getter here is allowed
        // because a slot computes outside its lock.
        CString path = Path::GetFolderName(INIGet3DAppPath());
        if (!path.IsEmpty())
            Path::Append(path, L"\\Hoops\\xvl3dpdf.exe");
        return IfFileExists(path);
    });
}
