#include "dimsgux/list/RegistryCondition.h"

#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Registry.h"
#include "platform/Dom.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::wstring_view kKeyElement = L"regkey";
constexpr std::wstring_view kValueElement = L"regval";
constexpr std::wstring_view kValueAbsentTest = L"regval[@notexist=";
constexpr std::wstring_view kMachineHive = L"hklm";
constexpr std::wstring_view kUserHive = L"hkcu";
constexpr DWORD kLongestValueBytes = 4096;
constexpr size_t kNowhere = std::wstring_view::npos;

struct KeyTest
{
    bool wantsKey;          // "name" rather than "notexist"
    std::wstring_view path; // as it is written, without its quotes
    std::wstring_view rest; // all that follows the path
};

// What follows the token at the start of the text, in which blanks may stand between the token's characters.
std::optional<std::wstring_view> After(std::wstring_view token, std::wstring_view text)
{
    for (const wchar_t expected : token)
    {
        const size_t next = text.find_first_not_of(L' ');
        if (next == kNowhere || text[next] != expected)
            return std::nullopt;
        text.remove_prefix(next + 1);
    }
    return text;
}

// The test whose predicate the text starts with.
std::optional<KeyTest> ReadKeyTest(std::wstring_view text)
{
    const std::optional<std::wstring_view> named = After(L"[@name=", text);
    const std::optional<std::wstring_view> operand = named ? named : After(L"[@notexist=", text);
    if (!operand)
        return std::nullopt;

    const size_t end = operand->find(L']');
    if (end == kNowhere || end < 2)
        return KeyTest{named.has_value(), {}, {}};
    return KeyTest{named.has_value(), operand->substr(1, end - 2), operand->substr(end)};
}

// No result for a path that names no hive; no key for one that does not exist.
std::optional<UniqueKey> OpenTestedKey(std::wstring_view path)
{
    const size_t machine = path.find(kMachineHive);
    const size_t hive = std::min(machine, path.find(kUserHive));
    if (hive == kNowhere)
        return std::nullopt;

    std::wstring subKey(path.substr(std::min(hive + kMachineHive.size() + 1, path.size())));
    std::ranges::replace(subKey, L'/', L'\\');
    return hive == machine ? OpenKey64(HKEY_LOCAL_MACHINE, subKey) : OpenKey(HKEY_CURRENT_USER, subKey.c_str());
}

// A string as it is, a number as its low 32 bits with a sign. Other types, and very long strings, have no text.
std::optional<std::wstring> ValueText(HKEY key, const std::wstring& name)
{
    if (std::optional<RegistryString> value = QueryString(key, name.c_str(), kLongestValueBytes))
        return value->expandable ? std::nullopt : std::optional(std::move(value->text));

    std::uint64_t number = 0;
    DWORD size = sizeof number;
    if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_DWORD | RRF_RT_REG_QWORD, nullptr, &number, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::to_wstring(static_cast<std::int32_t>(number));
}

void ListValues(IXMLDOMNode* keyElement, HKEY key)
{
    for (const std::wstring& name : ValueNames(key))
    {
        if (const std::optional<std::wstring> text = ValueText(key, name))
        {
            const IXMLDOMNodePtr element = Dom::AppendElement(keyElement, kValueElement);
            Dom::SetAttribute(element, L"name", ToLower(name));
            Dom::SetAttribute(element, L"value", ToLower(*text));
        }
    }
}

void NoteAbsentValue(IXMLDOMNode* keyElement, HKEY key, std::wstring_view operand)
{
    const size_t end = operand.find(L']');
    std::wstring name(operand.substr(0, end == kNowhere ? 0 : end));
    std::erase_if(name, [](wchar_t character) { return character == L'\'' || character == L'"'; });

    if (!key || RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        Dom::SetAttribute(Dom::AppendElement(keyElement, kValueElement), L"notexist", name);
}

// The element for a test that holds, with what the rest of the condition may ask about the key's values.
void DescribeKey(IXMLDOMNode* root, const KeyTest& test, HKEY key)
{
    const IXMLDOMNodePtr element = Dom::AppendElement(root, kKeyElement);
    Dom::SetAttribute(element, test.wantsKey ? L"name" : L"notexist", test.path);

    if (const size_t absent = test.rest.find(kValueAbsentTest); absent != kNowhere)
        NoteAbsentValue(element, key, test.rest.substr(absent + kValueAbsentTest.size()));
    else if (test.rest.find(kValueElement) != kNowhere)
        ListValues(element, key);
}

// Null when one of the tests names no hive.
IXMLDOMDocumentPtr BuildDocument(std::wstring_view condition)
{
    const IXMLDOMDocumentPtr document = Dom::Parse(L"<registry/>");
    Dom::SetProperty(document, L"SelectionLanguage", Variant(L"XPath"));

    for (size_t at = condition.find(kKeyElement); at != kNowhere; at = condition.find(kKeyElement, at + 1))
    {
        const std::optional<KeyTest> test = ReadKeyTest(condition.substr(at + kKeyElement.size()));
        if (!test)
            continue;

        // Within one condition, tests by name go before the tests for absent keys.
        if (!test->wantsKey && test->rest.find(L"@name") != kNowhere)
            break;

        const std::optional<UniqueKey> key = OpenTestedKey(test->path);
        if (!key)
            return nullptr;
        if (test->wantsKey == static_cast<bool>(*key))
            DescribeKey(Dom::Root(document), *test, key->Get());
    }
    return document;
}
} // namespace

namespace NVXVKA
{
bool RegistryConditionHolds(std::wstring_view condition)
{
    const std::wstring selection = ToLower(condition);
    const IXMLDOMDocumentPtr document = BuildDocument(selection);
    if (document && CVKALogger::IsLogging(LogLevel::Trace))
    {
        CVKALogger::Log(condition, LogLevel::Trace);
        CVKALogger::Log(Dom::Xml(document), LogLevel::Trace);
    }
    return Dom::SelectNode(document, selection) != nullptr;
}
} // namespace NVXVKA
