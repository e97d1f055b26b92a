// The game executable check: reads the three values that the plug-in's build check
// compares, and the game's own values at the eight places the plug-in patches, from the
// executable file instead of the running game, by mapping their addresses to file offsets
// through the PE section headers. The same mapping reads a file's version resource, by
// which the folder check knows the plug-in's copies and tools under any name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/hud_log.h"
#include "tools/check/pe_image.h"
#include "tools/check/verdict.h"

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

// One place the plug-in patches, with what the game holds there before anyone patches
// it: a HUD table slot (one word), or an instruction (its opcode byte and its operand).
struct PatchSiteCheck {
    int step = 0;          // 1 to 8, in the order the plug-in installs them
    const char* what = "";  // the names the plug-in's load log uses ("weapon HUD slot")
    uint32_t address = 0;  // the slot, or the instruction's first byte
    std::vector<BuildValueCheck> values;
    bool matches() const;
};

struct ExecutableCheck {
    bool readable = false;  // the file could be opened and read (false also for a folder)
    bool valid = false;     // a 32-bit PE file whose headers could be read
    std::string error;
    uint32_t imageBase = 0;
    bool dll = false;  // the PE file header marks a DLL (read even when the file is no 32-bit one)
    std::vector<BuildValueCheck> values;  // the three, in the order the plug-in compares them
    std::vector<PatchSiteCheck> sites;    // the eight, in the plug-in's order (filled when valid)
    VersionResource version;
    // Wine's own DLLs carry "Wine builtin DLL" in their DOS stub, after the MZ header.
    bool wineBuiltin = false;
    bool supported() const;
    bool sitesHold() const;
};

// Checks an executable's bytes, reading only the headers, the section table, the values
// at the checked addresses and the version resource.
ExecutableCheck CheckExecutable(ByteSource& file);
ExecutableCheck CheckExecutableBytes(const std::vector<uint8_t>& bytes);

// Opens the file once and checks it: a file of any size, sparse or not, in a few megabytes.
ExecutableCheck CheckExecutableFile(const std::string& path);

// The patches the plug-in leaves out in this executable because its sites hold other
// values than the game's own, as a set: bit n for step n. A differing weapon sprite call
// or slot colour push fails the test that guards steps 5 to 8 together.
uint32_t StepsLeftOut(const ExecutableCheck& check);
// The same for one site that differs.
uint32_t StepsLeftOutBySite(int step);
// "3, 5, 6, 7 and 8"
std::string StepList(uint32_t steps);

// What to do about an executable the checker has read and found to be another build: the
// game may start from another executable than the one checked.
constexpr char kAnotherExecutable[] = "if the game starts from another executable, " HUD_TELL_THE_BUILD
                                      " to check that one";

// Its verdict: another build, or the supported one changed on disk, is a problem, named
// with what the player can do.
Verdict ExecutableVerdict(const std::string& path, const ExecutableCheck& check);

std::string FormatExecutableReport(const std::string& path, const ExecutableCheck& check);
