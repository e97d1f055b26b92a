// The files named after the plug-in's own path: its settings file and its load log. Pure
// text over either character type, so that narrow and wide paths follow the same rules,
// and without heap or C runtime, so that the plug-in and its tools share these routines.
// The two rules differ on purpose where the path holds no '.' at all.
#pragma once

#include <cstdint>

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
// path longer than capacity - 5 characters is cut there first.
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
