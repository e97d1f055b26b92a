// The files the plug-in names after its own path, for the tools: by the plug-in's own
// routines (core/module_paths.h), for narrow and wide paths alike.
#pragma once

#include <cstdint>
#include <string>

#include "core/hud_log.h"
#include "core/module_paths.h"

// The settings file a plug-in at `path` reads: "ini" in place of everything behind the
// path's last '.'; a path without any '.' stays as it is.
template <typename Char>
std::basic_string<Char> SettingsPathOf(const std::basic_string<Char>& path) {
    std::basic_string<Char> settings = path;
    settings.append(4, Char('\0'));
    settings.resize(SettingsPathInPlace(&settings[0], static_cast<uint32_t>(path.size())));
    return settings;
}

// The load log beside a plug-in at `path`: "log" in place of its extension, or ".log"
// appended to a path without any '.'.
template <typename Char>
std::basic_string<Char> LogPathOf(const std::basic_string<Char>& path) {
    Char log[kHudLogPathCapacity];
    LogPathOfModule(path.c_str(), log, kHudLogPathCapacity);
    return log;
}
