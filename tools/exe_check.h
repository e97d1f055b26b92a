// The game executable check: reads the three values that the plug-in's build check
// compares, from the executable file instead of the running game, by mapping their
// addresses to file offsets through the PE section headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BuildValueCheck {
    uint32_t address = 0;
    uint32_t width = 0;  // bytes: 4 or 1
    uint32_t expected = 0;
    const char* what = "";
    bool found = false;  // the address lies in a section of the file
    uint32_t value = 0;  // what the game holds there when it starts (0 where the section has no file data)
    std::string where;   // "file offset 0x...", or why the value could not be read
    bool matches() const { return found && value == expected; }
};

struct ExecutableCheck {
    bool valid = false;  // a 32-bit PE file whose headers could be read
    std::string error;
    uint32_t imageBase = 0;
    std::vector<BuildValueCheck> values;  // the three, in the order the plug-in compares them
    bool supported() const;
};

// Checks an executable file's bytes. Every size and offset in the file is checked
// against the file's length before it is used.
ExecutableCheck CheckExecutableBytes(const std::vector<uint8_t>& bytes);
// Reads the file (at most 1 GiB) and checks it.
ExecutableCheck CheckExecutableFile(const std::string& path);

std::string FormatExecutableReport(const std::string& path, const ExecutableCheck& check);
