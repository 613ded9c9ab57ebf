/*
 * Looks up texts by id in the Strings.txt of the current language folder. The file is read on the
 * first GetString after the directories were set, and the parsed table is kept until they are set
 * again. One lock guards both the directories and the table.
 */
#include "NvxResources.h"

#include "imports/SystemIOFS.h"
#include "imports/ThreadLock.h"
#include "platform/FileContents.h"
#include "platform/Text.h"

#include <algorithm>
#include <map>

namespace Framework::Resources
{
namespace
{
using StringTable = std::map<std::wstring, CString>;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

NvxUtils::ThreadLock g_lock;
Directories g_directories;
// Empty means not read yet, which differs from a table without entries: that one is kept and not
// read again.
std::optional<StringTable> g_strings;

StringTable ParseTable(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());

    StringTable table;
    const std::wstring text = FromUtf8(bytes);
    for (size_t start = 0, end = 0; start < text.size(); start = end + 1)
    {
        // The last line may lack a newline; find then gives npos, and min brings it back to the
        // end of the text.
        end = std::min(text.find(L'\n', start), text.size());
        const std::wstring_view line = Trimmed(std::wstring_view(text).substr(start, end - start));
        const size_t equals = line.find(L'=');
        // The first equals sign splits the line, so " Title = a=b " becomes "title" with "a=b".
        // Lines without one and lines starting with # are skipped, and of duplicate ids the first
        // wins.
        if (equals != std::wstring_view::npos && !line.starts_with(L'#'))
            table.try_emplace(ToLower(Trimmed(line.substr(0, equals))), Trimmed(line.substr(equals + 1)));
    }
    return table;
}
} // namespace

void SetResourceDirectories(const CString& languageData, const CString& programs, const CString& icons)
{
    const NvxUtils::WriteLock lock(g_lock);
    g_directories = {languageData, programs, icons};
    // Drops the texts of the former language folder, so that the next lookup reads the new one.
    g_strings.reset();
}

Directories GetResourceDirectories()
{
    const NvxUtils::ReadLock lock(g_lock);
    return g_directories;
}

CString GetString(const CString& id)
{
    // A write lock even for a lookup, because the first one fills the table.
    const NvxUtils::WriteLock lock(g_lock);
    if (!g_strings)
    {
        const auto bytes = ReadFileContents(SystemIOFS::Path::Within(g_directories.languageData, L"Strings.txt"));
        // The table stays unset after a failed read, so the next call tries again.
        if (!bytes)
            return {};
        g_strings = ParseTable(*bytes);
    }
    const auto found = g_strings->find(ToLower(id));
    return found == g_strings->end() ? CString() : found->second;
}
} // namespace Framework::Resources
