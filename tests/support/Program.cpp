#include "tests/support/Program.h"

#include "tests/support/Sandbox.h"

#include <atomic>
#include <stdexcept>

namespace test
{
Program::Program(const std::wstring& path, const std::wstring& arguments)
{
    static std::atomic<int> count;
    m_outputFile = Path(L"output-" + std::to_wstring(++count) + L".txt");

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const UniqueHandle output(CreateFileW(m_outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = output.Get();

    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        throw std::runtime_error("cannot start " + Narrow(path));
    CloseHandle(process.hThread);
    m_process.Reset(process.hProcess);
}

Program::~Program() { Kill(); }

DWORD Program::Wait()
{
    DWORD code = 0;
    WaitForSingleObject(m_process.Get(), INFINITE);
    GetExitCodeProcess(m_process.Get(), &code);
    return code;
}

void Program::Kill()
{
    TerminateProcess(m_process.Get(), ERROR_PROCESS_ABORTED);
    Wait();
}

std::string Program::Output() const
{
    std::string output = ReadBytes(m_outputFile);
    std::erase(output, '\r');
    return output;
}
} // namespace test
