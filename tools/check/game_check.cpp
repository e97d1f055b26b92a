#include "tools/check/game_check.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

#include "core/host_interface.h"
#include "core/hud_log.h"
#include "settings/profile_text.h"
#include "settings/setting_rules.h"
#include "tools/check/exe_check.h"
#include "tools/check/load_log_reader.h"
#include "tools/check/settings_check.h"
#include "tools/common/beside_file.h"
#include "tools/common/file_kind.h"
#include "tools/common/lower_text.h"
#include "tools/common/number_text.h"
#include "tools/common/plugin_files.h"
#include "tools/common/public_text.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"

namespace {

// How the load log begins the line of each patch of the list: "patch 3 (weapon HUD slot): ".
std::vector<std::string> PatchLineStarts() {
    // Taken from the same table as the check on disk, so both speak of the same steps and names.
    // The list is in the table's order.
    std::vector<std::string> starts;
    for (const HostPatchRow& row : kHostPatches)
        starts.push_back("patch " + std::to_string(row.step) + " (" + row.name + "): ");
    return starts;
}

// The system DLLs whose names ASI loaders take: the game loads the proxy from its own
// folder before the system's, and the proxy loads the .asi files. The first is the name
// the check advises where there is no loader.
const char* const kLoaderNames[] = {"dinput8.dll", "dsound.dll", "winmm.dll",   "version.dll", "d3d8.dll",
                                    "d3d9.dll",    "ddraw.dll",  "msacm32.dll", "wininet.dll"};
// Where an ASI loader loads .asi files from, in its order, relative to its own folder
// (the game's): that folder, scripts\ and plugins\ each with one level of subfolders, then
// update\. Nothing else: not a subfolder of the game's folder, not two levels below
// scripts\. Within a folder, its files in the order of their names, then its subfolders'.
struct LoaderFolder {
    const char* name;  // "" for the loader's own folder
    bool subfolders;   // one level below it as well
};
constexpr LoaderFolder kLoaderFolders[] = {{"", false}, {"scripts", true}, {"plugins", true}, {"update", false}};
// The loader's settings file is its own name with the extension ini, or, without one, this
// file beside it; the key narrows its folders to scripts\ (with its subfolders) alone.
constexpr const char* kLoaderSharedSettings = "global.ini";
constexpr const char* kLoaderScriptsOnlyKey = "loadfromscriptsonly";
constexpr const char* kLoaderScriptsOnlyFolder = "scripts";
// The file extension of what a loader loads.
constexpr const char* kLoadedExtension = ".asi";

constexpr uint32_t kVersionResourceDll = 2;  // VFT_DLL: the plug-in; its tools are programs

// The sizes are compared first, since the unsigned difference would wrap round for a text shorter
// than the ending. Case counts here, so callers pass lowered names.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A text shorter than the start compares as unequal, so it needs no length test of its own.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Holds the bare name. Callers put the folder in front of it.
struct Entry {
    std::string name;
    bool folder = false;
};

// The entries of a folder, sorted by name without regard to case; false when it cannot
// be listed.
bool ListFolder(const std::string& folder, std::vector<Entry>& entries) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        const std::string name = Utf8(found.cFileName);
        // Without this the folder itself and its parent would be taken for subfolders and searched
        // for copies.
        if (name == "." || name == "..") continue;
        entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The order in which Windows returns names depends on the file system. Sorting makes the order
    // of the findings, and with it which copy counts as the first, the same on each run.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return Lower(a.name) < Lower(b.name); });
    return true;
}

// What tells two names of one folder apart from two folders: the volume and the folder's
// index on it, the same through any link that leads to it; unknown when it cannot be opened.
struct FolderId {
    bool known = false;
    uint32_t volume = 0;
    uint64_t index = 0;
    // An unknown identity equals nothing, not even another unknown one. A folder that cannot be
    // identified is therefore looked through rather than skipped as already seen.
    bool operator==(const FolderId& o) const { return known && o.known && volume == o.volume && index == o.index; }
};

FolderId IdentifyFolder(const std::string& path) {
    FolderId identity;
    // No access rights are needed to ask for the identity, and FILE_FLAG_BACKUP_SEMANTICS is what
    // lets CreateFileW open a folder. A link is followed, so the identity is that of the folder it
    // leads to.
    const HANDLE folder = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return identity;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(folder, &information)) {
        identity.known = true;
        identity.volume = information.dwVolumeSerialNumber;
        // The index comes in two halves of 32 bits: high 1 and low 2 give 0x100000002. The cast
        // has to come before the shift, which would otherwise be done in 32 bits.
        identity.index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    }
    CloseHandle(folder);
    return identity;
}

// Whether the file at `a` was last written after the one at `b`.
bool WrittenAfter(const std::string& a, const std::string& b) {
    // False also when the times are equal or when one of the files cannot be asked, so no change
    // is reported without proof of it.
    WIN32_FILE_ATTRIBUTE_DATA da, db;
    if (!GetFileAttributesExW(Wide(a).c_str(), GetFileExInfoStandard, &da) ||
        !GetFileAttributesExW(Wide(b).c_str(), GetFileExInfoStandard, &db))
        return false;
    return CompareFileTime(&da.ftLastWriteTime, &db.ftLastWriteTime) > 0;
}

// Makes a path full against the current folder, whether or not it exists. Trailing separators are
// cut, because the folder is later joined with "\" and used as a prefix, but a drive's root such
// as "C:\" keeps its own.
std::string Absolute(const std::string& path) {
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(Wide(path).c_str(), MAX_PATH * 4, full, nullptr);
    // 0 is a failure and a value from the capacity up is the size that would be needed. In both
    // cases the path goes on as it was given.
    if (n == 0 || n >= MAX_PATH * 4) return path;
    std::string out = Utf8(std::wstring(full, n));
    while (out.size() > 3 && (out.back() == '\\' || out.back() == '/')) out.pop_back();
    return out;
}

// "1.2.3" as three numbers; false when the text is no such version.
bool ParseVersion(const char* text, unsigned (&parts)[3]) {
    // The fourth field is there to catch a rest. "1.2.3" fills three fields and is accepted,
    // "1.2.3b" fills four and "1.2" two, so both are refused. After a refusal some of the parts
    // may have been written.
    char rest = 0;
    return std::sscanf(text, "%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &rest) == 3;
}

// The first number that differs decides. 1.10.0 is newer than 1.9.5 because 10 is above 9, where a
// comparison as text would say the opposite.
int CompareVersions(const unsigned (&a)[3], const unsigned (&b)[3]) {
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Whether the settings file has a section the plug-in reads: it is one of the plug-in's,
// whatever its name.
bool IsPluginSettingsFile(const std::string& path) {
    std::vector<wchar_t> names(1 << 16, L'\0');
    const DWORD length =
        GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), Wide(path).c_str());
    for (const wchar_t* name = names.data(); name < names.data() + length && *name != L'\0';
         name += std::wcslen(name) + 1) {
        const std::string section = Ansi(name);  // as the plug-in reads it
        if (IsStartupSection(section.c_str()) || FindPerWeaponSection(section.c_str()) != nullptr) return true;
    }
    return false;
}

using Copy = PluginCopy;

class FolderCheck {
public:
    explicit FolderCheck(GameCheck& check) : check_(check), folder_(check.folder) {}

    void Run(const std::string& executable) {
        std::vector<Entry> entries;
        if (!ListFolder(folder_, entries)) {
            check_.error = IsFolder(folder_) ? "the folder cannot be listed" : "no such folder";
            return;
        }
        check_.readable = true;
        CheckExecutables(entries, executable);
        CheckLoaders(entries);
        CheckCopies(entries);
        CheckCopiesLoaded();
        for (const Copy& copy : copies_) CheckLog(copy);
        CheckHasRun();
    }

