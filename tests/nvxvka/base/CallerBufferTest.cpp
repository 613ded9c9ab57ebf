/*
 * Runs six copy functions through the same buffer sizes, comparing each one's answers and
 * resulting sizes as a single string, then checks a copy whose source overlaps its destination.
 */
#include "nvxvka/base/CallerBuffer.h"

#include "tests/support/Printers.h"

TEST(CallerBuffer, EachConventionAnswersInItsOwnWay)
{
    // The answer and the size afterwards for "abc": with a null buffer of 9, then buffers of -1, 3, 4 and 5.
    const struct
    {
        bool (*copy)(std::wstring_view, wchar_t*, int*);
        const char* outcomes;
    } conventions[] = {
        {CopyReportingLength, "no3 no3 no3 yes3 yes3 "}, {CopyOrMeasure, "yes3 no3 no3 yes3 yes3 "},
        {CopyReportingRoom, "no4 no4 no4 yes4 yes4 "},   {CopyWithRoomToSpare, "no4 no4 no4 no4 yes4 "},
        {CopyOrAskForRoom, "no4 no4 no4 yes4 yes5 "},    {CopyOrReportLength, "no3 no3 no3 yes4 yes5 "},
    };
    for (const auto& convention : conventions)
    {
        std::string outcomes;
        for (int size : {9, -1, 3, 4, 5})
        {
            wchar_t room[] = L"------";
            // A size of 9 would hold the text, so a "no" here comes from the null buffer alone.
            wchar_t* buffer = size == 9 ? nullptr : room;
            const bool answer = convention.copy(L"abc", buffer, &size);
            outcomes += (answer ? "yes" : "no") + std::to_string(size) + ' ';
            // CopyOrMeasure answers yes to a null buffer, so a yes alone does not mean that room
            // was written.
            EXPECT_STREQ(room, answer && buffer ? L"abc" : L"------");
        }
        EXPECT_EQ(outcomes, convention.outcomes);
        EXPECT_FALSE(convention.copy(L"abc", nullptr, nullptr));
    }
}

TEST(CallerBuffer, CopiesATextThatLiesInTheBuffer)
{
    wchar_t buffer[] = L"abcdef";
    // Elements 2 to 6, terminator included, move to 0 to 4, so 2 to 4 are both read and
    // overwritten.
    EXPECT_TRUE(CopyIfFits(buffer + 2, buffer, std::size(buffer)));
    EXPECT_STREQ(buffer, L"cdef");
}
