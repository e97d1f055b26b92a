// The tools, started from Explorer (a double-click, or a file dropped onto them), have a
// console of their own, which closes with them: they wait for Enter first, so that the
// report can be read (the editor, which runs until its page's Quit, only after an error).
#pragma once

#include <windows.h>

#include <cstdio>

#include "tools/common/wide_text.h"

// Whether the program should wait for Enter before it closes: only when started from
// Explorer (the console belongs to this process alone and standard input is that
// console), so that the report can be read; never with --no-pause or piped input.
inline bool ShouldWaitBeforeClosing(bool noPauseGiven, unsigned long consoleProcessCount, bool inputIsConsole) {
    return !noPauseGiven && consoleProcessCount == 1 && inputIsConsole;
}

inline void WaitIfStartedFromExplorer(bool noPause) {
    DWORD processes[2];
    const DWORD count = GetConsoleProcessList(processes, 2);
    DWORD mode = 0;
    const bool inputIsConsole = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    if (!ShouldWaitBeforeClosing(noPause, count, inputIsConsole)) return;
    PrintText(stdout, "\nPress Enter to close.");
    std::fflush(stdout);
    std::getchar();
}