    // A log alone: the copy beside it whose log it is, if any, else the copy its name gives.
    void RunLog(const std::string& logPath) {
        // Set without regard to the listing. The log can be judged by itself, and a folder that
        // cannot be listed merely yields no copy beside it.
        check_.readable = true;
        std::vector<Entry> entries;
        ListFolder(folder_, entries);
        for (const Entry& e : entries) {
            const std::string path = folder_ + "\\" + e.name;
            // Asks by name first whether the file's log would be this one, so that only a match is
            // opened. The log is left out itself, because the path formed from its own name can be
            // its own path.
            if (e.folder || Lower(Utf8(LogPathOf(Wide(path)))) != Lower(logPath) || Lower(path) == Lower(logPath)) continue;
            const ExecutableCheck file = CheckExecutableFile(path);
            if (file.version.found && file.version.productName == HUD_PRODUCT_NAME &&
                file.version.fileType == kVersionResourceDll) {
                // The first match is enough, since a log alone is compared with one copy.
                copies_.push_back({path, file.version.VersionText(), SettingsPathOf(path)});
                break;
            }
        }
        if (copies_.empty()) {
            // No copy beside it: its own name says which settings file it had.
            Copy alone{"", "", SettingsPathOf(logPath)};
            // The empty path marks that there is no copy, and CheckLog then leaves out the
            // comparison of versions.
            CheckLog(alone, logPath);
            return;
        }
        CheckLog(copies_.front(), logPath);
    }

private:
    // All findings of the class go through here, so their subjects are relative to the folder
    // where the path lies in it. An empty path stays empty and stands for the folder as a whole.
    void Add(GameFindingKind kind, const std::string& path, const std::string& message) {
        check_.findings.push_back({kind, Relative(path), message});
    }

    std::string Relative(const std::string& path) const { return RelativeToFolder(check_, path); }

    // The executable named on the command line, or every .exe of the folder that is not
    // one of the plug-in's own tools.
    void CheckExecutables(const std::vector<Entry>& entries, const std::string& named) {
        std::vector<std::pair<std::string, ExecutableCheck>> candidates;
        if (!named.empty()) {
            const std::string path = Absolute(named);
            ExecutableCheck exe = Examine(path);
            if (!exe.valid && !IsFile(path)) {
                Add(GameFindingKind::ExecutableUnreadable, path, IsFolder(path) ? "is a folder" : "cannot be read");
                return;
            }
            candidates.emplace_back(path, std::move(exe));
        } else {
            bool toolsSeen = false;
            for (const Entry& e : entries) {
                if (e.folder || !EndsWith(Lower(e.name), ".exe")) continue;
                const std::string path = folder_ + "\\" + e.name;
                const ExecutableCheck& exe = Examine(path);
                if (exe.version.found && exe.version.productName == HUD_PRODUCT_NAME) {
                    toolsSeen = true;
                    continue;
                }
                candidates.emplace_back(path, std::move(exe));
            }
            if (candidates.empty()) {
                Add(GameFindingKind::NoExecutable, "",
                    std::string(toolsSeen ? "no .exe file in this folder but the plug-in's own tools"
                                          : "no .exe file in this folder") +
                        ": give the folder that holds the game's executable");
                return;
            }
        }
        for (const auto& [path, exe] : candidates) {
            if (!exe.supported()) continue;
            supportedFound_ = true;
            Add(GameFindingKind::GameBuild, path, "the game build the plug-in supports");
            if (gameName_.empty()) gameName_ = NameOf(path);
            for (const PatchSiteCheck& site : exe.sites) {
                if (site.matches()) continue;
                Add(GameFindingKind::PatchedOnDisk, path, PatchSiteMessage(site));
            }
        }
        if (supportedFound_) return;
        Add(GameFindingKind::NoGameBuild, "",
            std::string(named.empty() ? "no executable here is" : "the executable named is not") +
                " the game build the plug-in supports, and in any other the plug-in does nothing; " +
                kAnotherExecutable);
        for (const auto& [path, exe] : candidates) Add(GameFindingKind::NotTheGameBuild, path, WhyNotSupported(exe));
    }

    // Two differing values read as "differs at A: found X, expected Y; at B: found Z, expected W".
    // A file with bad headers has no values read, so its error stands in for them.
    static std::string WhyNotSupported(const ExecutableCheck& exe) {
        if (!exe.valid) return exe.error;
        std::string out;
        for (const BuildValueCheck& v : exe.values) {
            if (v.matches()) continue;
            out += out.empty() ? "differs at " : "; at ";
            out += Hex(v.address) + ": " + (v.found ? "found " + Hex(v.value) : std::string("not readable")) +
                   ", expected " + Hex(v.expected);
        }
        return out;
    }

    static std::string PatchSiteMessage(const PatchSiteCheck& site) {
        std::string out = "patch " + std::to_string(site.step) + " (" + site.what + ") at " + Hex(site.address) + ":";
        for (const BuildValueCheck& v : site.values) {
            if (v.matches()) continue;
            out += " " + std::string(v.what) + " is " + (v.found ? Hex(v.value) : std::string("not readable")) +
                   ", expected " + Hex(v.expected) + ";";
        }
        const std::string steps = StepList(StepsLeftOutBySite(site.step));
        return out + " changed on disk, so the plug-in leaves out " +
               (steps.find(' ') == std::string::npos ? "patch " : "patches ") + steps +
               "; reinstall the game's executable, or take out the mod that changed it, to have them all";
    }

    void CheckLoaders(const std::vector<Entry>& entries) {
        std::vector<std::string> systemDlls;
        for (const Entry& e : entries) {
            if (e.folder) continue;
            const std::string name = Lower(e.name);
            if (std::find(std::begin(kLoaderNames), std::end(kLoaderNames), name) == std::end(kLoaderNames)) continue;
            const std::string path = folder_ + "\\" + e.name;
            const ExecutableCheck& dll = Examine(path);
            if (dll.version.found && dll.version.productName == HUD_PRODUCT_NAME) continue;  // a copy, below
            if (!dll.valid) {
                Add(GameFindingKind::LoaderNot32Bit, path,
                    dll.error + ": the 32-bit game cannot load it; put the loader's 32-bit file in its place");
                continue;
            }
            if (IsSystemDll(dll)) {
                Add(GameFindingKind::SystemDll, path,
                    std::string(dll.wineBuiltin ? "Wine's own " : "Windows' own ") + name +
                        ", not an ASI loader: it loads no plug-in");
                systemDlls.push_back(e.name);
                continue;
            }
            const LoaderSettings settings = ReadLoaderSettings(path);
            loaders_.push_back({name, settings});
            Add(GameFindingKind::Loader, path,
                "an ASI loader: a DLL under a system DLL's name, which the game loads from its own folder" +
                    (settings.scriptsOnly ? "; its settings file " + settings.file + " says " + kLoaderScriptsOnlyKey +
                                                "=1, so it loads plug-ins from scripts\\ alone"
                                          : std::string()) +
                    (!check_.underWine   ? std::string()
                     : OverrideHeld(name) ? "; the Wine prefix's DLL overrides load it before Wine's own"
                                          : WineOverride(name)));
        }
        if (!loaders_.empty()) return;
        std::string system;
        for (const std::string& name : systemDlls) system += (system.empty() ? "" : " and ") + name;
        const bool advisedTaken = std::any_of(systemDlls.begin(), systemDlls.end(),
                                              [](const std::string& n) { return Lower(n) == kLoaderNames[0]; });
        Add(GameFindingKind::NoLoader, "",
            "no ASI loader, so nothing loads the plug-in" +
                (system.empty() ? std::string()
                                : ": " + system + (systemDlls.size() == 1 ? " is" : " are") +
                                      " the system's own, which loads no plug-in") +
                ": install one as " + kLoaderNames[0] + " beside " +
                (gameName_.empty() ? std::string("the game's executable") : gameName_) +
                (advisedTaken ? std::string(", in the place of the system's own") : std::string()) +
                " (Ultimate ASI Loader, widely used and open source, comes as " + kLoaderNames[0] + ")");
    }

