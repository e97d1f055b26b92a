// Runs a program as a player or a script runs it: its arguments as wide characters, its
// standard output and error in one pipe (so UTF-8, as the tools write to a file or pipe).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "hostsim/hostsim.h"

struct ToolRun {
    bool started = false;
    DWORD status = 99;
    std::string output;  // standard output and error, as the program wrote them, without '\r'
};

// One argument for a command line, quoted the way the C runtime splits it (none of the
// arguments of the tests holds a quote or ends in a backslash).
inline std::wstring QuotedArgument(const std::string& argument) { return L"\"" + sim::Wide(argument) + L"\""; }

// Runs the program at `path` with `arguments`, and with %TEMP% and %TMP% set to `temp`
// when it is not empty.
inline ToolRun RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                          const std::string& temp = "") {
    ToolRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine = QuotedArgument(path);
    for (const std::string& a : arguments) commandLine += L" " + QuotedArgument(a);
    // The environment block: this program's, with the temporary folder replaced.
    std::wstring environment;
    if (!temp.empty()) {
        wchar_t* block = GetEnvironmentStringsW();
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            if (_wcsnicmp(entry, L"TEMP=", 5) == 0 || _wcsnicmp(entry, L"TMP=", 4) == 0) continue;
            environment += text + L'\0';
        }
        FreeEnvironmentStringsW(block);
        environment += L"TEMP=" + sim::Wide(temp) + L'\0' + L"TMP=" + sim::Wide(temp) + L'\0';
        environment += L'\0';
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    run.started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                 temp.empty() ? nullptr : &environment[0], nullptr, &startup, &process) != 0;
    CloseHandle(writeEnd);
    if (run.started) {
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, chunk, sizeof(chunk), &n, nullptr) && n > 0)
            for (DWORD i = 0; i < n; ++i)
                if (chunk[i] != '\r') run.output += chunk[i];
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return run;
}

// Runs a program of the build folder.
inline ToolRun RunTool(const char* program, const std::vector<std::string>& arguments, const std::string& temp = "") {
    return RunProgram(sim::ProgramFolder() + "\\" + program, arguments, temp);
}
