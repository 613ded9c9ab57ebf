#include "nvxvka/base/FolderTrust.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"
#include "platform/FileContents.h"
#include "platform/Text.h"

#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>
#include <winternl.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace
{
constexpr wchar_t kUserFolder[] = L"Nuvix";
constexpr wchar_t kAsideMark[] = L".set-aside-";
constexpr wchar_t kGuideSection[] = L"see \"A user's own folders\" in the security guide";

constexpr NTSTATUS kNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kPathNotFound = static_cast<NTSTATUS>(0xC000003A);
constexpr NTSTATUS kNotADirectory = static_cast<NTSTATUS>(0xC0000103);
constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035);

// The rights that let a SID add to what a folder holds, change, delete or rename it, set a reparse point on the folder
// (write data or attributes), or change the folder's rights or owner.
constexpr ACCESS_MASK kWritingRights =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | FILE_WRITE_ATTRIBUTES | WRITE_DAC | WRITE_OWNER;

// What a level is opened with to be judged, and passed through to the next.
constexpr ACCESS_MASK kJudgingRights = READ_CONTROL | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

WStringEx SidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return L"an unreadable SID";
    const UniqueLocal owner(text);
    return text;
}

bool IsTrusted(PSID sid, PSID user)
{
    return EqualSid(sid, user) || IsWellKnownSid(sid, WinLocalSystemSid) ||
           IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// The SID of an entry that grants, when its kind has one where the plain kind has it.
PSID GrantedSid(ACE_HEADER& header)
{
    switch (header.AceType)
    {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: return &reinterpret_cast<ACCESS_ALLOWED_ACE*>(&header)->SidStart;
    default: return nullptr;
    }
}

// Entries that deny give nobody a right, and neither do the system's kinds for audits, alarms, labels and attributes,
// which end with the access filter. A kind that came later may grant.
bool Grants(const ACE_HEADER& header)
{
    constexpr BYTE kAccessFilterAceType = 0x15;
    switch (header.AceType)
    {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE: return true;
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE: return false;
    default: return header.AceType > kAccessFilterAceType;
    }
}

std::optional<WStringEx> WhyEntryLetsWrite(ACE_HEADER& header, PSID user)
{
    if (!Grants(header))
        return std::nullopt;
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    ACCESS_MASK mask = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(&header)->Mask;
    MapGenericMask(&mask, &mapping);
    if (!(mask & kWritingRights))
        return std::nullopt;

    const PSID sid = GrantedSid(header);
    if (!sid)
        return FormatText(L"its access list has an entry of kind %d that grants 0x%lx", int{header.AceType},
                          mask & kWritingRights);
    if (IsTrusted(sid, user) || IsWellKnownSid(sid, WinCreatorOwnerSid))
        return std::nullopt;
    const WStringEx passedDown = (header.AceFlags & INHERIT_ONLY_ACE) ? L" in what is made in it" : L"";
    return FormatText(L"its access list grants %s 0x%lx%s", SidText(sid), mask & kWritingRights, passedDown);
}

// The process's user, read once.
PSID UserSid()
{
    static const std::vector<BYTE> user = [] {
        std::vector<BYTE> information(sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE);
        UniqueHandle token;
        DWORD size = 0;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) ||
            !GetTokenInformation(token.Get(), TokenUser, information.data(), static_cast<DWORD>(information.size()),
                                 &size))
            information.clear();
        return information;
    }();
    return user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
}

// Renames the folder held into the parent held, failing when the name is taken.
NTSTATUS RenameInto(HANDLE folder, HANDLE parent, std::wstring_view name)
{
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = parent;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::ranges::copy(name, rename->FileName);
    IO_STATUS_BLOCK io{};
    return NtSetInformationFile(folder, &io, rename, static_cast<ULONG>(buffer.size()), FileRenameInformation);
}

WStringEx NewGuidText()
{
    GUID guid{};
    wchar_t text[40] = L"";
    if (FAILED(CoCreateGuid(&guid)) || !StringFromGUID2(guid, text, static_cast<int>(std::size(text))))
        return {};
    const std::wstring_view braced = text;
    return WStringEx(braced.substr(1, braced.size() - 2));
}