    // Whether the prefix's registry loads the loader from the game's folder, for every
    // program or for the game's executable.
    bool OverrideHeld(const std::string& dllName) const { return check_.overrides.NativeFirst(dllName, Lower(gameName_)); }

    // A DLL of a loader's name that is the system's own: Wine's (its marker in the DOS
    // stub), or one whose version resource names Microsoft or Wine.
    static bool IsSystemDll(const ExecutableCheck& dll) {
        if (dll.wineBuiltin) return true;
        if (!dll.version.found) return false;
        for (const std::string* text : {&dll.version.companyName, &dll.version.productName})
            if (StartsWith(*text, "Microsoft") || StartsWith(*text, "Wine")) return true;
        return false;
    }

    struct LoaderSettings {
        std::string file;  // the settings file's name, empty when there is none
        bool scriptsOnly = false;
    };

    // The loader's own settings file (NAME.ini beside it, else global.ini) and whether it
    // narrows the loader's folders to scripts\: the key in any of its sections.
    static LoaderSettings ReadLoaderSettings(const std::string& loaderPath) {
        LoaderSettings settings;
        const std::string own = loaderPath.substr(0, loaderPath.size() - 3) + "ini";
        const std::string shared = FolderOf(loaderPath) + "\\" + kLoaderSharedSettings;
        const std::string path = IsFile(own) ? own : IsFile(shared) ? shared : "";
        if (path.empty()) return settings;
        settings.file = NameOf(path);
        std::vector<wchar_t> names(1 << 16, L'\0');
        const DWORD length =
            GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), Wide(path).c_str());
        for (const wchar_t* name = names.data(); name < names.data() + length && *name != L'\0';
             name += std::wcslen(name) + 1)
            if (GetPrivateProfileIntW(name, Wide(kLoaderScriptsOnlyKey).c_str(), 0, Wide(path).c_str()) != 0)
                settings.scriptsOnly = true;
        return settings;
    }

    // Whether every loader here narrows its folders to scripts\.
    bool ScriptsOnly() const {
        return !loaders_.empty() && std::all_of(loaders_.begin(), loaders_.end(),
                                                [](const Loader& l) { return l.settings.scriptsOnly; });
    }

    // Wine loads its own copy of a system DLL before the game's: the loader needs an override.
    static std::string WineOverride(const std::string& dllName) {
        return "; under Wine it is loaded only with a DLL override: " + WineOverrideAdvice(dllName);
    }

    static std::string WineOverrideAdvice(const std::string& dllName) {
        const std::string base = dllName.substr(0, dllName.size() - 4);
        return "WINEDLLOVERRIDES=\"" + base + "=n,b\" %command% as the game's launch option in Steam (Properties, "
               "General), or " + base + " set to \"Native then Builtin\" in winecfg's Libraries tab";
    }

    void CheckCopies(const std::vector<Entry>& entries) {
        // The loader's folders in its order. A folder reached twice (scripts\ a link back
        // to the game's folder, or to plugins\) is looked through once, so that no copy or
        // settings file counts twice.
        std::vector<FolderId> seen = {IdentifyFolder(folder_)};
        searched_ = {{folder_, &kLoaderFolders[0], false}};
        for (const LoaderFolder& row : kLoaderFolders) {
            if (row.name[0] == '\0') continue;
            const auto found = std::find_if(entries.begin(), entries.end(),
                                            [&](const Entry& e) { return e.folder && Lower(e.name) == row.name; });
            if (found == entries.end()) continue;
            const std::string path = folder_ + "\\" + found->name;
            const FolderId identity = IdentifyFolder(path);
            if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
            seen.push_back(identity);
            searched_.push_back({path, &row, false});
            std::vector<Entry> subfolders;
            if (!row.subfolders || !ListFolder(path, subfolders)) continue;
            for (const Entry& sub : subfolders) {
                if (!sub.folder) continue;
                const FolderId subIdentity = IdentifyFolder(path + "\\" + sub.name);
                if (std::find(seen.begin(), seen.end(), subIdentity) != seen.end()) continue;
                seen.push_back(subIdentity);
                searched_.push_back({path + "\\" + sub.name, &row, true});
            }
        }
        std::vector<std::string> folders;
        for (const SearchedFolder& f : searched_) folders.push_back(f.path);
        std::vector<std::string> settingsFiles;
        std::vector<std::pair<std::string, std::string>> backups;  // "NAME.ini.bak": path and name
        for (const std::string& folder : folders) {
            std::vector<Entry> files;
            if (folder != folder_ && !ListFolder(folder, files)) continue;
            for (const Entry& e : folder == folder_ ? entries : files) {
                if (e.folder) continue;
                const std::string path = folder + "\\" + e.name;
                if (EndsWith(Lower(e.name), ".ini")) settingsFiles.push_back(path);
                // A backup is known once the copies are: the one of a copy's settings file is
                // no hidden extension.
                if (EndsWith(Lower(e.name), std::string(".ini") + kBackupFileEnding)) {
                    backups.push_back({path, e.name});
                    continue;
                }
                const std::string hidden = HiddenExtension(e.name, ".ini");
                if (!hidden.empty() && IsPluginSettingsFile(path)) {
                    AddHiddenExtension(path, e.name, hidden);
                    settingsFiles.push_back(folder + "\\" + e.name.substr(0, e.name.size() - hidden.size()));
                }
                const ExecutableCheck& file = Examine(path);
                if (!file.version.found || file.version.productName != HUD_PRODUCT_NAME ||
                    file.version.fileType != kVersionResourceDll)
                    continue;
                // "hud.asi.dll": named as the player meant it, so that its settings file is
                // the one beside it that it will read once renamed.
                const std::string copyHidden = HiddenExtension(e.name, ".asi");
                if (!copyHidden.empty()) AddHiddenExtension(path, e.name, copyHidden);
                const std::string meant = path.substr(0, path.size() - copyHidden.size());
                copies_.push_back({path, file.version.VersionText(), SettingsPathOf(meant)});
                copies_.back().loaded = !loaders_.empty() && EndsWith(Lower(e.name), kLoadedExtension) &&
                                        (!ScriptsOnly() || SearchedRow(folder)->name == std::string(kLoaderScriptsOnlyFolder));
            }
        }
        std::stable_partition(copies_.begin(), copies_.end(), [](const Copy& c) { return c.loaded; });
        check_.copies = copies_;
        CheckCopiesTooDeep(seen);
        unsigned tool[3] = {};
        ParseVersion(HUD_VERSION, tool);
        const size_t keep = CopyToKeep();
        for (const Copy& copy : copies_) {
            const bool hasSettings = IsFile(copy.settingsPath);
            if (hasSettings) check_.settingsFiles.push_back(copy.settingsPath);
            Add(GameFindingKind::Copy, copy.path,
                "version " + copy.version + ", settings file " + Relative(copy.settingsPath) +
                    (hasSettings ? "" : " (absent)"));
            const size_t settingsUnits = Wide(copy.settingsPath).size();
            if (hasSettings && settingsUnits >= kShortPathLimit &&
                !ProfileServiceTakesPath(WidePathForFiles(copy.settingsPath).c_str(), true))
                Add(GameFindingKind::SettingsPathTooLong, copy.settingsPath, SettingsPathTooLongText(settingsUnits));
            unsigned version[3] = {};
            if (!ParseVersion(copy.version.c_str(), version)) continue;
            const int order = CompareVersions(version, tool);
            if (order < 0)
                Add(GameFindingKind::CopyOlder, copy.path,
                    "version " + copy.version + " is older than this checker's, " HUD_VERSION
                    ": install the plug-in of the same release");
            if (order > 0)
                Add(GameFindingKind::CopyNewer, copy.path,
                    "version " + copy.version + " is newer than this checker's, " HUD_VERSION
                    ": a newer checker may know more");
        }
        // A copy too deep or the unzipped download already says what to move where.
        if (copies_.empty() && !check_.Has(GameFindingKind::CopyTooDeep) && !check_.Has(GameFindingKind::UnzippedDownload))
            Add(GameFindingKind::NoCopy, "",
                "no copy of the plug-in here, in scripts\\ or in plugins\\ (looked for by its version resource, "
                "under any name): copy hud.asi and hud.ini from the download next to the game's executable");
        if (copies_.size() > 1) AddCopiesToDelete(keep);
        // What hud_check --fix and --upgrade leave beside a copy's settings file: the backup,
        // or (with `ending`) the mended or upgraded copy.
        auto mendedOf = [&](const std::string& path, const char* ending) -> const Copy* {
            for (const Copy& c : copies_)
                if (Lower(ending == nullptr ? BackupNameOf(c.settingsPath) : NameBeside(c.settingsPath, ending)) ==
                    Lower(path))
                    return &c;
            return nullptr;
        };
        for (const auto& [path, name] : backups) {
            if (const Copy* copy = mendedOf(path, nullptr)) {
                Add(GameFindingKind::MendedSettings, path,
                    "the copy of " + Relative(copy->settingsPath) +
                        " that hud_check --fix --in-place kept before it mended the file; the plug-in does not read it");
            } else if (!HiddenExtension(name, ".ini").empty() && IsPluginSettingsFile(path)) {
                AddHiddenExtension(path, name, HiddenExtension(name, ".ini"));
                settingsFiles.push_back(path.substr(0, path.size() - std::strlen(".bak")));
            }
        }
        // The copy that stays runs without its settings file: a settings file that no copy
        // reads is the one to move beside it.
        bool settingsMissing = keep < copies_.size() && !IsFile(copies_[keep].settingsPath);
        for (const std::string& ini : settingsFiles) {
            const bool read = std::any_of(copies_.begin(), copies_.end(),
                                          [&](const Copy& c) { return Lower(c.settingsPath) == Lower(ini); });
            if (read || !IsPluginSettingsFile(ini)) continue;
            const Copy* mended = mendedOf(ini, kFixedFileEnding);
            const Copy* upgraded = mended != nullptr ? nullptr : mendedOf(ini, kUpgradedFileEnding);
            if (mended != nullptr || upgraded != nullptr) {
                Add(GameFindingKind::MendedSettings, ini,
                    std::string(mended != nullptr ? "hud_check --fix's mended copy of " : "hud_check --upgrade's upgrade of ") +
                        Relative((mended != nullptr ? mended : upgraded)->settingsPath) +
                        ", which the plug-in does not read: to use it, put it in that file's place");
                continue;
            }
            if (settingsMissing) {
                AddSettingsToMove(ini, copies_[keep]);
                settingsMissing = false;
                continue;
            }
            std::string readers;
            for (const Copy& copy : copies_) readers += (readers.empty() ? "" : ", ") + Relative(copy.settingsPath);
            Add(GameFindingKind::SettingsWithoutCopy, ini,
                "a settings file of the plug-in, but no copy of the plug-in reads it: a copy reads the file of "
                "its own name with the extension ini, beside it" +
                    (readers.empty() ? std::string() : " (here: " + readers + ")") +
                    "; to use it, put it in that place, else delete it");
        }
        if (settingsMissing)
            Add(GameFindingKind::CopyWithoutSettings, copies_[keep].path,
                "put the settings file " + Relative(copies_[keep].settingsPath) +
                    " beside it (hud.ini from the download, named as the copy is, with the extension ini): without it "
                    "the plug-in runs with the defaults");
    }

    // Of several copies, the one to keep: the first one the loader loads that has its
    // settings file (a later copy does nothing, so only the first one's settings count),
    // else the first one it loads. Its index in copies_, which holds the loaded copies first,
    // in the loader's order.
    size_t CopyToKeep() const {
        for (size_t i = 0; i < copies_.size(); ++i)
            if (copies_[i].loaded && IsFile(copies_[i].settingsPath)) return i;
        return 0;
    }

    // "delete scripts\hud.asi (and scripts\hud.ini, scripts\hud.log beside it) and keep hud.asi, ..."
    void AddCopiesToDelete(size_t keep) {
        const Copy& kept = copies_[keep];
        const bool keptFirst = keep == 0 && kept.loaded;
        std::string remove;
        for (size_t i = 0; i < copies_.size(); ++i) {
            if (i == keep) continue;
            std::string beside;
            for (const std::string& file : {copies_[i].settingsPath, LogPathOfCopy(copies_[i])})
                if (IsFile(file)) beside += (beside.empty() ? "" : ", ") + Relative(file);
            remove += (remove.empty() ? "" : " and ") + Relative(copies_[i].path) +
                      (beside.empty() ? "" : " (with " + beside + " beside it)");
        }
        const bool keptSettings = IsFile(kept.settingsPath);
        const std::string settings = "settings file " + Relative(kept.settingsPath) + " is there";
        const std::string why = keptFirst      ? ", which the ASI loader loads first" +
                                                (keptSettings ? " and whose " + settings : std::string())
                                : keptSettings ? ", whose " + settings
                                               : std::string();
        Add(GameFindingKind::TwoCopies, "",
            std::to_string(copies_.size()) + " copies of the plug-in: delete " + remove + " and keep " +
                Relative(kept.path) + why +
                "; the copy loaded first changes the game, and every later one then fails its build check and "
                "does nothing");
    }

    // A settings file that no copy reads, and the copy that runs without one: the move to make.
    void AddSettingsToMove(const std::string& ini, const Copy& copy) {
        const std::string into = FolderOf(Relative(copy.settingsPath));
        const std::string name = NameOf(copy.settingsPath);
        // In the copy's own folder under another name, a rename is the whole move.
        const std::string move =
            Lower(FolderOf(ini)) == Lower(FolderOf(copy.settingsPath))
                ? "rename " + NameOf(ini) + " to " + name
                : "move " + NameOf(ini) + " into " + (into == "." ? std::string("the game's folder") : into + "\\") +
                      (Lower(name) == Lower(NameOf(ini)) ? "" : " and name it " + name);
        Add(GameFindingKind::SettingsElsewhere, ini,
            move + ": " + Relative(copy.path) + " reads " + Relative(copy.settingsPath) +
                ", and no copy reads the file where it lies");
    }

    // "hud.asi.dll" or "hud.ini.txt": a file whose last extension Explorer hides, so that it
    // looks like "hud.asi" or "hud.ini". The hidden extension (".dll"), or empty.
    static std::string HiddenExtension(const std::string& name, const char* meant) {
        // The search ignores case, while the result is cut from the name as it is written, so a
        // message shows ".DLL" when the file has it so.
        const std::string lower = Lower(name);
        const size_t at = lower.rfind(meant);
        // At position 0 there is no name before the extension: a file called ".ini.txt" is not
        // taken for a settings file.
        if (at == std::string::npos || at == 0) return "";
        const std::string rest = lower.substr(at + std::strlen(meant));
        // Exactly one more extension may follow. "hud.asi.dll" leaves ".dll" and is accepted,
        // while "hud.asi" leaves nothing, "hud.asi." a lone dot and "hud.asi.old.dll" two
        // extensions, so all three give an empty result.
        if (rest.size() < 2 || rest[0] != '.' || rest.find('.', 1) != std::string::npos) return "";
        return name.substr(at + std::strlen(meant));
    }

    void AddHiddenExtension(const std::string& path, const std::string& name, const std::string& hidden) {
        const std::string meant = name.substr(0, name.size() - hidden.size());
        Add(GameFindingKind::HiddenExtension, path,
            "the file is named \"" + name + "\": Windows hides its last extension (" + hidden +
                "), so it looks like " + meant + ", but nothing looks for it under this name; rename it to " + meant +
                " (Explorer: View, tick \"File name extensions\")");
    }

    const LoaderFolder* SearchedRow(const std::string& path) const {
        for (const SearchedFolder& f : searched_)
            if (f.path == path) return f.row;
        return &kLoaderFolders[0];
    }

    // A copy one folder below where the loader looks, such as hud-1.0.0\hud.asi beside
    // the game where the download's folder was put in place of its files, or
    // scripts\mods\hud-1.0.0\hud.asi: the move to make. `seen`: the identities of the
    // folders looked in, so that a link back to one of them is not taken for a folder below.
    void CheckCopiesTooDeep(std::vector<FolderId> seen) {
        for (const SearchedFolder& parent : searched_) {
            // The loader reads the subfolders of a row that has them; one level below those is too deep.
            if (parent.row->subfolders && !parent.subfolder) continue;
            std::vector<Entry> subfolders;
            if (!ListFolder(parent.path, subfolders)) continue;
            for (const Entry& sub : subfolders) {
                if (!sub.folder) continue;
                const std::string lower = Lower(sub.name);
                if (parent.path == folder_ &&
                    std::any_of(std::begin(kLoaderFolders), std::end(kLoaderFolders),
                                [&](const LoaderFolder& row) { return lower == row.name; }))
                    continue;
                std::vector<Entry> files;
                const std::string deep = parent.path + "\\" + sub.name;
                const FolderId identity = IdentifyFolder(deep);
                if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
                seen.push_back(identity);
                if (parent.path == folder_ && IsUnzippedDownload(deep)) {
                    // The whole download put beside the game: what of it to copy where.
                    Add(GameFindingKind::UnzippedDownload, deep,
                        "the unzipped download, where no ASI loader looks: copy " + UnzippedDownloadFiles(deep) +
                            " from it into the game's folder itself, then delete the folder " + sub.name);
                    continue;
                }
                if (!ListFolder(deep, files)) continue;
                for (const Entry& f : files) {
                    // Only names that look like the plug-in's are opened: a game's subfolders hold many DLLs.
                    if (f.folder || Lower(f.name).find(kLoadedExtension) == std::string::npos) continue;
                    const std::string path = deep + "\\" + f.name;
                    const ExecutableCheck& file = Examine(path);
                    if (!file.version.found || file.version.productName != HUD_PRODUCT_NAME ||
                        file.version.fileType != kVersionResourceDll)
                        continue;
                    Add(GameFindingKind::CopyTooDeep, path,
                        "a copy one folder too deep, where no ASI loader looks: move " + f.name +
                            " and its settings file out of " + Relative(deep) + " into " +
                            (parent.path == folder_ ? std::string("the game's folder") : Relative(parent.path)) +
                            " itself, then remove the folder " + sub.name);
                }
            }
        }
    }

    // Why the loader does not load a copy that has not run: its name, or a folder its
    // settings leave out. (No loader, a hidden extension and a folder too deep are said above.)
    void CheckCopiesLoaded() {
        if (loaders_.empty()) return;
        for (const Copy& copy : copies_) {
            if (copy.loaded || RanHere(copy)) continue;
            const std::string name = NameOf(copy.path);
            if (!EndsWith(Lower(name), kLoadedExtension)) {
                if (!HiddenExtension(name, kLoadedExtension).empty()) continue;
                const std::string meant = name.substr(0, name.find_last_of('.')) + kLoadedExtension;
                Add(GameFindingKind::CopyNotLoaded, copy.path,
                    "the ASI loader loads only files named .asi, so it does not load " + name + ": rename it to " +
                        meant + " (its settings file " + Relative(copy.settingsPath) + " keeps its name)");
                continue;
            }
            const Loader& loader = loaders_.front();
            Add(GameFindingKind::CopyNotLoaded, copy.path,
                loader.settings.file + " says " + kLoaderScriptsOnlyKey + "=1: " + loader.name +
                    " loads plug-ins from scripts\\ alone, so it does not load this copy; move " + name +
                    " and its settings file into scripts\\, or write " + kLoaderScriptsOnlyKey + "=0 in " +
                    loader.settings.file);
        }
    }

    // Whether the copy has started where it lies: the log beside it names this copy and its
    // version (how far that start went, the log's findings say).
    bool RanHere(const Copy& copy) {
        const LogRead& log = LogOf(copy);
        return log.tally.ofThePlugin && log.tally.version == copy.version &&
               SamePath(log.tally.plugin, MaskedForPublic(copy.path));  // the log masks its paths
    }

    static bool SamePath(const std::string& a, const std::string& b) {
        auto folded = [](std::string s) {
            std::replace(s.begin(), s.end(), '/', '\\');
            return Lower(s);
        };
        return folded(a) == folded(b);
    }

    // The copy the loader loads first has not run yet, with nothing above to say why.
    void CheckHasRun() {
        const auto first = std::find_if(copies_.begin(), copies_.end(), [](const Copy& c) { return c.loaded; });
        if (first == copies_.end() || RanHere(*first)) return;
        if (LogOf(*first).folder) return;  // it cannot write its log: said above
        if (IsFile(first->settingsPath) && LogTurnedOff(first->settingsPath)) return;  // a note says it cannot be told
        // A launch option is invisible here: the override is advice, whether or not the game has it.
        const std::string& loader = loaders_.front().name;
        Add(GameFindingKind::NotRunYet, "",
            "the plug-in has not run yet: start the game once, then check again" +
                (check_.underWine && !OverrideHeld(loader)
                     ? "; under Wine " + loader + " is loaded only with its DLL override, which the Wine prefix does "
                                                  "not hold, so the game needs " +
                           WineOverrideAdvice(loader)
                     : std::string()));
    }

    // The log beside a copy, read once per report however many parts look at it.
    struct LogRead {
        bool folder = false, file = false;
        LoadLogSummary tally;
    };

    // By the plug-in's rule on the wide path, as the plug-in forms it.
    static std::string LogPathOfCopy(const Copy& copy) { return Utf8(LogPathOf(Wide(copy.path))); }

    const LogRead& LogOf(const Copy& copy) { return ReadLog(LogPathOfCopy(copy)); }

    const LogRead& ReadLog(const std::string& logPath) {
        auto it = logs_.find(Lower(logPath));
        if (it != logs_.end()) return it->second;
        LogRead log;
        log.folder = IsFolder(logPath);
        log.file = !log.folder && IsFile(logPath);
        if (log.file) {
            std::string text;
            // The log stays within 64 KiB; a larger file is no log, and its start is enough to say so.
            ReadWholeFile<8192>(logPath.c_str(), text, 2 * kHudLogLimit);
            log.tally = ReadLoadLog(text, PatchLineStarts());
        }
        return logs_.emplace(Lower(logPath), std::move(log)).first->second;
    }

    void CheckLog(const Copy& copy) { CheckLog(copy, LogPathOfCopy(copy)); }

    void CheckLog(const Copy& copy, const std::string& logPath) {
        const LogRead& log = ReadLog(logPath);
        if (log.folder) {
            Add(GameFindingKind::LogNotOfThePlugin, logPath,
                "a folder, not a load log: the plug-in cannot write its log in its place; remove or rename it");
            return;
        }
        if (!log.file) {
            NoLog(copy, logPath);
            return;
        }
        const LoadLogSummary& tally = log.tally;
        if (!tally.ofThePlugin) {
            Add(GameFindingKind::LogNotOfThePlugin, logPath, "not a load log of the plug-in");
            return;
        }
        AddLogSummary(logPath, tally);
        if (!copy.path.empty() && tally.version != copy.version)
            Add(GameFindingKind::LogOtherVersion, logPath,
                "written by version " + tally.version + ", but " + Relative(copy.path) + " is version " +
                    copy.version + ": this copy has not run since it was put here");
        else if (!copy.path.empty() && !SamePath(tally.plugin, MaskedForPublic(copy.path)))
            Add(GameFindingKind::LogOtherCopy, logPath,
                "written by the copy at " + tally.plugin + ", not by " + Relative(copy.path) +
                    ": the log was moved here with it, and this copy has not run here yet");
        AddBuildFinding(logPath, tally.build);
        for (const LoadLogPatch& patch : tally.notInstalled)
            Add(patch.off ? GameFindingKind::LogPatchOff : GameFindingKind::LogPatchNotInstalled, logPath, patch.line);
        for (const std::string& line : tally.nextStart) Add(GameFindingKind::LogNextStart, logPath, line);
        if (!tally.missingTextures.empty()) {
            // One finding for all: a broken texture name tends to come with others.
            constexpr size_t kNamed = 6;
            std::string names;
            for (size_t i = 0; i < tally.missingTextures.size() && i < kNamed; ++i)
                names += (i == 0 ? "\"" : ", \"") + tally.missingTextures[i] + "\"";
            if (tally.missingTextures.size() > kNamed)
                names += " and " + std::to_string(tally.missingTextures.size() - kNamed) + " more";
            const bool one = tally.missingTextures.size() == 1;
            Add(GameFindingKind::LogTextureMissing, logPath,
                std::string(one ? "the texture " : "the textures ") + names + (one ? " was" : " were") +
                    " not found in the game, so what should show them shows nothing; write names of textures the "
                    "game has (or empty the keys for their defaults) in " +
                    (copy.settingsPath.empty() ? std::string("the settings file") : Relative(copy.settingsPath)));
        }
        AddSettingsFindings(copy, logPath, tally.settings);
    }

    // No log beside a copy: turned off by its settings file, or the copy never loaded.
    void NoLog(const Copy& copy, const std::string& logPath) {
        if (IsFile(copy.settingsPath) && LogTurnedOff(copy.settingsPath)) {
            Add(GameFindingKind::LogOff, logPath,
                "no log: its settings file turns the log off (Plugin.Log=0), so whether the plug-in has run cannot "
                "be told here");
            return;
        }
        Add(GameFindingKind::NoLog, logPath,
            "no log beside " + Relative(copy.path) +
                ": it has not run since it was put here (the plug-in writes its log at every start)");
    }

    // "last start: version 1.0.0, game ..., game build accepted, 9 of 9 patches installed, ..."
    void AddLogSummary(const std::string& logPath, const LoadLogSummary& tally) {
        std::string summary = "last start: version " + tally.version + (tally.game.empty() ? "" : ", game " + tally.game);
        // Patch counts mean something only after an accepted build check. Other text is a refusal,
        // and an empty one adds nothing here because AddBuildFinding reports it.
        if (StartsWith(tally.build, "accepted"))
            summary += ", game build accepted, " + std::to_string(tally.installed) + " of " +
                       std::to_string(tally.patches) + " patches installed, " + std::to_string(tally.settings.size()) +
                       (tally.settings.size() == 1 ? " settings finding" : " settings findings") +
                       (tally.readings == 0 ? ""
                                            : ", the settings file read again after " + std::to_string(tally.readings) +
                                                  (tally.readings == 1 ? " edit" : " edits"));
        else if (!tally.build.empty())
            summary += ", game build refused";
        Add(GameFindingKind::Log, logPath, summary);
    }

    // The build check's line: missing, or a refusal.
    void AddBuildFinding(const std::string& logPath, const std::string& build) {
        if (build.empty()) {
            Add(GameFindingKind::LogNoBuildCheck, logPath,
                "the log ends before the build check: the game stopped while the plug-in started, or the log "
                "is cut; start the game once more, then check again");
        } else if (!StartsWith(build, "accepted")) {
            std::string message = "game build " + build;
            // The slot the first copy patches is the first value the build check compares.
            if (supportedFound_ && build.find(Hex(static_cast<uint32_t>(kHudSlotHudDraw)) + " holds") != std::string::npos)
                message += "; the executable on disk is the supported build, so something that ran before this "
                           "copy changed that slot: another copy of the plug-in, or another mod; keep one copy and "
                           "take the other mod out";
            else if (check_.Has(GameFindingKind::NoGameBuild))
                message += "; the executables here are not the build the plug-in supports (above)";
            else
                message += "; next step: " HUD_REFUSED_BUILD_NEXT_STEP;
            Add(GameFindingKind::LogBuildRefused, logPath, message);
        }
    }

    // The settings findings the log holds, the first ten of them, and whether the settings
    // file was changed after the log's last line.
    void AddSettingsFindings(const Copy& copy, const std::string& logPath, const std::vector<std::string>& settings) {
        constexpr size_t kSettingsListed = 10;
        // With 13 findings ten are listed, and the line after them says "3 more" and how to see
        // them all. The size test keeps the subtraction below from wrapping round.
        for (size_t i = 0; i < settings.size() && i < kSettingsListed; ++i)
            Add(GameFindingKind::LogSettings, logPath, settings[i]);
        if (settings.size() > kSettingsListed)
            Add(GameFindingKind::LogSettings, logPath,
                std::to_string(settings.size() - kSettingsListed) + " more (hud_check " +
                    Relative(copy.settingsPath) + " lists them all)");
        // The plug-in reads the settings before it logs what it found, so a settings file newer
        // than the log has been edited since.
        if (IsFile(copy.settingsPath) && WrittenAfter(copy.settingsPath, logPath))
            Add(GameFindingKind::LogSettingsChanged, logPath,
                Relative(copy.settingsPath) + " was changed after the log's last line: its findings are from "
                "before that edit");
    }

    // Whether the plug-in's own loader reads Plugin.Log as 0 from the file.
    static bool LogTurnedOff(const std::string& settingsPath) {
        const SettingsCheck settings = CheckSettingsFile(settingsPath);
        for (const SettingRow& row : settings.rows)
            if (Lower(row.section) == "plugin" && Lower(row.key) == "log") return row.used == "0";
        return false;
    }

    // Each file of the folder is opened and read once per report, however many of the
    // parts above look at it.
    const ExecutableCheck& Examine(const std::string& path) {
        // The lowered path is the key, so two spellings of one path share an entry. The reference
        // stays valid when more files are added, because std::map does not move its elements, and
        // callers rely on that.
        auto it = examined_.find(Lower(path));
        if (it == examined_.end()) it = examined_.emplace(Lower(path), CheckExecutableFile(path)).first;
        return it->second;
    }

    GameCheck& check_;
    std::map<std::string, ExecutableCheck> examined_;
    std::map<std::string, LogRead> logs_;  // by the log's path in lower case
    const std::string folder_;
    std::vector<Copy> copies_;  // in the order the loader loads them, then those it does not
    // The folders the loader looks in, in its order: the row of each, and whether it is
    // one of that row's subfolders.
    struct SearchedFolder {
        std::string path;
        const LoaderFolder* row;
        bool subfolder;
    };
    std::vector<SearchedFolder> searched_;
    bool supportedFound_ = false;
    std::string gameName_;  // the first executable of the supported build, as named in the folder
    struct Loader {
        std::string name;  // lower case: "dinput8.dll"
        LoaderSettings settings;
    };
    std::vector<Loader> loaders_;  // the ASI loaders beside the game, in the order of their names
};

}  // namespace

