/*
 * Offers the identity record of WBoxIDImpl both as static methods and as free functions that
 * forward to them. The text getters pick a field through BoxText, which has the record read on
 * demand, so Read need not be called first. The pointers they return belong to the record and must
 * not be freed. The functions that take a buffer copy through GiveCut instead, which shortens a
 * long text without reporting it.
 */
#include "config/BoxIDImpl.h"
#include "config/MachineRegistry.h"
#include "NvxBoxID.h"
#include "platform/Text.h"

namespace
{
using Identity = WBoxIDImpl::Identity;

const wchar_t* BoxText(WBoxIDImpl::Field field) { return OrEmpty(WBoxIDImpl::Instance().Find(field)); }

// Copies as much as fits, terminated, and answers whether there was both a text and room.
bool GiveCut(std::wstring_view text, wchar_t* buffer, int size)
{
    // Also keeps the subtraction below from wrapping round to a huge count when size is 0.
    if (size < 1)
        return false;
    // The number of characters copied is also the place of the terminator: abcdef in a buffer of 4
    // copies 3 and ends at index 3. An empty text still leaves a terminated buffer.
    buffer[text.copy(buffer, static_cast<size_t>(size) - 1)] = L'\0';
    return !text.empty();
}
} // namespace

int WBoxID::Read() { return WBoxIDImpl::Instance().Read(); }
// Only looks at the record, whereas the text getters also try to load it.
int WBoxID::IsInitialized() { return WBoxIDImpl::Instance().IsLoaded(); }

CString WBoxID::GetProductRegistryKey() { return BoxText(&Identity::productRegistryKey); }
CString WBoxID::GetBoxName() { return BoxText(&Identity::boxName); }
const wchar_t* WBoxID::GetQVMRegistryKey() { return BoxText(&Identity::qvmRegistryKey); }
const wchar_t* WBoxID::GetUISuiteTitle() { return BoxText(&Identity::uiSuiteTitle); }
const wchar_t* WBoxID::GetUserPathDir() { return BoxText(&Identity::userPathDir); }
const wchar_t* WBoxID::GetUserProductDir() { return BoxText(&Identity::userProductDir); }
const wchar_t* WBoxID::GetUserContentDir() { return BoxText(&Identity::userContentDir); }
const wchar_t* WBoxID::GetInstalledContentDir() { return BoxText(&Identity::installedContentDir); }
const wchar_t* WBoxID::GetCopyrightInfo() { return WBoxIDImpl::Instance().Copyright(); }

int WBoxID::GetRegistryInfo(wchar_t* configDir, int configDirSize, wchar_t* productKey, int productKeySize)
{
    // A null buffer means that the caller does not want that text. The folder is a value under the
    // product key, so either request needs the key.
    const CString key = configDir || productKey ? GetProductRegistryKey() : CString();
    // Both results are worked out before they are combined, so a failure with one buffer does not
    // keep the other from being filled.
    const bool keyGiven = !productKey || GiveCut(key, productKey, productKeySize);
    const bool folderGiven = !configDir || GiveCut(ReadMachineString(key, L"ConfigDir"), configDir, configDirSize);
    return keyGiven && folderGiven;
}

const wchar_t* BOXIDGetQVMRegistryKey() { return WBoxID::GetQVMRegistryKey(); }
const wchar_t* BOXIDGetUISuiteTitle() { return WBoxID::GetUISuiteTitle(); }
const wchar_t* BOXIDGetUserPathDir() { return WBoxID::GetUserPathDir(); }
const wchar_t* BOXIDGetUserProductDir() { return WBoxID::GetUserProductDir(); }
const wchar_t* BOXIDGetUserContentDir() { return WBoxID::GetUserContentDir(); }
const wchar_t* BOXIDGetInstalledContentDir() { return WBoxID::GetInstalledContentDir(); }
const wchar_t* BOXIDGetCopyrightInfo() { return WBoxID::GetCopyrightInfo(); }

int BOXIDGetRegistryInfo(wchar_t* configDir, int configDirSize, wchar_t* productKey, int productKeySize)
{
    return WBoxID::GetRegistryInfo(configDir, configDirSize, productKey, productKeySize);
}

int BOXIDGetBoxName(wchar_t* buffer, int size)
{
    const CString name = WBoxID::GetBoxName();
    // While the name is unknown the buffer is left untouched, unlike in GetRegistryInfo.
    return buffer && !name.IsEmpty() && GiveCut(name, buffer, size);
}
