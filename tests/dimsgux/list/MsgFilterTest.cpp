/*
 * Checks how CMsgFilter decides whether a message applies, from expressions asked of four XML
 * documents and the registry, and from the message's own time limits. The fixture's manifest holds
 * a "yes" element and no "no", so //yes and //no serve as true and false in the tables. Expect()
 * runs such tables against the fixture's filter, while the tests of validity and visibility pass
 * it nodes built by Node(). Registry tests write their keys before they ask.
 */
#include "dimsgux/list/MsgFilter.h"

#include "platform/Text.h"
#include "platform/WorkerThread.h"
#include "tests/support/Messages.h"
#include "tests/support/Printers.h"

#include <ctime>

namespace
{
using NVXVKA::CMsgFilter;
using test::Message;

struct Case
{
    std::wstring expression;
    bool holds;
};

IXMLDOMNodePtr Node(const Message& message) { return Dom::Root(Dom::Parse(test::Widen(message.CachedXml()))); }

// The unit's trailing operator is repeated too: "//no OR " twice gives "//no OR //no OR ", so
// callers append a last operand. A count of 0 gives an empty text.
std::wstring Repeated(std::wstring_view unit, int count)
{
    std::wstring text;
    while (count-- > 0)
        text += unit;
    return text;
}

// Writes the types that need exact bytes. The size is in bytes and, for text, includes the
// terminator.
void SetRaw(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, type, data, size), ERROR_SUCCESS);
}