const char* GameFindingKindName(GameFindingKind kind) {
    switch (kind) {
        case GameFindingKind::GameBuild: return "game build";
        case GameFindingKind::NotTheGameBuild: return "not the game build";
        case GameFindingKind::NoGameBuild: return "no game build";
        case GameFindingKind::NoExecutable: return "no executable";
        case GameFindingKind::ExecutableUnreadable: return "executable unreadable";
        case GameFindingKind::PatchedOnDisk: return "patched on disk";
        case GameFindingKind::Loader: return "loader";
        case GameFindingKind::LoaderNot32Bit: return "loader not 32-bit";
        case GameFindingKind::SystemDll: return "system dll";
        case GameFindingKind::NoLoader: return "no loader";
        case GameFindingKind::Copy: return "copy";
        case GameFindingKind::NoCopy: return "no copy";
        case GameFindingKind::CopyWithoutSettings: return "copy without settings";
        case GameFindingKind::SettingsPathTooLong: return "settings path too long";
        case GameFindingKind::SettingsWithoutCopy: return "settings without copy";
        case GameFindingKind::SettingsElsewhere: return "settings elsewhere";
        case GameFindingKind::MendedSettings: return "mended settings";
        case GameFindingKind::TwoCopies: return "two copies";
        case GameFindingKind::CopyOlder: return "copy older";
        case GameFindingKind::CopyNewer: return "copy newer";
        case GameFindingKind::HiddenExtension: return "hidden extension";
        case GameFindingKind::UnzippedDownload: return "unzipped download";
        case GameFindingKind::CopyNotLoaded: return "copy not loaded";
        case GameFindingKind::CopyTooDeep: return "copy too deep";
        case GameFindingKind::Log: return "log";
        case GameFindingKind::NoLog: return "no log";
        case GameFindingKind::LogOff: return "log off";
        case GameFindingKind::LogNotOfThePlugin: return "not a log";
        case GameFindingKind::LogOtherVersion: return "log of another version";
        case GameFindingKind::LogOtherCopy: return "log of another copy";
        case GameFindingKind::LogBuildRefused: return "log: build refused";
        case GameFindingKind::LogNoBuildCheck: return "log: no build check";
        case GameFindingKind::LogPatchOff: return "log: patch off";
        case GameFindingKind::LogPatchNotInstalled: return "log: patch not installed";
        case GameFindingKind::LogSettings: return "log: settings";
        case GameFindingKind::LogTextureMissing: return "log: texture missing";
        case GameFindingKind::LogNextStart: return "log: next start";
        case GameFindingKind::LogSettingsChanged: return "log: settings changed";
        case GameFindingKind::NotRunYet: return "not run yet";
    }
    return "?";
}

