// Reading the load log beside a copy of the plug-in, for the game folder check: which
// version wrote it for which game, what the build check said, how many patches were
// installed and which were not, and the settings findings of the start and of every
// reading after an edit. Pure text work on the file's bytes, so that the native fuzz
// build takes it.
#pragma once

#include <string>
#include <vector>

struct LoadLogPatch {
    bool off = false;  // left out by its setting (otherwise kept out by the game)
    std::string line;
};

struct LoadLogSummary {
    bool ofThePlugin = false;  // its first line is the plug-in's title
    std::string version;       // from the title: "1.0.0"
    std::string plugin;        // the copy's path the title names (the profile folder as %USERPROFILE%)
    std::string game;          // the game's executable the title names, or empty
    std::string build;         // what the build check said ("accepted", "refused: ..."); empty: none
    int installed = 0, patches = 0;
    std::vector<LoadLogPatch> notInstalled;  // each patch line that is not "installed", in order
    std::vector<std::string> settings;       // the settings findings, without "settings: "
    std::vector<std::string> nextStart;      // patch keys edited while the game ran
    int readings = 0;                        // readings of the settings file after an edit
    std::vector<std::string> missingTextures;  // named by the settings, not found (nor later)
};

// The log's text as its lines, split at "\n" with a "\r" before it dropped. The caller
// reads at most twice the log's limit of 64 KiB: a larger file is no log, and its start
// is enough to say so. A patch's line starts with one of `patchLines` ("patch 3 (weapon
// HUD slot): "), which the caller takes from the patch list.
LoadLogSummary ReadLoadLog(const std::string& text, const std::vector<std::string>& patchLines);
