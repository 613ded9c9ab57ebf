#include "nvxvka/base/Registry.h"

#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Paths.h"

#include <algorithm>

namespace
{
constexpr wchar_t kLicensesKey[] = L"Software\\Nuvix\\VKA\\Licenses\\";
constexpr wchar_t kTrayExclude[] = L"TrayExclude";
constexpr DWORD kStringBytes = 4096;
constexpr DWORD kExpandedRoom = 4096;
constexpr DWORD kQueryNameRoom = 2048;
constexpr DWORD kQueryValueBytes = 2048;

WStringEx Expanded(const WStringEx& text)
{
    WStringEx expanded;
    const DWORD needed = ExpandEnvironmentStringsW(text, expanded.GetBuffer(kExpandedRoom), kExpandedRoom);
    expanded.ReleaseBuffer(needed > 0 && needed <= kExpandedRoom ? -1 : 0);
    return expanded;
}

bool CopyUnlessEmpty(const WStringEx& text, wchar_t* buffer, size_t size)
{
    return !text.IsEmpty() && CopyIfFits(text, buffer, size);
}

bool Store(std::optional<DWORD> found, DWORD& value) noexcept
{
    value = found.value_or(value);
    return found.has_value();
}

std::optional<std::vector<BYTE>> QueryBinary(HKEY key, const CString& name)
{
    // Another writer may make the value grow between two calls.
    std::vector<BYTE> bytes(1);
    DWORD type = REG_NONE;
    LSTATUS status = key ? ERROR_MORE_DATA : ERROR_INVALID_HANDLE;
    while (status == ERROR_MORE_DATA)
    {
        auto size = static_cast<DWORD>(bytes.size());
        status = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
        bytes.resize(size);
    }
    if (status != ERROR_SUCCESS || type != REG_BINARY)
        return std::nullopt;
    return bytes;
}

bool SetValue(HKEY root, const CString& path, const CString& name, DWORD type, const void* data, size_t size) noexcept
{
    const UniqueKey key = CreateKey(root, path);
    return key && RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)) ==
                      ERROR_SUCCESS;
}

bool DeleteValue(const UniqueKey& key, const CString& name) noexcept
{
    return key && RegDeleteValueW(key.Get(), name) == ERROR_SUCCESS;
}

void AppendToQuery(WStringEx& query, const WStringEx& more)
{
    if (!query.IsEmpty() && !more.IsEmpty())
        query += L'&';
    query += more;
}

WStringEx ServerDataKey(const CString& productKey) { return JoinPath(productKey, L"TQR\\ServerData"); }
} // namespace

UniqueKey OpenKey64(HKEY root, const CString& path) noexcept
{
    UniqueKey key = OpenKey(root, path, KEY_READ | KEY_WOW64_64KEY);
    if (!key)
        key = OpenKey(root, path, KEY_READ | KEY_WOW64_32KEY);
    return key;
}

WStringEx RegQueryExpandedValue(HKEY key, const CString& name)
{
    const auto value = QueryString(key, name, kStringBytes);
    if (!value)
        return {};
    WStringEx text = value->text;
    text.Trim();
    return value->expandable ? Expanded(text) : text;
}

WStringEx RegReadValue(HKEY root, const CString& path, const CString& name)
{
    return RegQueryExpandedValue(OpenKey(root, path).Get(), name);
}

WStringEx RegReadValue64(HKEY root, const CString& path, const CString& name)
{
    return RegQueryExpandedValue(OpenKey64(root, path).Get(), name);
}

bool RegGetStringValue(HKEY root, const CString& path, const CString& name, wchar_t* buffer, size_t size)
{
    return CopyUnlessEmpty(RegReadValue(root, path, name), buffer, size);
}

bool RegGetStringValue64(HKEY root, const CString& path, const CString& name, wchar_t* buffer, size_t size)
{
    return CopyUnlessEmpty(RegReadValue64(root, path, name), buffer, size);
}

std::optional<DWORD> QueryRegDWordValue(HKEY key, const CString& name) noexcept
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof value || (type != REG_DWORD && type != REG_BINARY))
        return std::nullopt;
    return value;
}

std::optional<DWORD> RegReadDWord(HKEY root, const CString& path, const CString& name) noexcept
{
    return QueryRegDWordValue(OpenKey(root, path).Get(), name);
}

std::optional<DWORD> RegReadDWord64(HKEY root, const CString& path, const CString& name) noexcept
{
    return QueryRegDWordValue(OpenKey64(root, path).Get(), name);
}

bool RegGetDWordValue(HKEY root, const CString& path, const CString& name, DWORD& value) noexcept
{
    return Store(RegReadDWord(root, path, name), value);
}

bool RegGetDWordValue64(HKEY root, const CString& path, const CString& name, DWORD& value) noexcept
{
    return Store(RegReadDWord64(root, path, name), value);
}

