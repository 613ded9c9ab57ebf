#include "nvxvka/tokens/VKAPlugIn.h"

#include "nvxvka/base/Registry.h"
#include "nvxvka/tokens/TokenNameTable.h"
#include "platform/RegistryKey.h"
#include "platform/Text.h"

#include <algorithm>

namespace
{
using GetTokenIDsFunction = UINT32 (*)(char* names, UINT32* namesLength, UINT32* ids, UINT32* count);
using GetTokenValueFunction = int (*)(const char* context, UINT32 id, char* value, UINT32* length);

// The wide form of what a plug-in wrote into a buffer, up to its terminator.
std::wstring FromPlugIn(const std::string& buffer) { return Decode(buffer.c_str(), CP_THREAD_ACP); }

void RegisterNames(HMODULE plugIn)
{
    const auto getTokenIDs = FindExport<GetTokenIDsFunction>(plugIn, "GetTokenIDs");
    if (!getTokenIDs)
        return;

    UINT32 length = 0;
    UINT32 count = 0;
    getTokenIDs(nullptr, &length, nullptr, &count);
    if (length == 0 || count == 0)
        return;

    const UINT32 announced = count;
    std::string names(size_t{length} + 1, '\0');
    std::vector<UINT32> ids(size_t{count} + 1);
    if (!getTokenIDs(names.data(), &length, ids.data(), &count))
        return;
    ids.resize(std::min(count, announced));

    // Converted before it is split: in a double-byte code page, "|" can be the second half of a character.
    const std::wstring list = FromPlugIn(names);
    std::wstring_view rest = list;
    for (const UINT32 id : ids)
    {
        const std::wstring_view name = rest.substr(0, rest.find(L'|'));
        rest.remove_prefix(std::min(name.size() + 1, rest.size()));
        if (!name.empty())
            WTokenNameTable::Instance().Register(TokenId{id}, name);
    }
}
} // namespace

bool CVKAPlugIn::Init(const wchar_t* baseKey, const wchar_t* folder, const wchar_t* context)
{
    const std::lock_guard lock(m_mutex);
    m_key = std::wstring(OrEmpty(baseKey)) + L"\\TokenPlugIns";
    m_folder = OrEmpty(folder);
    m_context = OrEmpty(context);
    return true;
}

bool CVKAPlugIn::GetTokenValue(TokenId id, WStringEx& value)
{
    const std::lock_guard lock(m_mutex);
    if (!m_key.empty() && !std::exchange(m_loaded, true))
        LoadPlugIns();

    if (const UINT32 length = Ask(id, 0).length; length > 0)
        value = FromPlugIn(Ask(id, length).text).substr(0, length);
    return true;
}

void CVKAPlugIn::LoadPlugIns()
{
    for (const std::wstring& name : ValueNames(OpenKey(HKEY_LOCAL_MACHINE, m_key.c_str()).Get()))
    {
        if (!StartsWithNoCase(name, L"DllName"))
            continue;
        const WStringEx file = RegReadValue(HKEY_LOCAL_MACHINE, m_key, name);
        if (file.IsEmpty())
            continue;

        const std::wstring path = m_folder + file.GetString();
        if (UniqueModule plugIn{LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)})
            RegisterNames(m_modules.emplace_back(std::move(plugIn)).Get());
    }
}

// The answer of the first plug-in that gives the token, or an empty one. The room leaves out the terminator.
CVKAPlugIn::Answer CVKAPlugIn::Ask(TokenId id, UINT32 room) const
{
    const std::string context = Encode(m_context, CP_THREAD_ACP);
    for (const UniqueModule& plugIn : m_modules)
    {
        const auto getTokenValue = FindExport<GetTokenValueFunction>(plugIn.Get(), "GetTokenValue");
        Answer answer{std::string(size_t{room} + 1, '\0'), room};
        if (getTokenValue &&
            getTokenValue(context.c_str(), static_cast<UINT32>(id), answer.text.data(), &answer.length) > 0)
            return answer;
    }
    return {};
}
