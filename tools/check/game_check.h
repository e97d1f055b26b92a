// The game folder check, for "nothing shows in the game": which executable of the folder
// is the build the plug-in supports and whether it was patched on disk, which ASI loaders
// lie there, every copy of the plug-in in the folders an ASI loader loads from (known by its
// version resource, under any name) with its settings file, whether the loader loads it,
// what the load log beside each copy says about its last start, and whether the copy the
// loader loads first has run.
#pragma once

#include <string>
#include <vector>

#include "tools/check/verdict.h"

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
    SystemDll,       // the system's own DLL under that name (Wine's or Windows'), no loader (a note)
    NoLoader,
    // Copies of the plug-in and their settings files.
    Copy,
    NoCopy,
    CopyWithoutSettings,
    SettingsPathTooLong,  // a copy's settings file whose path Windows' profile service does not take
    SettingsWithoutCopy,  // a settings file of the plug-in that no copy reads
    SettingsElsewhere,    // the settings file of the copy that runs without one, in another folder: the move to make
    MendedSettings,       // NAME.fixed.ini, NAME.upgraded.ini or NAME.ini.bak of a copy's settings file (a note)
    TwoCopies,
    CopyOlder,  // older than this checker
    CopyNewer,
    HiddenExtension,  // "hud.asi.dll", "hud.ini.txt": the rename to make
    UnzippedDownload,  // the release's folder as unzipped, inside the game's: the files to copy out of it
    CopyNotLoaded,    // a copy that has not run, which the loader does not load: its name, or its folder
    CopyTooDeep,      // a copy in a folder below where loaders look: the move to make
    // The load log beside each copy.
    Log,                   // its summary: version, game, build check, patches installed
    NoLog,                 // none beside the copy: it has not run from there yet (a note)
    LogOff,                // none, and the settings turn it off
    LogNotOfThePlugin,     // a file of that name that is no load log
    LogOtherVersion,       // written by another version than the copy beside it (a note)
    LogOtherCopy,          // written by a copy at another path, moved here with it (a note)
    LogBuildRefused,
    LogNoBuildCheck,       // it ends before the build check
    LogPatchOff,           // a patch left out by the settings
    LogPatchNotInstalled,  // a patch the game's memory or protection kept out
    LogSettings,           // a settings finding of the last start or of a reading after an edit
    LogTextureMissing,     // a texture the settings name that the game does not have
    LogNextStart,          // a patch key edited while the game ran: it counts from the next start
    LogSettingsChanged,    // the settings file is newer than the log
    NotRunYet,             // the copy the loader loads first has no log of a start where it lies
};

// A short name for lists and tests ("no loader").
const char* GameFindingKindName(GameFindingKind kind);
// Whether a finding of this kind keeps the plug-in from working as set up (the others
// are notes).
bool IsGameProblem(GameFindingKind kind);

// Where a problem of this kind stands in the order of causes, lowest first: the game's
// build; no loader; an install that has not run; where the copies lie and how many; a
// settings file apart from its copy; then the settings and the rest.
int GameCauseOrder(GameFindingKind kind);

struct GameFinding {
    GameFindingKind kind;
    std::string subject;  // the file it is about, relative to the game folder; empty: the folder
    std::string message;
};

// A copy of the plug-in that the folder check found.
struct PluginCopy {
    std::string path;          // absolute
    std::string version;       // its version resource's ("1.0.0")
    std::string settingsPath;  // absolute: the settings file it reads, there or not
    bool loaded = false;       // an ASI loader here loads it: named .asi, in a folder the loader reads
};

// The DLL overrides of the Wine prefix's registry that load a DLL of the game's folder
// before Wine's own ("native" or "n" first): for every program, and per program.
struct WineOverrides {
    std::vector<std::string> everyProgram;  // DLL names in lower case, without ".dll"
    std::vector<std::pair<std::string, std::string>> perProgram;  // program ("game.exe") and DLL, lower case
    // Whether `program` (empty: any) loads `dll` ("dinput8.dll") from its own folder.
    bool NativeFirst(const std::string& dll, const std::string& program) const;
};
struct GameCheck {
    bool readable = false;  // the folder could be listed
    std::string error;
    std::string folder;  // absolute
    bool underWine = false;  // the check runs under Wine: loaders are named with their override
    WineOverrides overrides;  // under Wine: the prefix's overrides
    std::vector<GameFinding> findings;
    std::vector<std::string> settingsFiles;  // absolute: each copy's settings file that is there
    std::vector<PluginCopy> copies;  // those the loader loads in its order, then the others
    // Whether a finding of this kind was made.
    bool Has(GameFindingKind kind) const;
    // 0 all well, 1 problems, 2 the folder or the executable named cannot be read.
    int ExitStatus() const;
};

// Whether this program runs under Wine (ntdll exports wine_get_version there).
bool RunningUnderWine();

// The overrides under HKCU\`root` (DllOverrides, AppDefaults\PROGRAM\DllOverrides); none
// where the keys are not there, as outside Wine.
WineOverrides ReadWineOverrides(const wchar_t* root = L"Software\\Wine");

// `executable`: the game's executable as named on the command line; empty: the folder's
// .exe files are tried. Under Wine a loader is named with the override it needs, unless
// `overrides` already hold it.
GameCheck CheckGameFolder(const std::string& folder, const std::string& executable,
                          bool underWine = RunningUnderWine(), const WineOverrides& overrides = ReadWineOverrides());

// A load log of the plug-in on its own (a file dropped onto the checker): what it says of
// its last start, with the copy beside it when there is one.
GameCheck CheckLoadLog(const std::string& logPath);
struct ExecutableCheck;
// Whether the file checked is a copy of the plug-in (known by its version resource).
bool IsPluginCopy(const ExecutableCheck& file);
// Whether the file checked is one of the plug-in's own tools (hud_check.exe, hud_preview.exe).
bool IsPluginTool(const ExecutableCheck& file);
// Whether the file starts as the plug-in's load log does.
bool IsLoadLog(const std::string& path);

// Whether the folder is the release as unzipped: a copy of the plug-in with the tools
// folder beside it, and no executable (the game's lies elsewhere).
bool IsUnzippedDownload(const std::string& folder);
// What of the unzipped download goes into the game's folder, as a player reads it:
// "hud.asi, hud.ini and tools".
std::string UnzippedDownloadFiles(const std::string& folder);
// Whether the folder is a game's: it holds the build the plug-in supports, scripts\ or
// plugins\, or a copy of the plug-in beside an executable of another build.
bool IsGameFolder(const std::string& folder);
// The folder to check together with a file that lies in `fileFolder` (a settings file, an
// executable or a log dropped on the checker): the game's folder above scripts\ or
// plugins\, or the folder itself when it is a game's or the unzipped download. Empty when
// the file lies apart from any game.
std::string InstallFolderOf(const std::string& fileFolder);

// `path` as the report names it: relative to the game folder when it lies inside it.
std::string RelativeToFolder(const GameCheck& check, const std::string& path);

std::string FormatGameReport(const GameCheck& check);
// Its verdict: the problems counted, the root cause named first (by GameCauseOrder, then
// the order of the report) with its file.
Verdict GameVerdict(const GameCheck& check);
