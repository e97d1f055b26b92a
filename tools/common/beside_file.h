// The files the tools write beside a player's file, named after it.
#pragma once

#include <string>

// The path of a file beside `path` named after it: its name without its last extension,
// then `ending` ("C:\Games\hud.ini" and ".upgraded.ini" give "C:\Games\hud.upgraded.ini";
// a name without an extension keeps it whole; a '.' of a folder is no extension).
inline std::string NameBeside(const std::string& path, const std::string& ending) {
    const size_t slash = path.find_last_of("\\/");
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    const bool extension = dot != std::string::npos && dot > name;
    return (extension ? path.substr(0, dot) : path) + ending;
}
