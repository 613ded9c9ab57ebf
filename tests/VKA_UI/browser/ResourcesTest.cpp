// The numbers are written out: translated DLLs and the engine's tables rely on them.
#include "platform/Handle.h"
#include "tests/VKA_UI/browser/TestDialog.h"

using namespace test;

TEST(Resources, HoldEveryTemplateIconAndString)
{
    // Creating a dialog is the test of its template, since creation fails without one.
    for (const UINT id : {121, 127, 128, 137, 138})
        EXPECT_TRUE(TestDialog(L"", MakeWindow(), nullptr, id).Create()) << id;

    for (int id = 130; id <= 134; ++id)
    {
        for (const int size : {16, 20, 24, 32, 48, 64})
        {
            // Loaded without sharing, so each icon belongs to the caller and is destroyed after
            // the check.
            const HANDLE image = LoadImageW(Resources(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0);
            EXPECT_TRUE((Unique<HICON, DestroyIcon>(static_cast<HICON>(image)))) << id << " at " << size;
        }
    }

    // A missing string gives a length of 0.
    for (const UINT id : {12, 13, 14, 15, 16,  45,  47,  58,  60,  61,  62,  86,  87,  88,  89, 94,
                          95, 96, 98, 99, 100, 101, 102, 139, 140, 141, 142, 143, 144, 145, 146})
    {
        wchar_t text[256] = L"";
        EXPECT_GT(LoadStringW(Resources(), id, text, ARRAYSIZE(text)), 0) << id;
        // Number 88 is the only one that holds a web address.
        EXPECT_EQ(std::wstring_view(text).starts_with(L"https://"), id == 88) << id;
    }
}