bool IsGameProblem(GameFindingKind kind) {
    switch (kind) {
        case GameFindingKind::GameBuild:
        case GameFindingKind::NotTheGameBuild:
        case GameFindingKind::Loader:
        case GameFindingKind::Copy:
        case GameFindingKind::CopyNewer:
        case GameFindingKind::MendedSettings:
        case GameFindingKind::Log:
        case GameFindingKind::SystemDll:  // no loader is the problem, when there is none
        case GameFindingKind::NoLog:      // NotRunYet is the problem, for the copy the loader loads first
        case GameFindingKind::LogOff:
        case GameFindingKind::LogOtherVersion:
        case GameFindingKind::LogOtherCopy:
        case GameFindingKind::LogPatchOff:
        case GameFindingKind::LogNextStart:
        case GameFindingKind::LogSettingsChanged:
            return false;
        default:
            return true;
    }
}

int GameCauseOrder(GameFindingKind kind) {
    switch (kind) {
        // The game itself: the plug-in works in one build only.
        case GameFindingKind::ExecutableUnreadable:
        case GameFindingKind::NoExecutable:
        case GameFindingKind::NoGameBuild:
            return 0;
        // Nothing loads the plug-in.
        case GameFindingKind::NoLoader:
        case GameFindingKind::LoaderNot32Bit:
            return 1;
        // The copy the loader loads first has not run.
        case GameFindingKind::NotRunYet:
            return 2;
        // Where the copies lie, and how many.
        case GameFindingKind::UnzippedDownload:
        case GameFindingKind::CopyTooDeep:
        case GameFindingKind::CopyNotLoaded:
        case GameFindingKind::NoCopy:
        case GameFindingKind::HiddenExtension:
        case GameFindingKind::TwoCopies:
        case GameFindingKind::CopyOlder:
        case GameFindingKind::LogBuildRefused:
        case GameFindingKind::LogNotOfThePlugin:
            return 3;
        // The settings file apart from its copy.
        case GameFindingKind::SettingsElsewhere:
        case GameFindingKind::SettingsWithoutCopy:
        case GameFindingKind::CopyWithoutSettings:
        case GameFindingKind::SettingsPathTooLong:
            return 4;
        default:
            return 5;
    }
}

