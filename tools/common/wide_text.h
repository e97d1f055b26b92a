// The tools' texts are UTF-8 throughout: paths in any script from the command line (taken
// as wide characters), the plug-in's UTF-8 load log, and the reports. The Windows
// functions take paths as wide characters (a narrow path holds '?' for every character
// the ANSI code page lacks), and a settings file's values are the ANSI code page's bytes,
// as the plug-in reads them; these convert between the three, and print UTF-8 to a console
// as wide characters (WriteConsoleW) or, redirected, as it is.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

inline std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

inline std::string Narrow(const std::wstring& wide, UINT codePage) {
    if (wide.empty()) return std::string();
    const int n =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

inline std::string Utf8(const std::wstring& wide) { return Narrow(wide, CP_UTF8); }

// The ANSI code page's bytes, as the plug-in hands them on, from the wide profile service.
inline std::string Ansi(const std::wstring& wide) { return Narrow(wide, CP_ACP); }

// A text of the ANSI code page (a settings file's value, section or key name as the
// plug-in reads it, or a message quoting one) in UTF-8; ASCII stays as it is.
inline std::string Utf8OfAnsi(const std::string& ansi) {
    if (ansi.empty()) return ansi;
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], n);
    return Utf8(wide);
}

// A program's arguments (wmain's) in UTF-8.
inline std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(argv[i]));
    return arguments;
}

// UTF-8 text to stdout or stderr: to a console as wide characters, which it shows in any
// script whatever its code page; redirected to a file or a pipe, as UTF-8 bytes.
inline void PrintText(FILE* stream, const std::string& text) {
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const std::wstring wide = Wide(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
}

// printf to PrintText.
inline void PrintFormatted(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int n = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    PrintText(stream, text);
}
