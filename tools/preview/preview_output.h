// Where the preview puts its images: the output folder, made with every missing level.
#pragma once

#include <string>

// Creates `path` and each missing folder above it (separators '/' or '\'). True when the
// folder is there afterwards; otherwise `error` names the level that could not be made.
bool MakeFolders(const std::string& path, std::string& error);