std::vector<BYTE> RegReadBinary(HKEY root, const CString& path, const CString& name)
{
    return QueryBinary(OpenKey(root, path).Get(), name).value_or(std::vector<BYTE>());
}

std::vector<BYTE> RegReadBinary64(HKEY root, const CString& path, const CString& name)
{
    return QueryBinary(OpenKey64(root, path).Get(), name).value_or(std::vector<BYTE>());
}

bool QueryRegBinaryValue(HKEY key, const CString& name, void* buffer, DWORD* size)
{
    if (!size)
        return false;
    const auto bytes = QueryBinary(key, name);
    const DWORD room = std::exchange(*size, bytes ? static_cast<DWORD>(bytes->size()) : 0);
    if (!bytes || !buffer || room < bytes->size())
        return false;
    std::ranges::copy(*bytes, static_cast<BYTE*>(buffer));
    return true;
}

bool RegReadValueEx(HKEY root, const CString& path, const CString& name, void* buffer, DWORD* size)
{
    return QueryRegBinaryValue(OpenKey(root, path).Get(), name, buffer, size);
}

bool RegReadValueEx64(HKEY root, const CString& path, const CString& name, void* buffer, DWORD* size)
{
    return QueryRegBinaryValue(OpenKey64(root, path).Get(), name, buffer, size);
}

bool RegValueExists(HKEY root, const CString& path, const CString& name)
{
    const std::vector<std::wstring> names = ValueNames(OpenKey(root, path).Get());
    return std::ranges::find(names, std::wstring_view(name)) != names.end();
}

bool RegKeyExists64(HKEY root, const CString& path) noexcept { return static_cast<bool>(OpenKey64(root, path)); }

bool RegSetStringValue(HKEY root, const CString& path, const CString& name, const CString& text) noexcept
{
    return SetValue(root, path, name, REG_SZ, text.GetString(), (text.GetLength() + 1) * sizeof(wchar_t));
}

bool RegSetDWordValue(HKEY root, const CString& path, const CString& name, DWORD value) noexcept
{
    return SetValue(root, path, name, REG_DWORD, &value, sizeof value);
}

bool RegSetBinaryValue(HKEY root, const CString& path, const CString& name, const void* bytes, size_t size) noexcept
{
    return bytes && size > 0 && SetValue(root, path, name, REG_BINARY, bytes, size);
}

bool RegDeleteValueCreate(HKEY root, const CString& path, const CString& name) noexcept
{
    return DeleteValue(CreateKey(root, path), name);
}

bool RegDeleteValueIfExists(HKEY root, const CString& path, const CString& name) noexcept
{
    return DeleteValue(OpenKey(root, path, KEY_READ | KEY_WRITE), name);
}

WStringEx RegValuesToQueryString(HKEY root, const CString& path)
{
    const UniqueKey key = OpenKey(root, path);
    WStringEx query;
    for (DWORD index = 0; key; ++index)
    {
        wchar_t name[kQueryNameRoom];
        wchar_t value[kQueryValueBytes / sizeof(wchar_t)];
        DWORD nameLength = kQueryNameRoom;
        DWORD size = kQueryValueBytes;
        DWORD type = REG_NONE;
        if (RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS)
            break;
        if (type == REG_SZ)
            AppendToQuery(query, WStringEx(name) + L'=' + WStringEx(value, static_cast<int>(size / sizeof(wchar_t))));
    }
    return query;
}

void SetServerDataValue(const CString& productKey, const CString& name, const wchar_t* text)
{
    if (productKey.IsEmpty() || name.IsEmpty() || !text)
        return;
    if (*text)
        RegSetStringValue(HKEY_CURRENT_USER, ServerDataKey(productKey), name, text);
    else
        RegDeleteValueCreate(HKEY_CURRENT_USER, ServerDataKey(productKey), name);
}

WStringEx GetServerDataValue(const CString& productKey, const CString& name)
{
    return productKey.IsEmpty() ? WStringEx() : RegReadValue(HKEY_CURRENT_USER, ServerDataKey(productKey), name);
}

WStringEx GetServerDataQueryString(const CString& productKey)
{
    if (productKey.IsEmpty())
        return {};
    WStringEx query = RegValuesToQueryString(HKEY_CURRENT_USER, ServerDataKey(productKey));
    AppendToQuery(query, RegValuesToQueryString(HKEY_LOCAL_MACHINE, ServerDataKey(productKey)));
    return query;
}

bool LicenseRegistry::GetTrayExclude(const CString& productId)
{
    return RegReadDWord64(HKEY_CURRENT_USER, kLicensesKey + productId, kTrayExclude) == 1U;
}

bool LicenseRegistry::SetTrayExclude(const CString& productId, bool excluded)
{
    return RegSetDWordValue(HKEY_CURRENT_USER, kLicensesKey + productId, kTrayExclude, excluded ? 1 : 0);
}
