#pragma once

#include "tests/support/ImportPatch.h"

namespace test
{
// Wine always reports a connection. While this exists, InternetGetConnectedState reports none to the code that is
// linked into the running program, which then probes its server: with RefusingUrl, it finds itself offline.
class Offline : ImportPatch
{
public:
    Offline();
};
} // namespace test
