#include "downloads/jobs/ZirLog.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"

void ZirLogWrite(const wchar_t* text)
{
    static const CString path = GetZirLogPath();
    AppendToFile(path, Encode(FormatText(L"%s   %s\r\n", FormatZirLogTime(), text), CP_THREAD_ACP));
}

CString GetZirLogPath()
{
    const WStringEx folder = FindTempFolder();
    return folder.IsEmpty() ? folder : JoinPath(folder, L"ZIRLog.txt");
}

CString FormatZirLogTime() { return NVXVKA::CVKALogger::GetTimeStamp(); }
