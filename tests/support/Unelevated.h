#pragma once

#include "tests/support/ImportPatch.h"

namespace test
{
// Under Wine every process is elevated. While this exists, the code that is linked into the running program finds an
// ordinary user's integrity level in its token, and nothing else.
class Unelevated : ImportPatch
{
public:
    Unelevated();
};
} // namespace test
