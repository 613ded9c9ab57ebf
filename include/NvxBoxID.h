// Which product this is, as its "AppBoxID.xml" says.
//
// The file lies in the application's folder, or else in "Data", beside the folder of the executable. The first question
// reads it. While that fails, every text is empty and every question tries again; a file that is missing or not
// well-formed is reported in a message box each time. Nothing is read before a start-up object is registered.
//
// Any thread may ask. A text given as a pointer is never null, belongs to the library and lasts while it is loaded.
#pragma once

#include "CString.h"

class NVX_API WBoxID
{
public:
    // Reads the file unless that has been done; 1 when the identity is known afterwards, else 0.
    static int Read();

    // 1 when the identity is known, else 0. Reads nothing.
    static int IsInitialized();

    // "SOFTWARE\Nuvix\" and the product's own key.
    static CString GetProductRegistryKey();

    // The name of the box.
    static CString GetBoxName();

    // The key of in-product messaging, below the product's.
    static const wchar_t* GetQVMRegistryKey();

    // The suite's title, for the user to see.
    static const wchar_t* GetUISuiteTitle();

    // The names of the maker's folder in the user's profile and documents, and of the product's folder in the profile.
    static const wchar_t* GetUserPathDir();
    static const wchar_t* GetUserProductDir();

    // The names of the content folders in the user's documents and in the public ones.
    static const wchar_t* GetUserContentDir();
    static const wchar_t* GetInstalledContentDir();

    // The copyright line of the "AppBoxID.xml" in the language data folder. When there is none the text is empty, and
    // the identity is read afresh by the next question.
    static const wchar_t* GetCopyrightInfo();

    // Copies the installation's "ConfigDir" and the product's registry key into the caller's buffers, cut to their
    // sizes in characters and terminated. A null buffer is not asked for. Answers 1 when all that was asked for is
    // known, else 0; what is not known is left empty. A size below 1 is a failure, and its buffer is not touched.
    static int GetRegistryInfo(wchar_t* configDir, int configDirSize, wchar_t* productKey, int productKeySize);
};

// The WBoxID members of the same names, as plain functions.
NVX_API const wchar_t* BOXIDGetQVMRegistryKey();
NVX_API const wchar_t* BOXIDGetUISuiteTitle();
NVX_API const wchar_t* BOXIDGetUserPathDir();
NVX_API const wchar_t* BOXIDGetUserProductDir();
NVX_API const wchar_t* BOXIDGetUserContentDir();
NVX_API const wchar_t* BOXIDGetInstalledContentDir();
NVX_API const wchar_t* BOXIDGetCopyrightInfo();
NVX_API int BOXIDGetRegistryInfo(wchar_t* configDir, int configDirSize, wchar_t* productKey, int productKeySize);

// Copies the name of the box into the caller's buffer, cut to its size and terminated, and answers 1. Without a name,
// a buffer or room in it, answers 0 and writes nothing.
NVX_API int BOXIDGetBoxName(wchar_t* buffer, int size);