// One level as it was found: the handle on it, where it really lies, and what is wrong with it.
struct Judgement
{
    WStringEx finalPath;
    std::optional<WStringEx> fault;
    // Whether the handle holds the level itself, which a rename may then move; a handle that a link led through holds
    // what the link leads to.
    bool holdsTheLevel = true;
};

Judgement Judge(HANDLE folder, const WStringEx& expectedPlace, bool isRoot)
{
    Judgement judgement;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(folder, FileAttributeTagInfo, &tag, sizeof tag))
    {
        judgement.fault = FormatText(L"its attributes could not be read (%lu)", GetLastError());
        return judgement;
    }
    if (!isRoot && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        judgement.fault = FormatText(L"it is a link or another reparse point (tag 0x%lx)", tag.ReparseTag);
        return judgement;
    }

    DWORD error = ERROR_SUCCESS;
    judgement.finalPath = FinalPathOf(folder, &error);
    if (judgement.finalPath.IsEmpty())
    {
        judgement.fault = FormatText(L"where it really lies could not be told (%lu)", error);
        return judgement;
    }
    if (!isRoot && !EqualsNoCase(judgement.finalPath, expectedPlace))
    {
        judgement.fault = FormatText(L"it really lies at %s", judgement.finalPath);
        judgement.holdsTheLevel = false;
        return judgement;
    }

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    error = GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor);
    const UniqueLocal owner(descriptor);
    const PSID user = UserSid();
    if (error != ERROR_SUCCESS || !user)
        judgement.fault = FormatText(L"its rights could not be read (%lu)", user ? error : DWORD{ERROR_NO_TOKEN});
    else
        judgement.fault = WhyOthersCouldWrite(descriptor, user);
    return judgement;
}

// Walks one folder's levels. Levels are logged once in the process, whichever folder's walk meets them.
class UserFolderWalk
{
public:
    UserFolderWalk(std::set<std::wstring>& logged, WStringEx root, WStringEx target)
        : m_logged(logged), m_root(std::move(root)), m_nuvix(JoinPath(m_root, kUserFolder)), m_target(std::move(target))
    {
    }

