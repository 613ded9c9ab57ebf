#include "nvxvka/base/FolderTrust.h"
#include "nvxvka/base/Logger.h"

#include "tests/support/EngineLog.h"
#include "tests/support/FolderRights.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <filesystem>

using test::Path;

namespace
{
constexpr wchar_t kUser[] = L"S-1-5-21-1-2-3-1001";

struct Descriptor
{
    explicit Descriptor(const std::wstring& sddl)
    {
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            throw std::runtime_error("no descriptor from " + test::Narrow(sddl));
    }
    ~Descriptor() { LocalFree(descriptor); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    PSECURITY_DESCRIPTOR descriptor = nullptr;
};

// What the log has gained while the function ran.
template <typename Function>
std::string LoggedBy(Function function)
{
    NVXVKA::CVKALogger::Init();
    const std::string before = test::EngineLog();
    function();
    return test::EngineLog().substr(before.size());
}

// The folders beside the named one whose names begin with its name and the mark of one set aside.
std::vector<std::filesystem::path> SetAside(const std::wstring& folder)
{
    const std::filesystem::path path(folder);
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    {
        if (entry.path().filename().wstring().starts_with(path.filename().wstring() + L".set-aside-"))
            found.push_back(entry.path());
    }
    return found;
}
} // namespace

TEST(FolderTrust, OnlyTheUserTheSystemAndTheAdministratorsMayWrite)
{
    PSID user = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(kUser, &user));
    const std::wstring own = L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + std::wstring(kUser) + L")";
    const struct
    {
        std::wstring owner;
        std::wstring dacl;
        bool others;
    } cases[] = {
        {kUser, own, false},
        {L"SY", own, false},
        {L"BA", own, false},
        {L"S-1-5-21-1-2-3-1002", own, true},
        {L"BU", own, true},
        {L"", own, true},
        {kUser, L"", true},
        {kUser, L"D:", false},
        {kUser, own + L"(A;OICI;0x1200a9;;;WD)", false},
        {kUser, own + L"(A;OICI;FA;;;WD)", true},
        {kUser, own + L"(A;;GA;;;WD)", true},
        {kUser, own + L"(A;;GW;;;BU)", true},
        {kUser, own + L"(A;;0x2;;;S-1-5-21-1-2-3-1002)", true},   // add a file
        {kUser, own + L"(A;;0x4;;;S-1-5-21-1-2-3-1002)", true},   // add a folder
        {kUser, own + L"(A;;0x40;;;S-1-5-21-1-2-3-1002)", true},  // delete a child
        {kUser, own + L"(A;;0x100;;;S-1-5-21-1-2-3-1002)", true}, // write attributes
        {kUser, own + L"(A;;WD;;;S-1-5-21-1-2-3-1002)", true},
        {kUser, own + L"(A;;WO;;;S-1-5-21-1-2-3-1002)", true},
        // Deleting or moving the folder itself puts nothing in its place: that needs a right in the folder above.
        {kUser, own + L"(A;;SD;;;S-1-5-21-1-2-3-1002)", false},
        {kUser, L"D:(D;OICI;FA;;;WD)" + own.substr(2) + L"(A;OICI;FA;;;WD)", true},
        {kUser, L"D:(D;OICI;FA;;;WD)" + own.substr(2), false},
        {kUser, own + L"(A;OICIIO;FA;;;CO)", false},
        {kUser, own + L"(A;OICIIO;FA;;;WD)", true},
        {kUser, own + L"(A;OIIO;0x2;;;BU)", true},
        {kUser, own + L"(A;OICIIO;FA;;;CG)", true},
    };
    for (const auto& c : cases)
    {
        const std::wstring sddl = (c.owner.empty() ? L"" : L"O:" + c.owner) + c.dacl;
        const Descriptor descriptor(sddl);
        const std::optional<WStringEx> fault = WhyOthersCouldWrite(descriptor.descriptor, user);
        EXPECT_EQ(fault.has_value(), c.others) << sddl << ": " << (fault ? test::Narrow(fault->GetString()) : "");
    }

