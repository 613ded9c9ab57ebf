// GoogleTest, taught to show the library's strings in its failure messages.
#pragma once

#include "CString.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <concepts>

// For CString and for WStringEx.
template <std::derived_from<CString> Text>
void PrintTo(const Text& text, std::ostream* out)
{
    *out << '"' << test::Narrow(text) << '"';
}

template <std::derived_from<CString> Text>
std::ostream& operator<<(std::ostream& out, const Text& text)
{
    return out << test::Narrow(text);
}
