// Runs a Windows program and ends with its exit code as Windows reports it:
//   ondrel_wine_run.exe <program> [arguments...]
// tests/windows/wine.sh starts every test program through it. Wine's server
// kills a program's Unix process (SIGKILL) when it has not exited within about
// half a second of its Windows side ending, so the exit status of that
// process can say "killed" for a program that ended well on a busy machine;
// the exit code this waits for is kept by the server and is always the
// program's own. This program loads no window or graphics library, so its own
// Unix side ends at once.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace
{
// The command line after this program's own name, quoted as it came.
wchar_t* afterOwnName (wchar_t* line)
{
    bool quoted = false;
    for (; *line != L'\0'; ++line)
    {
        if (*line == L'"')
            quoted = ! quoted;
        else if (! quoted && (*line == L' ' || *line == L'\t'))
            break;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// The standard handle, made inheritable so that the program writes where this
// one does.
HANDLE inherited (DWORD which)
{
    const auto handle = GetStdHandle (which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        SetHandleInformation (handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}
} // namespace

int main()
{
    auto* command = afterOwnName (GetCommandLineW());
    if (*command == L'\0')
    {
        std::fputs ("usage: ondrel_wine_run <program> [arguments...]\n", stderr);
        return 2;
    }

    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inherited (STD_INPUT_HANDLE);
    startup.hStdOutput = inherited (STD_OUTPUT_HANDLE);
    startup.hStdError = inherited (STD_ERROR_HANDLE);

    PROCESS_INFORMATION process {};
    if (! CreateProcessW (nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    {
        std::fwprintf (stderr, L"ondrel_wine_run: could not start %ls (error %lu)\n", command, GetLastError());
        return 126;
    }

    WaitForSingleObject (process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess (process.hProcess, &code);
    CloseHandle (process.hThread);
    CloseHandle (process.hProcess);
    return (int) code;
}
