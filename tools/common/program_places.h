// Where a tool finds itself and the plug-in: the tools run with a double-click from the
// game's folder or from the download's tools folder, and find the plug-in beside them,
// in scripts\ or plugins\ beside them, or the same one folder up.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/common/file_kind.h"
#include "tools/common/wide_text.h"

// This program's path, UTF-8; asked for again with a larger buffer while the answer fills it.
inline std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n < path.size()) return Utf8(path.substr(0, n));
        path.resize(path.size() * 2);
    }
}

inline std::string ProgramFolder() {
    const std::string full = ProgramPath();
    return full.substr(0, full.find_last_of("\\/"));
}

// The places the plug-in is looked for when none is named, in order: beside this
// program, in scripts\ or plugins\ beside it, then the same one folder up (the game's
// folder, when this program stands in the download's tools folder).
inline std::vector<std::string> PluginPlaces() {
    std::vector<std::string> places;
    const std::string here = ProgramFolder();
    const size_t slash = here.find_last_of("\\/");
    for (const std::string& folder : {here, slash == std::string::npos ? here : here.substr(0, slash)})
        for (const char* sub : {"", "\\scripts", "\\plugins"}) places.push_back(folder + sub + "\\hud.asi");
    return places;
}

// The first place that holds the plug-in, else the first place (named when it is missing).
inline std::string DefaultPlugin() {
    const std::vector<std::string> places = PluginPlaces();
    for (const std::string& place : places)
        if (IsFile(place)) return place;
    return places.front();
}