// 2 stands for a check that could not be done and outranks 1, problems found. An unreadable
// executable returns at once, whatever problems came before it.
int GameCheck::ExitStatus() const {
    if (!readable) return 2;
    bool problem = false;
    for (const GameFinding& f : findings) {
        if (f.kind == GameFindingKind::ExecutableUnreadable) return 2;
        problem = problem || IsGameProblem(f.kind);
    }
    return problem ? 1 : 0;
}

bool GameCheck::Has(GameFindingKind kind) const {
    return std::any_of(findings.begin(), findings.end(), [&](const GameFinding& f) { return f.kind == kind; });
}

// Both tests are needed: the product name is shared with the plug-in's tools, and the file type
// tells the DLL from those programs.
bool IsPluginCopy(const ExecutableCheck& file) {
    return file.version.found && file.version.productName == HUD_PRODUCT_NAME &&
           file.version.fileType == kVersionResourceDll;
}

bool IsPluginTool(const ExecutableCheck& file) {
    return file.version.found && file.version.productName == HUD_PRODUCT_NAME &&
           file.version.fileType != kVersionResourceDll;
}

namespace {

// The copies of the plug-in among the files of a folder whose names hold ".asi" (the
// download's and a player's names for it): the other files of a game's folder are not opened.
std::vector<std::string> AsiCopiesIn(const std::string& folder, const std::vector<Entry>& entries) {
    std::vector<std::string> copies;
    for (const Entry& e : entries)
        if (!e.folder && Lower(e.name).find(kLoadedExtension) != std::string::npos &&
            IsPluginCopy(CheckExecutableFile(folder + "\\" + e.name)))
            copies.push_back(e.name);
    return copies;
}

bool HoldsFolder(const std::vector<Entry>& entries, const char* name) {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.folder && Lower(e.name) == name; });
}

}  // namespace

