// The game folder check, for "nothing shows in the game": which executable of the folder
// is the build the plug-in supports and whether it was patched on disk, which ASI loaders
// lie there, every copy of the plug-in in the folder, scripts\ and plugins\ (known by its
// version resource, under any name) with its settings file, and what the load log beside
// each copy says about its last start.
#pragma once

#include <string>
#include <vector>

enum class GameFindingKind {
    // The game's executable.
    GameBuild,             // an executable that is the supported build
    NotTheGameBuild,       // a candidate that is not, and why (listed when none is)
    NoGameBuild,           // no executable of the folder is the supported build
    NoExecutable,          // the folder holds no .exe
    ExecutableUnreadable,  // the executable named on the command line cannot be read
    PatchedOnDisk,         // a place the plug-in patches holds another value than the game's own
    // ASI loaders.
    Loader,          // a proxy DLL under a system DLL's name
    LoaderNot32Bit,  // one the 32-bit game cannot load
    NoLoader,
    // Copies of the plug-in and their settings files.
    Copy,
    NoCopy,
    CopyWithoutSettings,
    SettingsWithoutCopy,  // a settings file of the plug-in that no copy reads
    TwoCopies,
    CopyOlder,  // older than this checker
    CopyNewer,
    // The load log beside each copy.
    Log,                   // its summary: version, game, build check, patches installed
    NoLog,                 // none beside the copy: it has not run from there
    LogOff,                // none, and the settings turn it off
    LogNotOfThePlugin,     // a file of that name that is no load log
    LogOtherVersion,       // written by another version than the copy beside it
    LogBuildRefused,
    LogNoBuildCheck,       // it ends before the build check
    LogPatchOff,           // a patch left out by the settings
    LogPatchNotInstalled,  // a patch the game's memory or protection kept out
    LogSettings,           // a settings finding of the last start or of a reading after an edit
    LogNextStart,          // a patch key edited while the game ran: it counts from the next start
    LogSettingsChanged,    // the settings file is newer than the log
};

// A short name for lists and tests ("no loader").
const char* GameFindingKindName(GameFindingKind kind);
// Whether a finding of this kind keeps the plug-in from working as set up (the others
// are notes).
bool IsGameProblem(GameFindingKind kind);

struct GameFinding {
    GameFindingKind kind;
    std::string subject;  // the file it is about, relative to the game folder; empty: the folder
    std::string message;
};

struct GameCheck {
    bool readable = false;  // the folder could be listed
    std::string error;
    std::string folder;  // absolute
    std::vector<GameFinding> findings;
    // 0 all well, 1 problems, 2 the folder or the executable named cannot be read.
    int ExitStatus() const;
};

// `executable`: the game's executable as named on the command line; empty: the folder's
// .exe files are tried.
GameCheck CheckGameFolder(const std::string& folder, const std::string& executable);

std::string FormatGameReport(const GameCheck& check);
