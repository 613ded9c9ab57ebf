// GoogleTest, taught to show the library's strings in its failure messages.
#pragma once

#include "CString.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << test::Narrow(text) << '"'; }
