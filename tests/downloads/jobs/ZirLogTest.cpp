#include "downloads/jobs/ZirLog.h"

#include "platform/Handle.h"
#include "tests/support/Printers.h"

#include <regex>

TEST(ZirLog, AppendsStampedLinesAndDropsThoseItCannotWrite)
{
    const std::wstring path = test::Path(L"Temp\\ZIRLog.txt");
    ZirLogWrite(L"caf\u00E9 \u4E2D 100%s");
    {
        const UniqueHandle otherWriter(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ZirLogWrite(L"dropped");
    }
    ZirLogWrite(L"last");

    const std::string log = test::ReadBytes(path);
    EXPECT_TRUE(std::regex_match(log, std::regex(".*\\d   caf\xE9 \\? 100%s\r\n.*\\d   last\r\n"))) << log;
}
