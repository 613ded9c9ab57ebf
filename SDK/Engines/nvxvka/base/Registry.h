// One-call access to the registry, from any thread. Readers leave their outputs alone when they fail; writers create
// the key. The functions that end in 64 open the key in the 64-bit view and, only when it is not there, in the 32-bit
// view.
#pragma once

#include "nvxvka/base/WStringEx.h"
#include "platform/RegistryKey.h"

#include <optional>
#include <vector>

// A string value without blanks, tabs and line feeds at its ends, and expanded when it is REG_EXPAND_SZ. Empty when
// it is missing, of another type, or longer than 2047 characters.
WStringEx RegQueryExpandedValue(HKEY key, const CString& name);
WStringEx RegReadValue(HKEY root, const CString& path, const CString& name);
WStringEx RegReadValue64(HKEY root, const CString& path, const CString& name);

// The same into a buffer of so many characters; false when the text is empty or does not fit.
bool RegGetStringValue(HKEY root, const CString& path, const CString& name, wchar_t* buffer, size_t size);
bool RegGetStringValue64(HKEY root, const CString& path, const CString& name, wchar_t* buffer, size_t size);

// A REG_DWORD or REG_BINARY value of exactly four bytes.
std::optional<DWORD> QueryRegDWordValue(HKEY key, const CString& name) noexcept;
std::optional<DWORD> RegReadDWord(HKEY root, const CString& path, const CString& name) noexcept;
std::optional<DWORD> RegReadDWord64(HKEY root, const CString& path, const CString& name) noexcept;
bool RegGetDWordValue(HKEY root, const CString& path, const CString& name, DWORD& value) noexcept;
bool RegGetDWordValue64(HKEY root, const CString& path, const CString& name, DWORD& value) noexcept;

// A REG_BINARY value; no bytes when it is missing or of another type.
std::vector<BYTE> RegReadBinary(HKEY root, const CString& path, const CString& name);
std::vector<BYTE> RegReadBinary64(HKEY root, const CString& path, const CString& name);

// The same into a buffer. The size, in bytes, becomes the value's, or 0 when there is no such value; the answer is
// true only when it was copied, so false for a null buffer.
bool QueryRegBinaryValue(HKEY key, const CString& name, void* buffer, DWORD* size);
bool RegReadValueEx(HKEY root, const CString& path, const CString& name, void* buffer, DWORD* size);
bool RegReadValueEx64(HKEY root, const CString& path, const CString& name, void* buffer, DWORD* size);

// Unlike the registry itself, RegValueExists minds the case of the name.
bool RegValueExists(HKEY root, const CString& path, const CString& name);
bool RegKeyExists64(HKEY root, const CString& path) noexcept;

// The key for reading, from the 64-bit view or else the 32-bit view.
UniqueKey OpenKey64(HKEY root, const CString& path) noexcept;

// A binary value of no bytes is refused.
bool RegSetStringValue(HKEY root, const CString& path, const CString& name, const CString& text) noexcept;
bool RegSetDWordValue(HKEY root, const CString& path, const CString& name, DWORD value) noexcept;
bool RegSetBinaryValue(HKEY root, const CString& path, const CString& name, const void* bytes, size_t size) noexcept;

// Whether a value was deleted. The first creates a missing key, the second does not.
bool RegDeleteValueCreate(HKEY root, const CString& path, const CString& name) noexcept;
bool RegDeleteValueIfExists(HKEY root, const CString& path, const CString& name) noexcept;

// The key's REG_SZ values as "a=1&b=2", in the registry's order and not escaped.
WStringEx RegValuesToQueryString(HKEY root, const CString& path);

// Values that the message server asks to have sent back, kept for the user under the product's key. An empty text
// deletes the value; a null one does nothing. The query string holds the user's values, then the machine's.
void SetServerDataValue(const CString& productKey, const CString& name, const wchar_t* text);
WStringEx GetServerDataValue(const CString& productKey, const CString& name);
WStringEx GetServerDataQueryString(const CString& productKey);

namespace LicenseRegistry
{
// Whether the user has left this product out of the update helper's checks.
bool GetTrayExclude(const CString& productId);
bool SetTrayExclude(const CString& productId, bool excluded);
} // namespace LicenseRegistry