    // What the system's text form cannot say here: a list that is present but null, and an entry of a kind whose SID
    // lies elsewhere, which counts for any SID, the system's too.
    SECURITY_DESCRIPTOR absolute;
    ASSERT_TRUE(InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&absolute, user, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&absolute, TRUE, nullptr, FALSE));
    EXPECT_TRUE(WhyOthersCouldWrite(&absolute, user));

    alignas(ACL) BYTE list[256];
    auto* const acl = reinterpret_cast<ACL*>(list);
    ASSERT_TRUE(InitializeAcl(acl, sizeof list, ACL_REVISION_DS));
    alignas(DWORD) BYTE entry[sizeof(ACCESS_ALLOWED_OBJECT_ACE) + SECURITY_MAX_SID_SIZE] = {};
    auto* const object = reinterpret_cast<ACCESS_ALLOWED_OBJECT_ACE*>(entry);
    object->Header = {ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0,
                      static_cast<WORD>(offsetof(ACCESS_ALLOWED_OBJECT_ACE, InheritedObjectType) + GetLengthSid(user))};
    object->Mask = FILE_ADD_FILE;
    object->Flags = ACE_OBJECT_TYPE_PRESENT;
    ASSERT_TRUE(CopySid(SECURITY_MAX_SID_SIZE, &object->InheritedObjectType, user));
    ASSERT_TRUE(AddAce(acl, ACL_REVISION_DS, MAXDWORD, entry, object->Header.AceSize));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&absolute, TRUE, acl, FALSE));
    EXPECT_TRUE(WhyOthersCouldWrite(&absolute, user));
    LocalFree(user);
}

TEST(FolderTrust, APolicyFolderElsewhereInTheProfileGoesAsideButNotTheFoldersAboveIt)
{
    const std::wstring policy = Path(L"AppData\\Acme\\Policy");
    test::WriteBytes(policy + L"\\Message.policy", "theirs");
    test::OpenToEveryone(policy);

    const std::string log = LoggedBy([&] { EXPECT_TRUE(SecureUserFolder(policy.c_str())); });
    const auto aside = SetAside(policy);
    ASSERT_EQ(aside.size(), 1U) << log;
    EXPECT_EQ(test::ReadBytes(aside[0].wstring() + L"\\Message.policy"), "theirs");
    EXPECT_TRUE(std::filesystem::is_empty(policy));
    EXPECT_FALSE(test::EveryoneMayWrite(policy));
    EXPECT_NE(log.find(test::Narrow(aside[0].wstring())), std::string::npos) << log;

    const std::wstring other = Path(L"AppData\\Acme\\Other");
    std::filesystem::create_directories(other);
    test::OpenToEveryone(Path(L"AppData\\Acme"));
    const std::string refusal = LoggedBy([&] { EXPECT_FALSE(SecureUserFolder(other.c_str())); });
    EXPECT_TRUE(SetAside(Path(L"AppData\\Acme")).empty());
    EXPECT_NE(
        refusal.find("Error: nothing of the user's is kept in the folder " + test::Narrow(Path(L"AppData\\Acme"))),
        std::string::npos)
        << refusal;
}

TEST(FolderTrust, TheRoamingFolderItselfIsNeverMovedAside)
{
    test::OpenToEveryone(Path(L"AppData"));
    const std::string log = LoggedBy([] { EXPECT_FALSE(SecureUserFolder(Path(L"AppData\\Nuvix\\Messages").c_str())); });
    EXPECT_TRUE(SetAside(Path(L"AppData")).empty());
    EXPECT_NE(log.find("S-1-1-0"), std::string::npos) << log;
    EXPECT_FALSE(test::Exists(Path(L"AppData\\Nuvix")));
}
