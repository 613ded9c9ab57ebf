#include "config/BoxIDImpl.h"

#include "config/Registration.h"
#include "imports/NvxXml.h"
#include "imports/SystemIOFS.h"
#include "NvxFolders.h"
#include "platform/Text.h"

using namespace SystemIOFS;

namespace
{
constexpr wchar_t kFileName[] = L"AppBoxID.xml";
constexpr wchar_t kMakerKey[] = L"SOFTWARE\\Nuvix\\";

using Identity = WBoxIDImpl::Identity;

// ReadIdentity requires every element listed here. Their order is free, since the keys are joined
// only after the loop.
constexpr struct
{
    const wchar_t* name;
    WBoxIDImpl::Field field;
} kElements[] = {
    {L"ApplicationRegKey", &Identity::productRegistryKey},
    {L"QVMRegKey", &Identity::qvmRegistryKey},
    {L"UISuiteTitle", &Identity::uiSuiteTitle},
    {L"BoxName", &Identity::boxName},
    {L"UserPathDir", &Identity::userPathDir},
    {L"UserProductDir", &Identity::userProductDir},
    {L"UserContentDir", &Identity::userContentDir},
    {L"InstalledContentDir", &Identity::installedContentDir},
};

CString IdentityFile(const CString& applicationFolder)
{
    // The first step up removes the file name and the second its folder:
    // C:\Suite\Programs64\app.exe leads to C:\Suite.
    CString root = Path::Combine(Path::GetProcessFileName(nullptr), L"../..");
    Path::Canonicalize(root);
    const CString own = Path::Combine(Path::Combine(root, applicationFolder), kFileName);
    // The application's own file wins over the shared one. The shared path is returned unchecked,
    // so if that is missing too, loading fails and complains.
    return File::Exists(own) ? own : Path::Combine(Path::Combine(root, L"Data"), kFileName);
}

bool LoadOrComplain(WXmlDoc& document, const CString& path, const wchar_t* complaint)
{
    if (document.Load(path))
        return true;
    MessageBoxW(nullptr, complaint, nullptr, MB_OK);
    return false;
}

bool ReadElement(const WXmlDoc& document, const wchar_t* name, CString& text)
{
    WXmlNode node;
    // A missing element is a failure, but one that is present and empty is not.
    if (!document.GetRootNode().GetNode(WXPath(name), node))
        return false;
    text = node.Value().GetString();
    return true;
}
} // namespace

WBoxIDImpl& WBoxIDImpl::Instance()
{
    static WBoxIDImpl record;
    return record;
}

bool WBoxIDImpl::Read()
{
    const std::lock_guard lock(m_lock);
    if (m_identity)
        return true;

    try
    {
        const std::optional<CString> applicationFolder = ApplicationFolderName();
        if (!applicationFolder)
            return false;
        m_identity = ReadIdentity(IdentityFile(*applicationFolder));
    }
    catch (...)
    {
        // An exception from the path or XML calls ends up like a file that could not be read.
        m_identity.reset();
    }
    if (!m_identity)
        Reset();
    return m_identity.has_value();
}

bool WBoxIDImpl::IsLoaded()
{
    const std::lock_guard lock(m_lock);
    return m_identity.has_value();
}

const wchar_t* WBoxIDImpl::Find(Field field)
{
    const std::lock_guard lock(m_lock);
    // The lock is held across both steps, or another thread could reset the identity between Read
    // and the access.
    return Read() ? *m_identity.*field : nullptr;
}

const wchar_t* WBoxIDImpl::Copyright()
{
    const std::lock_guard lock(m_lock);
    if (m_copyright)
        return m_copyright;

    // On failure the identity goes too, and the next Find reads its file again.
    if (CString text; ReadLanguageValue(L"CompanyCopyrightInfo", text))
        m_copyright = Keep(text);
    else
        Reset();
    return OrEmpty(m_copyright);
}

std::optional<Identity> WBoxIDImpl::ReadIdentity(const CString& path)
{
    WXmlDoc document(false);
    if (!LoadOrComplain(document, path, L"Failed to load the AppBoxID.xml file."))
        return std::nullopt;

    Identity identity{};
    for (const auto& [name, field] : kElements)
    {
        CString text;
        // One missing element discards the whole identity, so no field of a loaded one is null.
        if (!ReadElement(document, name, text))
            return std::nullopt;
        identity.*field = Keep(text);
    }

    // The file names each key relative to the one above it.
    identity.productRegistryKey = Keep(CString(kMakerKey) + identity.productRegistryKey);
    // Must follow the line above, because it builds on the finished product key. With A and B in
    // the file, the product key becomes kMakerKey plus A, and this one adds \B to that.
    identity.qvmRegistryKey = Keep(CString(identity.productRegistryKey) + L'\\' + identity.qvmRegistryKey);
    return identity;
}

bool WBoxIDImpl::ReadLanguageValue(const wchar_t* element, CString& value)
{
    try
    {
        const CString path = Path::Within(INIGetLangRelDataDir(), kFileName);
        if (!File::Exists(path))
            return false;

        WXmlDoc document(false);
        return LoadOrComplain(document, path, L"Failed to load the Language AppBoxID.xml file.") &&
               ReadElement(document, element, value);
    }
    catch (...)
    {
        return false;
    }
}

// A set never moves its elements, so the pointer stays good as more texts arrive. An equal text
// gives back the one already there.
const wchar_t* WBoxIDImpl::Keep(const CString& text) { return m_texts.insert(text).first->GetString(); }

void WBoxIDImpl::Reset()
{
    m_identity.reset();
    m_copyright = nullptr;
}