bool IsUnzippedDownload(const std::string& folder) {
    std::vector<Entry> entries;
    if (!ListFolder(folder, entries) || !HoldsFolder(entries, "tools")) return false;
    for (const Entry& e : entries)
        if (!e.folder && EndsWith(Lower(e.name), ".exe")) return false;
    return !AsiCopiesIn(folder, entries).empty();
}

std::string UnzippedDownloadFiles(const std::string& folder) {
    std::vector<Entry> entries;
    ListFolder(folder, entries);
    std::vector<std::string> names;
    for (const std::string& copy : AsiCopiesIn(folder, entries)) {
        names.push_back(copy);
        const std::string settings = SettingsPathOf(folder + "\\" + copy);
        if (IsFile(settings)) names.push_back(NameOf(settings));
    }
    names.push_back("tools");
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

bool IsGameFolder(const std::string& folder) {
    std::vector<Entry> entries;
    if (!ListFolder(folder, entries)) return false;
    for (const LoaderFolder& row : kLoaderFolders)
        if (row.name[0] != '\0' && HoldsFolder(entries, row.name)) return true;
    bool executable = false;
    for (const Entry& e : entries) {
        if (e.folder || !EndsWith(Lower(e.name), ".exe")) continue;
        const ExecutableCheck file = CheckExecutableFile(folder + "\\" + e.name);
        if (file.supported()) return true;
        executable = executable || !IsPluginTool(file);
    }
    // Another build's executable with the plug-in beside it: an install in a game the
    // plug-in does not run in.
    return executable && !AsiCopiesIn(folder, entries).empty();
}

std::string InstallFolderOf(const std::string& fileFolder) {
    const std::string folder = Absolute(fileFolder);
    // One of the loader's folders, or a subfolder of one it looks through: the game's above.
    const std::string name = Lower(NameOf(folder)), above = Lower(NameOf(FolderOf(folder)));
    for (const LoaderFolder& row : kLoaderFolders) {
        if (row.name[0] == '\0') continue;
        if (name == row.name) return FolderOf(folder);
        if (row.subfolders && above == row.name) return FolderOf(FolderOf(folder));
    }
    return IsGameFolder(folder) || IsUnzippedDownload(folder) ? folder : "";
}

bool IsLoadLog(const std::string& path) {
    std::string start;
    if (!ReadWholeFile<256>(path.c_str(), start, 64)) return false;
    const std::string title = HUD_LOG_TITLE;
    // The version at the end of the title is cut off, so that a log written by any other version
    // is recognised too. This needs the title to end in HUD_VERSION.
    const std::string titleStart = title.substr(0, title.size() - std::strlen(HUD_VERSION));
    return StartsWith(start, titleStart);
}

GameCheck CheckLoadLog(const std::string& logPath) {
    GameCheck check;
    // Made full first, so that a bare file name gets a folder in which the copy can be looked for.
    const std::string path = Absolute(logPath);
    const size_t slash = path.find_last_of("\\/");
    check.folder = slash == std::string::npos ? "." : path.substr(0, slash);
    // The folder is set by now, as FolderCheck copies it when it is made.
    FolderCheck(check).RunLog(path);
    return check;
}

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's ntdll exports this function and that of Windows does not. GetModuleHandleA takes no
    // reference to the module, so there is nothing to free.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool WineOverrides::NativeFirst(const std::string& dll, const std::string& program) const {
    const std::string base = Lower(dll.size() > 4 ? dll.substr(0, dll.size() - 4) : dll);
    if (std::find(everyProgram.begin(), everyProgram.end(), base) != everyProgram.end()) return true;
    return std::find(perProgram.begin(), perProgram.end(), std::make_pair(Lower(program), base)) != perProgram.end();
}

