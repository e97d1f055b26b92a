// Points the plug-in's settings lookups in this test program at a file, as the attach step
// does from the module's own path.
#pragma once

#include <cwchar>
#include <string>

#include "hostsim/hostsim.h"
#include "settings/load_settings.h"

// `path` is UTF-8, as every path of the simulated host.
inline void UseSettingsFile(const std::string& path) {
    const std::wstring wide = sim::Wide(path);
    const size_t capacity = sizeof(SettingsFile.path) / sizeof(SettingsFile.path[0]);
    std::wcsncpy(SettingsFile.path, wide.c_str(), capacity - 1);
    SettingsFile.path[capacity - 1] = 0;
}
