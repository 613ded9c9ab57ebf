#include "downloads/jobs/ZirLog.h"

#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"
#include "platform/Handle.h"

void ZirLogWrite(const wchar_t* text)
{
    static const CString path = GetZirLogPath();
    const std::string line = Encode(FormatText(L"%s   %s\r\n", FormatZirLogTime(), text), CP_THREAD_ACP);

    const UniqueHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !SetFilePointerEx(file.Get(), {}, nullptr, FILE_END))
        return;

    DWORD written = 0;
    WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    FlushFileBuffers(file.Get());
}

CString GetZirLogPath()
{
    const WStringEx folder = FindTempFolder();
    return folder.IsEmpty() ? folder : JoinPath(folder, L"ZIRLog.txt");
}

CString FormatZirLogTime() { return NVXVKA::CVKALogger::GetTimeStamp(); }
