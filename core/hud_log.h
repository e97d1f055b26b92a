// The load log: a text file beside the plug-in, named after it the way the settings file
// is ("hud.asi" gives "hud.log"), rewritten at every start. It says what the plug-in found
// and did at start-up, and later, once each, the weapons and missing textures it met.
// Written through KERNEL32 alone, from fixed buffers: no heap, no C runtime. When the file
// cannot be created the plug-in runs exactly as without it, and never tries again.
// The file is UTF-8 throughout: paths come as wide characters, and the plug-in's narrow
// texts (the settings file's values and names, the host's names) are the ANSI code page's
// and are converted where they hold a byte above 127.
#pragma once

#include <cstdint>

#include "core/module_paths.h"

// What the first line starts with; the version comes from the build.
#define HUD_LOG_TITLE "HUD plug-in " HUD_VERSION

// How a player tells which build of the game an executable is: the checker that comes
// with the plug-in says whether it is the one the plug-in supports.
#define HUD_TELL_THE_BUILD "drop the game's executable on tools\\hud_check.exe"

// What a player can do when the game build is refused: the log's line after the refusal
// ("next step: ..."), and the checkers' advice where they have not seen the executable, in
// one wording.
#define HUD_REFUSED_BUILD_NEXT_STEP                                                                      \
    HUD_TELL_THE_BUILD ": it says whether that file is the build the plug-in supports. If it is, "       \
    "something that started before this copy changed the game in memory: another copy of the plug-in or " \
    "another mod; keep one copy and take the other mod out. If it is not, the plug-in cannot work in "     \
    "this build of the game"

// The load log's lines about textures, "texture NAME" and one of these (the folder check
// reads them): a name missing at its first lookup, and one found on a later search.
#define HUD_LOG_TEXTURE_MISSING ": not found in the game's texture dictionaries"
#define HUD_LOG_TEXTURE_FOUND_LATER ": found on a later search"

// The whole file stays within this, its last line saying that it was cut there.
constexpr uint32_t kHudLogLimit = 64 * 1024;
// One line, without its line end; a longer one is cut. The first line holds two paths:
// two of up to 259 units, a unit taking up to 3 bytes in UTF-8, fit (1,580 bytes with its
// words); longer paths, which the module path's buffer takes, are cut there. Lines live on
// the stack.
constexpr uint32_t kHudLogLineCapacity = 1600;
// The log's path in wide units (LogPathOfModule, core/module_paths.h): the longest module
// path, ".log" appended behind it at most, and the long form's prefix.
constexpr uint32_t kHudLogPathCapacity = kModulePathCapacity + 5 + kLongFormGrowth;

// One line being put together. Appending past the capacity drops what does not fit.
struct HudLogLine {
    char text[kHudLogLineCapacity];
    uint32_t length;
};

// Narrow texts are of the ANSI code page; what does not fit the line is dropped by whole
// characters.
void LogBegin(HudLogLine& line, const char* text);
void LogText(HudLogLine& line, const char* text);
// At most `count` bytes of `text` (fewer when it ends sooner).
void LogTextCut(HudLogLine& line, const char* text, uint32_t count);
void LogDecimal(HudLogLine& line, int32_t value);
void LogUnsigned(HudLogLine& line, uint32_t value);
// "0x" and upper-case hex digits without leading zeros ("0x55BC80").
void LogHex(HudLogLine& line, uint32_t value);
// A path, wide units as UTF-8; one in the long form without its prefix ("\\?\C:\..." as
// "C:\...", "\\?\UNC\server\..." as "\\server\..."), as the player knows it.
void LogPath(HudLogLine& line, const wchar_t* path);

// Writes the line and its line end, when the log is open, with the player's folders and
// name masked (MaskProfileSpellings, core/profile_mask.h: logs get posted in public). The
// line that would take the file past its limit is replaced by the closing line, and
// nothing is written after it.
void WriteLogLine(HudLogLine& line);

// Creates (or empties) the log beside the module at `modulePath` (through its long form
// from kShortPathLimit units on); false, with the log staying closed for good, when it
// cannot be created.
bool OpenHudLog(const wchar_t* modulePath);
// Whether lines are still written: the file was created, has not reached its limit, and
// no write of it has failed or fallen short (either closes it for good).
bool HudLogOpen();
// The bytes the log holds: those its writes reported written.
uint32_t HudLogBytesWritten();

// The write of bytes into the open log, answering false when it failed and giving in
// `written` how many were written; WriteFile on the log's handle, replaced by tests.
extern bool (*HudLogWrite)(const char* bytes, uint32_t count, uint32_t* written);

