// The files named after the plug-in's own path: its settings file and its load log. Pure
// text over either character type, so that narrow and wide paths follow the same rules,
// and without heap or C runtime, so that the plug-in and its tools share these routines.
// The two rules differ on purpose where the path holds no '.' at all.
#pragma once

#include <cstdint>

// The longest path a module's file name can have, in UTF-16 units: the limit of the long
// form below, which GetModuleFileNameW may answer with.
constexpr uint32_t kModulePathCapacity = 32768;
// Paths of this many units or more are taken by the wide file functions only in their long
// form (MAX_PATH).
constexpr uint32_t kShortPathLimit = 260;
// What the long form adds in front of a path at most: "\\?\UNC\" for "\\" of a share.
constexpr uint32_t kLongFormGrowth = 6;

// `path` (`length` units) copied into `out` in its long form, with its terminating zero:
// "\\?\" before a drive's path ("C:\..."), "\\?\UNC\" in place of the "\\" of a share's;
// a path already so, or of any other kind, as it is. `out` has room for `length` +
// kLongFormGrowth + 1 units. Returns the length written.
template <typename Char>
uint32_t CopyInLongForm(const Char* path, uint32_t length, Char* out) {
    auto at = [&](uint32_t i, char c) { return i < length && path[i] == Char(c); };
    const bool longAlready = at(0, '\\') && at(1, '\\') && (at(2, '?') || at(2, '.')) && at(3, '\\');
    uint32_t prefix = 0;   // the units written in front
    uint32_t skipped = 0;  // the units of `path` the prefix takes the place of
    if (!longAlready && at(1, ':') && at(2, '\\')) {
        out[0] = Char('\\'), out[1] = Char('\\'), out[2] = Char('?'), out[3] = Char('\\');
        prefix = 4;
    } else if (!longAlready && at(0, '\\') && at(1, '\\')) {
        out[0] = Char('\\'), out[1] = Char('\\'), out[2] = Char('?'), out[3] = Char('\\');
        out[4] = Char('U'), out[5] = Char('N'), out[6] = Char('C'), out[7] = Char('\\');
        prefix = 8;
        skipped = 2;
    }
    uint32_t written = prefix;
    for (uint32_t i = skipped; i < length; ++i) out[written++] = path[i];
    out[written] = Char('\0');
    return written;
}

// The settings file of the module at `path` (`length` characters), written in place:
// "ini" in place of everything behind the path's last '.', directory names included
// ("plugins\hud.asi" gives "plugins\hud.ini", "my.game\hud" gives "my.ini"), with its
// terminating zero. A path without any '.' stays as it is, untouched: the plug-in then
// reads its own file as its settings. `path` has room for 4 characters behind `length`
// ("ini" and the zero behind a '.' in the last place). Returns the settings path's length.
template <typename Char>
uint32_t SettingsPathInPlace(Char* path, uint32_t length) {
    for (uint32_t i = length; i > 0; --i) {
        if (path[i - 1] == Char('.')) {
            path[i] = Char('i');
            path[i + 1] = Char('n');
            path[i + 2] = Char('i');
            path[i + 3] = Char('\0');
            return i + 3;
        }
    }
    return length;
}

// The load log of the module at `modulePath` (zero-terminated) into `path` of `capacity`
// characters (at least 5): "log" in place of everything behind the last '.', like the
// settings file, but ".log" appended to a path without any '.', so that the log, which is
// created anew at every start, never takes the place of the plug-in's own file. A module
// path longer than capacity - 5 characters is cut there first. `path` may be `modulePath`
// itself: the log's path is then written over the module's.
template <typename Char>
void LogPathOfModule(const Char* modulePath, Char* path, uint32_t capacity) {
    uint32_t length = 0;
    while (modulePath[length] != Char('\0')) ++length;
    if (length > capacity - 5) length = capacity - 5;
    uint32_t end = length;  // where "log" goes: behind the last '.', or behind an added one
    bool dotFound = false;
    for (uint32_t i = length; i > 0 && !dotFound; --i) {
        if (modulePath[i - 1] == Char('.')) {
            end = i;
            dotFound = true;
        }
    }
    for (uint32_t i = 0; i < end; ++i) path[i] = modulePath[i];
    if (!dotFound) path[end++] = Char('.');
    path[end] = Char('l');
    path[end + 1] = Char('o');
    path[end + 2] = Char('g');
    path[end + 3] = Char('\0');
}
