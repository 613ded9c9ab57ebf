#pragma once

#include "platform/Handle.h"

#include <string>

namespace test
{
// A child process whose output is kept. It is ended when the object goes, should it still run.
class Program
{
public:
    Program(const std::wstring& path, const std::wstring& arguments = {});
    ~Program();

    // Waits for the end and answers the exit code.
    DWORD Wait();
    void Kill();

    // What it has written so far, with plain line feeds.
    std::string Output() const;

private:
    std::wstring m_outputFile;
    UniqueHandle m_process;
};
} // namespace test