    bool Run()
    {
        UniqueHandle parent(CreateFileW(m_root, kJudgingRights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!parent)
            return Refuse(m_root, FormatText(L"it could not be opened (%lu)", GetLastError()));
        const Judgement root = Judge(parent.Get(), {}, true);
        if (root.fault)
            return Refuse(m_root, *root.fault);

        WStringEx parentPlace = root.finalPath;
        WStringEx level = m_root;
        const std::wstring_view rest = std::wstring_view(m_target).substr(std::wstring_view(m_root).size());
        for (size_t start = 0; start < rest.size();)
        {
            const size_t end = std::min(rest.find(L'\\', start + 1), rest.size());
            const std::wstring_view name = rest.substr(start + 1, end - start - 1);
            start = end;
            if (name.empty())
                continue;
            level = JoinPath(level, name);

            UniqueHandle folder;
            const NTSTATUS status = OpenFolderBelow(parent.Get(), name, kJudgingRights, FILE_OPEN, nullptr, folder);
            // What is missing the engine makes in a folder of the user's own; a file in the way holds nothing.
            if (status == kNameNotFound || status == kPathNotFound || status == kNotADirectory)
                return true;
            if (status < 0)
                return Refuse(level, FormatText(L"it could not be opened (%lu)", RtlNtStatusToDosError(status)));

            const WStringEx expected = JoinPath(parentPlace, name);
            const Judgement judgement = Judge(folder.Get(), expected, false);
            if (!judgement.fault)
            {
                parent = std::move(folder);
                parentPlace = judgement.finalPath;
                continue;
            }
            if (!MayMoveAside(level))
                return Refuse(level, *judgement.fault);
            if (!judgement.holdsTheLevel)
                return Refuse(level, *judgement.fault + L", and it cannot be moved aside through its handle here");
            return MoveAside(parent.Get(), folder.Get(), level, name, expected, *judgement.fault);
        }
        return true;
    }

private:
    // The engine's own folders below "Nuvix" hold nothing but what it can fetch again; elsewhere in the profile only
    // the folder that it was asked about is the engine's.
    bool MayMoveAside(const WStringEx& level) const
    {
        const auto below = [](const WStringEx& path, const WStringEx& folder) {
            return IsAtOrBelow(path, folder) && !EqualsNoCase(path, folder);
        };
        return below(level, m_nuvix) ||
               (EqualsNoCase(level, m_target) && below(level, m_root) && !IsAtOrBelow(m_nuvix, level));
    }

    bool MoveAside(HANDLE parent, HANDLE folder, const WStringEx& level, std::wstring_view name,
                   const WStringEx& expected, const WStringEx& fault)
    {
        // Another process of this user may have moved it aside already; then what holds the name now is judged by the
        // next walk, and the folder is made anew below if the name is free.
        if (EqualsNoCase(FinalPathOf(folder), expected))
        {
            const WStringEx guid = NewGuidText();
            if (guid.IsEmpty())
                return Refuse(level, fault + L", and no new name could be made to move it aside");
            const WStringEx asideName = WStringEx(name) + kAsideMark + guid;
            const UniqueHandle mover(ReOpenFile(folder, DELETE | SYNCHRONIZE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
            const DWORD error =
                !mover ? GetLastError() : RtlNtStatusToDosError(RenameInto(mover.Get(), parent, asideName));
            if (error != ERROR_SUCCESS)
                return Refuse(level, FormatText(L"%s, and it could not be moved aside to %s (%lu)", fault,
                                                JoinPath(FolderOf(level), asideName), error));
            Log(LogLevel::Normal,
                L"Warning: the folder %s could have been written by others, since %s; it is moved aside to %s", level,
                fault, JoinPath(FolderOf(level), asideName));
        }

        UniqueHandle made;
        const NTSTATUS status = OpenFolderBelow(parent, name, kJudgingRights, FILE_CREATE, nullptr, made);
        if (status < 0 && status != kNameCollision)
            Log(LogLevel::Normal, L"Error: the folder %s could not be made anew (%lu)", level,
                RtlNtStatusToDosError(status));
        return true;
    }

    bool Refuse(const WStringEx& level, const WStringEx& fault)
    {
        if (m_logged.insert(WStringEx(level).MakeLower().GetString()).second)
            Log(LogLevel::Normal, L"Error: nothing of the user's is kept in the folder %s in this run, since %s (%s)",
                level, fault, kGuideSection);
        return false;
    }

    std::set<std::wstring>& m_logged;
    const WStringEx m_root;
    const WStringEx m_nuvix;
    const WStringEx m_target;
};
} // namespace

std::optional<WStringEx> WhyOthersCouldWrite(PSECURITY_DESCRIPTOR descriptor, PSID user)
{
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !owner)
        return WStringEx(L"it has no owner");
    if (!IsTrusted(owner, user))
        return FormatText(L"its owner is %s", SidText(owner));

    BOOL present = FALSE;
    ACL* list = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) || !present || !list)
        return WStringEx(L"it has no access list, which lets everybody in");
    for (DWORD index = 0; index < list->AceCount; ++index)
    {
        void* entry = nullptr;
        if (!GetAce(list, index, &entry))
            return FormatText(L"entry %lu of its access list could not be read", index);
        if (std::optional<WStringEx> fault = WhyEntryLetsWrite(*static_cast<ACE_HEADER*>(entry), user))
            return fault;
    }
    return std::nullopt;
}

bool SecureUserFolder(const CString& folder)
{
    static std::mutex mutex;
    static std::map<std::wstring, bool> judged;
    static std::set<std::wstring> logged;

    const WStringEx root = WithoutTrailingSeparators(FullPathName(GetAppDataFolder()));
    const WStringEx target = WithoutTrailingSeparators(FullPathName(folder));
    if (root.IsEmpty() || target.IsEmpty() || !IsAtOrBelow(target, root))
        return false;

    const std::scoped_lock lock(mutex);
    const auto [found, isNew] = judged.try_emplace(WStringEx(target).MakeLower().GetString(), false);
    if (isNew)
        found->second = UserFolderWalk(logged, root, target).Run();
    return found->second;
}
