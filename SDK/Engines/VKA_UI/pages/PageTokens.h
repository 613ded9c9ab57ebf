// Token replacement for the texts of pages and windows. A text comes back as it was when there is nobody to ask, or
// when it would not fit the capacity, its terminator included.
#pragma once

#include "CString.h"

struct IPrivateMessagingSystem;
struct IVKACore;

inline constexpr int kPageTextCapacity = 4096;

// A core's tokens. A core map picks the core by the key.
CString WithTokensReplaced(IVKACore* core, const CString& text, const wchar_t* key = nullptr);

// The engine's tokens, and then the main core's.
CString WithTokensReplaced(IPrivateMessagingSystem* engine, const CString& text, int capacity = kPageTextCapacity);
