// An application DLL that answers 42 when it finds the process as an application may expect to.
#include "NvxConfig.h"

#include <objbase.h>

extern "C" __declspec(dllexport) int StartApp(IAppStartup* startup)
{
    APTTYPE apartment{};
    APTTYPEQUALIFIER qualifier{};
    const bool hasCom = SUCCEEDED(CoGetApartmentType(&apartment, &qualifier));
    return hasCom && startup == &ApplicationInfo::AppStartup() ? 42 : 1;
}