namespace {

// The DLL names of one DllOverrides key whose value starts with native ("native,builtin",
// "n,b", "native"); a name may carry a '*', which stands for any path.
std::vector<std::string> NativeFirstDlls(HKEY parent, const std::wstring& path) {
    std::vector<std::string> dlls;
    HKEY key;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return dlls;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256], data[256];
        DWORD nameSize = 256, dataSize = sizeof(data) - sizeof(wchar_t), type = 0;
        const LONG result =
            RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        data[dataSize / sizeof(wchar_t)] = L'\0';
        const std::string value = Lower(Utf8(data));
        std::string dll = Lower(Utf8(std::wstring(name, nameSize)));
        if (!dll.empty() && dll[0] == '*') dll.erase(0, 1);
        if (StartsWith(value, "n")) dlls.push_back(dll);
    }
    RegCloseKey(key);
    return dlls;
}

}  // namespace

WineOverrides ReadWineOverrides(const wchar_t* root) {
    WineOverrides overrides;
    overrides.everyProgram = NativeFirstDlls(HKEY_CURRENT_USER, std::wstring(root) + L"\\DllOverrides");
    HKEY programs;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(root) + L"\\AppDefaults").c_str(), 0, KEY_READ, &programs) !=
        ERROR_SUCCESS)
        return overrides;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD size = 256;
        if (RegEnumKeyExW(programs, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring program(name, size);
        for (const std::string& dll : NativeFirstDlls(programs, program + L"\\DllOverrides"))
            overrides.perProgram.push_back({Lower(Utf8(program)), dll});
    }
    RegCloseKey(programs);
    return overrides;
}

GameCheck CheckGameFolder(const std::string& folder, const std::string& executable, bool underWine,
                          const WineOverrides& overrides) {
    GameCheck check;
    check.underWine = underWine;
    check.overrides = overrides;
    check.folder = Absolute(folder);
    FolderCheck(check).Run(executable);
    return check;
}

std::string RelativeToFolder(const GameCheck& check, const std::string& path) {
    if (path.empty()) return "";
    // The separator belongs to the prefix. With the folder C:\Game, "c:\game\scripts\x.asi"
    // becomes "scripts\x.asi", while "C:\Game2\x.asi" stays whole. The cut is made in the path as
    // given, so its spelling is kept.
    const std::string prefix = check.folder + "\\";
    return Lower(path).compare(0, prefix.size(), Lower(prefix)) == 0 ? path.substr(prefix.size()) : path;
}

std::string FormatGameReport(const GameCheck& check) {
    std::string out = "Game folder " + check.folder + "\n";
    if (!check.readable) return out + "error: " + check.error + "\n";
    // The parts in the order a player looks for them, each finding under its part.
    struct Part {
        const char* title;
        GameFindingKind first, last;
    };
    const Part parts[] = {
        {"The game's executable", GameFindingKind::GameBuild, GameFindingKind::PatchedOnDisk},
        {"ASI loaders", GameFindingKind::Loader, GameFindingKind::NoLoader},
        {"Copies of the plug-in", GameFindingKind::Copy, GameFindingKind::CopyTooDeep},
        {"Load logs", GameFindingKind::Log, GameFindingKind::NotRunYet},
    };
    for (const Part& part : parts) {
        std::string lines;
        for (const GameFinding& f : check.findings) {
            if (f.kind < part.first || f.kind > part.last) continue;
            const bool problem = IsGameProblem(f.kind);
            lines += std::string(problem ? "  problem: " : "  ") + (f.subject.empty() ? "" : f.subject + ": ") +
                     f.message + "\n";
        }
        if (!lines.empty()) out += std::string(part.title) + "\n" + lines;
    }
    return out;
}

Verdict GameVerdict(const GameCheck& check) {
    Verdict verdict;
    if (!check.readable) {
        verdict.cannot = check.folder + ": " + check.error;
        return verdict;
    }
    int firstOrder = 0;
    for (const GameFinding& f : check.findings) {
        const std::string text = (f.subject.empty() ? "" : f.subject + ": ") + f.message;
        if (f.kind == GameFindingKind::ExecutableUnreadable && verdict.cannot.empty()) verdict.cannot = text;
        // Without a log whether the plug-in ran cannot be told: the first line says so.
        if (f.kind == GameFindingKind::LogOff) verdict.notes.push_back(text);
        if (!IsGameProblem(f.kind) || f.kind == GameFindingKind::ExecutableUnreadable) continue;
        // The root cause first: of the problems of one cause, the first the report lists.
        if (verdict.problems++ == 0 || GameCauseOrder(f.kind) < firstOrder) {
            verdict.first = text;
            firstOrder = GameCauseOrder(f.kind);
        }
    }
    verdict.allWell = "nothing in " + check.folder + " keeps the plug-in from showing";
    return verdict;
}
