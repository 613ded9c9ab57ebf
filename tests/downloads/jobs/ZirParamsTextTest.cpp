#include "downloads/jobs/ZirParamsText.h"

#include "tests/support/Printers.h"

TEST(ZirParamsText, RepairsElementNamesAndTheBareTitle)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<ZIR_PARAMS title=Fix id=\"a\"><DOWNLOADS><DOWNLOAD/></DOWNLOADS></ZIR_PARAMS>",
         L"<zir_params title=\"Fix\" id=\"a\"><downloads><download/></downloads></zir_params>"},
        {L"<RUNCOMMANDS\n><RUNCOMMAND></RUNCOMMAND ></RUNCOMMANDS>",
         L"<runcommands\n><runcommand></runcommand ></runcommands>"},
        {L"<zir_params title=Last><a b=\"c\"/>", L"<zir_params title=\"Last\"><a b=\"c\"/>"},
        {L"<zir_params\ntitle=Fix\nid=\"a\">", L"<zir_params\ntitle=\"Fix\"\nid=\"a\">"},
        {L"<zir_params u=\"?title=a b\" title=It's><DOWNLOAD/>",
         L"<zir_params u=\"?title=a b\" title=\"It's\"><download/>"},
        {L"<zir_params title=", L"<zir_params title=\"\""},
    };
    for (const auto& [text, repaired] : cases)
        EXPECT_EQ(RepairZirMarkup(text), repaired);
}

TEST(ZirParamsText, LeavesAllElseAlone)
{
    for (const wchar_t* text : {
             L"<download url=\"http://h/DOWNLOADS/DOWNLOAD.exe?title=x\" param='> <DOWNLOAD title=y'/>",
             L"<zir_params title=\"Two words\" subtitle=x>DOWNLOADS title=text</zir_params>",
             L"<zir_params title='Say \"hi\"'>",
             L"<!-- it's <DOWNLOAD title=x> --><![CDATA[<DOWNLOADS>]]>",
             L"<Downloads><DOWNLOADER>",
             L"<a b=\"never closed",
             L"<!-- never closed",
             L"<",
         })
        EXPECT_EQ(RepairZirMarkup(text), text);
}
