#pragma once

namespace test
{
// Wine always reports a connection. While this exists, InternetGetConnectedState reports none to the code that is
// linked into the running program, which then probes its server: with RefusingUrl, it finds itself offline.
class Offline
{
public:
    Offline();
    Offline(const Offline&) = delete;
    Offline& operator=(const Offline&) = delete;
    ~Offline();

private:
    void* m_original;
};
} // namespace test