// A host's threads have a smaller stack than this program's.
void OnOneMegabyteOfStack(std::function<void()> work)
{
    // The lambda captures nothing, as only then does it convert to the plain function pointer that
    // CreateThread takes. The work travels by address instead, which holds because this function
    // waits for the thread before it returns.
    const auto run = [](void* parameter) -> DWORD {
        // COM is set up per thread, so the caller's apartment does not serve this one.
        const ComApartment apartment;
        (*static_cast<std::function<void()>*>(parameter))();
        return 0;
    };
    // Without the flag, the size would be what is committed at first, and the reservation would
    // stay the program's own larger default.
    const UniqueHandle thread(CreateThread(nullptr, 1 << 20, run, &work, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    ASSERT_EQ(WaitForSingleObject(thread.Get(), INFINITE), WAIT_OBJECT_0);
}

class MessageFilter : public testing::Test
{
protected:
    MessageFilter()
    {
        filter.SetProductManifest(L"<productmanifest><product id='PT' version='20'/><yes/></productmanifest>");
        filter.SetSystemInfo(L"<systeminfo online='false'><os major='10' name='\u65E5 &amp;'/></systeminfo>");
        filter.SetUserInfo(L"<userinfo country='CA'/>");
        filter.SetFileInfoManifest(L"<fileinfomanifest><file/></fileinfomanifest>");
    }

    void Expect(std::initializer_list<Case> cases) const
    {
        // Some expressions run to hundreds of thousands of characters, so a failure shows only the
        // beginning.
        for (const Case& c : cases)
            EXPECT_EQ(filter.EvaluateExpression(c.expression), c.holds) << test::Narrow(c.expression.substr(0, 160));
    }

    CMsgFilter filter;
};

// The first case reads as yes OR (no AND no), which is true; grouped the other way, (yes OR no)
// AND no would be false.
TEST_F(MessageFilter, OrBindsLooserThanAnd)
{
    // A bar between spaces acts as OR. Without spaces it is XPath's own union, asked of a single
    // document, so "//no|/userinfo" finds nothing in the manifest. An empty operand holds, but a
    // lone space does not. Parentheses do not group, and a broken operand counts as false without
    // spoiling the others.
    Expect({
        {L"//yes OR //no AND //no", true},
        {L"//no AND //no OR //yes", true},
        {L"//no AND //yes OR //no", false},
        {L"/userinfo | //no AND //no", true},
        {L"//no AND //no | /userinfo", true},
        {L"//yes AND /userinfo AND /systeminfo", true},
        {L"//yes AND /userinfo AND //no", false},
        {L"//no\r\nOR\n/userinfo", true},
        {L"", true},
        {L"//no OR ", true},
        {L" ", false},
        {L"(//yes OR //yes)", false},
        {L"//no|//yes", true},
        {L"//no|/userinfo", false},
        {L"//product[@id='X' or @version > 19]", true},
        {L"//product[ OR //yes", true},
        {L"count(//yes)", false},
    });
}

// The first step picks the document, whatever its case, and anything else is asked of the product
// manifest; hence "//os" fails although the system info has one. XPath itself stays
// case-sensitive: "/USERINFO" picks the user info but matches nothing there, and the case holds
// through "//@country".
TEST_F(MessageFilter, ConditionIsAskedOfTheDocumentThatItNames)
{
    Expect({
        {L"/productmanifest/product[starts-with(@id, 'P')]", true},
        {L"productmanifest/yes", true},
        {L"/*/yes", true},
        {L"  /systeminfo/os[@major >= 10] ", true},
        {L"//os", false},
        {L"/userinfo[@country='CA']", true},
        {L"/userinfo[@country='ca']", false},
        {L"/USERINFO|//@country", true},
        {L"/fileinfomanifest/file", true},
    });
}

TEST_F(MessageFilter, NothingIsFoundInAMissingOrBrokenDocument)
{
    EXPECT_FALSE(CMsgFilter().EvaluateExpression(L"/*"));

    // Null leaves the earlier user info in place, whereas a manifest that does not parse takes the
    // old one away, so that not even "/" is found.
    filter.SetUserInfo(nullptr);
    filter.SetProductManifest(L"<productmanifest><yes/>");
    Expect({{L"/userinfo", true}, {L"//yes", false}, {L"/", false}});
}

TEST_F(MessageFilter, ExpressionOfAnyLengthLeavesTheStackAlone)
{
    OnOneMegabyteOfStack([this] {
        constexpr int kMany = 50'000;
        // The long chains are decided by their last operand, so all 50,000 before it must be
        // worked through. The last four cases would be false at any depth; what matters is that an
        // answer comes back at all.
        Expect({
            {Repeated(L"//no OR ", kMany) + L"//yes", true},
            {Repeated(L"//no | ", kMany) + L"//yes", true},
            {Repeated(L"//yes AND ", kMany) + L"//no", false},
            {L"//product[" + Repeated(L"@id='X' or ", 200) + L"@id='PT']", true},
            {Repeated(L"(", kMany) + L"//no" + Repeated(L")", kMany), false},
            {L"//no" + Repeated(L"[no", kMany) + Repeated(L"]", kMany), false},
            {L"//product[" + Repeated(L"@no or ", kMany) + L"@no]", false},
            {L"//no" + Repeated(L"/no", kMany), false},
        });
    });
}

// The last second itself still counts. Of thirteen digits the milliseconds are dropped, so
// 1700000000999 ends with second 1700000000. "123" sets no limit here, while ten letters make the
// message invalid even at moment 1. 4102444800 is beyond a signed 32-bit time.
TEST_F(MessageFilter, ValidityEndsAfterItsLastSecond)
{
    const struct
    {
        const char* validTo;
        std::int64_t moment;
        bool valid;
    } cases[] = {
        {"1700000000", 1'700'000'000, true},    {"1700000000", 1'700'000'001, false},
        {"1700000000999", 1'700'000'000, true}, {"1700000000999", 1'700'000'001, false},
        {"4102444800", 4'102'444'800, true},    {"4102444800", 4'102'444'801, false},
        {"123", 1'700'000'000, true},           {"abcdefghij", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.IsValid(Node(Message("1").With("valid-to", c.validTo)), c.moment), c.valid)
            << c.validTo << " at " << c.moment;
}

TEST_F(MessageFilter, ValidAndVisibleEachHaveTheirOwnRules)
{
    // A start in the future hides a message but leaves it valid, whereas an end in the past does
    // both. The validity and visibility conditions each affect only their own answer.
    const struct
    {
        const char* attribute;
        const char* value;
        bool valid;
        bool visible;
    } cases[] = {
        {"title", "no rules", true, true},        {"validity", "//yes", true, true},
        {"validity", "//no", false, true},        {"visibility", "//no", true, false},
        {"valid-from", "1000000000", true, true}, {"valid-from", "9000000000", true, false},
        {"valid-to", "1000000000", false, false}, {"valid-to", "9000000000", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + '=' + c.value);
        const IXMLDOMNodePtr message = Node(Message("1").With(c.attribute, c.value));
        EXPECT_EQ(filter.IsValid(message), c.valid);
        EXPECT_EQ(filter.IsVisible(message), c.visible);
        // The same node is passed twice, and duplicates are not merged: both stay or both go.
        EXPECT_EQ(filter.KeepApplicable({message, message}).size(), c.valid && c.visible ? 2U : 0U);
    }
}

TEST_F(MessageFilter, VisibleFromTheSecondAfterTheStartThroughTheSecondOfTheEnd)
{
    std::time_t now = 0;
    bool starting = false;
    bool ending = false;
    // Both answers must fall within the second they were built for. If the clock has moved on
    // meanwhile, the round is repeated; starting from 0 ensures at least one.
    while (now != std::time(nullptr))
    {
        now = std::time(nullptr);
        starting = filter.IsVisible(Node(Message("1").With("valid-from", std::to_string(now))));
        ending = filter.IsVisible(Node(Message("1").With("valid-to", std::to_string(now))));
    }
    EXPECT_FALSE(starting);
    EXPECT_TRUE(ending);
}

TEST_F(MessageFilter, OnlineFlagSetByAWorkerReachesEveryThread)
{
    EXPECT_FALSE(filter.IsOnline());

    WorkerThread worker;
    ASSERT_TRUE(worker.Start([this] { EXPECT_TRUE(filter.SetOnline(true)); }));
    ASSERT_TRUE(worker.Wait(INFINITE));
    EXPECT_TRUE(filter.IsOnline());
    // The flag is visible in the document itself, and the escaped ampersand and the non-Latin
    // letter have survived the change.
    Expect({{L"/systeminfo[@online='true']/os[@name='\u65E5 &']", true}});

    EXPECT_TRUE(filter.SetOnline(false));
    EXPECT_FALSE(filter.IsOnline());

    // There is no online attribute to set here, so the call is refused and the filter stays
    // offline. A filter without any system info refuses as well.
    filter.SetSystemInfo(L"<systeminfo/>");
    EXPECT_FALSE(filter.SetOnline(true));
    EXPECT_FALSE(filter.IsOnline());
    EXPECT_FALSE(CMsgFilter().SetOnline(true));
}

// Case, either slash, either quote and spare spaces make no difference. Only the first part of a
// name selects the root, so a key called "hklm" below hkcu is found there. A name without a known
// root fails the whole condition, even beside an "or" that holds. Order matters in a pair: @name
// before @notexist holds, the reverse does not.
TEST_F(MessageFilter, RegistryKeys)
{
    test::SetDword(HKEY_LOCAL_MACHINE, L"Software\\Maker", L"Any", 1);
    test::SetDword(HKEY_CURRENT_USER, L"Software\\Mine\\hklm", L"Any", 1);
    Expect({
        {L"/Registry/RegKey[@Name='HKLM/Software/MAKER']", true},
        {L"/registry/regkey [ @name =\"hklm\\software\\maker\"]", true},
        {L"/registry/regkey[@name='hkcu/software/maker']", false},
        {L"/registry/regkey[@name='hkcu/software/mine/hklm']", true},
        {L"/registry/regkey[@notexist='hkcu/software/maker']", true},
        {L"/registry/regkey[@notexist='hkcu/software/username']", true},
        {L"/registry/regkey[@notexist='hklm/software/maker']", false},
        {L"/registry/regkey[@notexist='hkcr/software/maker']", false},
        {L"/registry[regkey[@name='hklm/software/maker'] and regkey[@notexist='hkcu/none']]", true},
        {L"/registry[regkey[@name='hklm/none'] or regkey[@name='hkcu/software/mine']]", true},
        {L"/registry[regkey[@name='hklm/software/maker'] or regkey[@name='software']]", false},
        {L"/registry[regkey[@notexist='hkcu/none'] and regkey[@name='hklm/software/maker']]", false},
        {L"/registry/regkey[@name='hklm/software/maker'", false},
        {L"/registry/regkey[@name=]", false},
        {L"/registry/regkey[@name=", false},
    });
}

TEST_F(MessageFilter, RegistryValues)
{
    constexpr wchar_t kKey[] = L"Software\\Mine";
    // The lower 32 bits are 7, and the case for "wide" expects just that, without the 5 above
    // them.
    const std::uint64_t wide = 0x5'0000'0007;
    test::SetString(HKEY_CURRENT_USER, kKey, L"A long one", std::wstring(3000, L'x'));
    test::SetString(HKEY_CURRENT_USER, kKey, L"Edition", L"Home & <Student>");
    test::SetDword(HKEY_CURRENT_USER, kKey, L"Build", 310);
    // Read as a signed number, this is -1.
    test::SetDword(HKEY_CURRENT_USER, kKey, L"Mask", 0xFFFFFFFF);
    SetRaw(kKey, L"Wide", REG_QWORD, &wide, sizeof wide);
    SetRaw(kKey, L"Bytes", REG_BINARY, &wide, sizeof(DWORD));
    SetRaw(kKey, L"Path", REG_EXPAND_SZ, L"x", 2 * sizeof(wchar_t));

    const std::wstring value = L"/registry/regkey[@name='hkcu/software/mine']/regval";
    // Text is compared whole and without regard to case, so 'home' alone does not match. Binary
    // and expandable values cannot be matched by name, yet the binary one still counts as existing
    // for @notexist. In the last case the key itself is missing, and then even @notexist on a
    // value is false.
    Expect({
        {value + L"[@name='EDITION' and @value='home & <STUDENT>']", true},
        {value + L"[@name='edition' and @value='home']", false},
        {value + L"[@name='build' and @value > 309]", true},
        {value + L"[@name='build' and @value > 310]", false},
        {value + L"[@name='mask' and @value='-1']", true},
        {value + L"[@name='wide' and @value='7']", true},
        {value + L"[@name='bytes']", false},
        {value + L"[@name='path']", false},
        {value + L"[@notexist='Other']", true},
        {value + L"[@notexist=\"bytes\"]", false},
        {value + L"[@notexist='a long one']", false},
        {L"/registry/regkey[@name='hkcu/software/none']/regval[@notexist='other']", false},
    });
}
} // namespace
