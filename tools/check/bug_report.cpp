/*
 * Gathers one folder check and one settings check per plug-in copy, turns them into titled
 * sections of a single text, and saves that text where the player can find it. ReportOnFolder
 * drives it: MakeBugReport builds the text, SaveBugReport tries the plug-in's folder and then the
 * current one, and ReportAnswer words the outcome for the console. The sections share the same
 * GameCheck and the same list of settings results, so they describe the same findings. They append
 * plain UTF-8 with LF line ends; masking and CR LF come once, at the end, over the joined text.
 */
#include "tools/check/bug_report.h"

#include <windows.h>

#include <cstdio>

#include "core/hud_log.h"
#include "core/system_version.h"
#include "tools/check/exe_check.h"
#include "tools/check/game_check.h"
#include "tools/check/settings_check.h"
#include "tools/check/verdict.h"
#include "tools/common/file_kind.h"
#include "tools/common/left_files.h"
#include "tools/common/lower_text.h"
#include "tools/common/plugin_files.h"
#include "tools/common/public_text.h"
#include "tools/common/wide_text.h"

namespace {

// The report's parts, each under a title line of its own.
void Title(std::string& out, const char* title) { out += std::string("\n== ") + title + " ==\n"; }

// The end of a file, at most `limit` bytes, from the start of a line: a load log stays within
// 64 KiB, and a larger file's last lines are all the report carries of it anyway.
bool ReadFileEnd(const std::string& path, size_t limit, std::string& out) {
    // Binary mode keeps file offsets equal to byte counts and leaves CR in the text for the
    // trimming below.
    FILE* f = _wfopen(Wide(path).c_str(), L"rb");
    if (f == nullptr) return false;
    long long start = 0;
    if (_fseeki64(f, 0, SEEK_END) == 0) {
        const long long size = _ftelli64(f);
        // With a limit of 100, a file of 250 bytes is read from offset 150. A smaller file, or one
        // whose size cannot be told, is read from 0.
        if (size > static_cast<long long>(limit)) start = size - static_cast<long long>(limit);
    }
    _fseeki64(f, start, SEEK_SET);
    out.clear();
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) out.append(chunk, n);
    std::fclose(f);
    // A line cut at the start is left out whole.
    if (start > 0) {
        const size_t end = out.find_first_of("\r\n");
        // The erase stops before the line end, which the next two lines take off: "ab\r\ncd"
        // becomes "\r\ncd", then "cd". A tail with no line end at all is one cut line, so nothing
        // of it stays.
        out.erase(0, end == std::string::npos ? out.size() : end);
        if (!out.empty() && out[0] == '\r') out.erase(0, 1);
        if (!out.empty() && out[0] == '\n') out.erase(0, 1);
    }
    return true;
}

// The executables the folder check judged: those that are the supported build, or when
// none is, every one it looked at.
std::vector<std::string> CheckedExecutables(const GameCheck& check) {
    std::vector<std::string> paths;
    // Testing for both kinds does not mix them: the folder check adds NotTheGameBuild only when it
    // found no supported build. The subject is relative to the folder, so the folder goes back in
    // front.
    for (const GameFinding& f : check.findings)
        if (f.kind == GameFindingKind::GameBuild || f.kind == GameFindingKind::NotTheGameBuild)
            paths.push_back(check.folder + "\\" + f.subject);
    return paths;
}

void AddVersions(std::string& out, const GameCheck& check) {
    Title(out, "Versions");
    out += "hud_check " HUD_VERSION "\n";
    if (check.copies.empty()) out += "the plug-in: no copy found in the folder, in scripts\\ or in plugins\\\n";
    // The copy's version was read from its version resource by the folder check, while the
    // checker's own is compiled in.
    for (const PluginCopy& copy : check.copies)
        out += "the plug-in, " + RelativeToFolder(check, copy.path) + ": version " + copy.version + "\n";
}

void AddSystem(std::string& out) {
    Title(out, "Windows");
    HudLogLine line;
    // LogSystemVersion fills the same kind of line the load log uses. The length starts at zero
    // and is read back afterwards, so the string does not depend on a terminator.
    line.length = 0;
    LogSystemVersion(line, ReadSystemVersion());
    out += std::string(line.text, line.length) + "\n";
}

void AddExecutables(std::string& out, const GameCheck& check) {
    Title(out, "Game executable");
    const std::vector<std::string> paths = CheckedExecutables(check);
    // A folder that cannot be read has no findings either, so check.readable tells the two empty
    // cases apart.
    if (paths.empty()) out += check.readable ? "no executable of the game in the folder\n" : "the folder cannot be read\n";
    // The findings keep just a kind, a subject and a message, so the executable is checked again
    // here to print its values in full.
    for (const std::string& path : paths) out += FormatExecutableReport(path, CheckExecutableFile(path));
}

void AddFolder(std::string& out, const GameCheck& check) {
    Title(out, "Game folder");
    out += GameVerdict(check).Line() + "\n" + FormatGameReport(check);
}

// Each copy's settings file, checked once for both of its parts.
struct CopySettings {
    std::string name;  // as the report names it
    bool present = false;
    SettingsCheck check;
};

// Gives one entry per copy, in the order of check.copies and with absent files included.
// MakeBugReport pairs the two lists by index, so no entry may be skipped or moved.
std::vector<CopySettings> CheckCopiesSettings(const GameCheck& check) {
    std::vector<CopySettings> files;
    for (const PluginCopy& copy : check.copies) {
        CopySettings file;
        file.name = RelativeToFolder(check, copy.settingsPath);
        // A folder lying under the settings file's name counts as present, so the report does not
        // say that the defaults apply because the file is absent.
        file.present = IsFile(copy.settingsPath) || IsFolder(copy.settingsPath);
        if (file.present) file.check = CheckSettingsFile(copy.settingsPath);
        files.push_back(std::move(file));
    }
    return files;
}

// What a settings file is when its keys cannot be listed; empty when they can.
std::string SettingsFileState(const CopySettings& file) {
    // Presence is tested first because an absent file's check was never filled in, and its
    // readable flag would say nothing.
    if (!file.present) return file.name + ": absent: the plug-in uses every default\n";
    if (!file.check.readable) return file.name + ": error: " + file.check.error + "\n";
    return "";
}

// One part of the report on each copy's settings file, under `title`: `describe`'s text for
// a file that can be read, what the file is for one that cannot.
template <typename Describe>
void AddForEachSettingsFile(std::string& out, const char* title, const std::vector<CopySettings>& files,
                            Describe describe) {
    Title(out, title);
    if (files.empty()) out += "no copy of the plug-in, so no settings file\n";
    for (const CopySettings& file : files) {
        const std::string state = SettingsFileState(file);
        // An empty state is the signal that the file was read, so describe may use its rows and
        // findings. Its text has to end its own lines.
        out += state.empty() ? describe(file) : state;
    }
}

void AddChangedKeys(std::string& out, const std::vector<CopySettings>& files) {
    AddForEachSettingsFile(out, "Settings that differ from the defaults", files, [](const CopySettings& file) {
        std::string rows;
        for (const SettingRow& row : file.check.rows) {
            if (row.isDefault) continue;
            // The raw text of the file and the value used are both shown, since they can differ:
            // K=900 may be listed as "used 400, default 100". The settings text is ANSI and the
            // report UTF-8, hence the conversions.
            rows += "  line " + std::to_string(row.line) + ": [" + Utf8OfAnsi(row.section) + "] " + Utf8OfAnsi(row.key) +
                    "=" + Utf8OfAnsi(row.raw) + ": used " + Utf8OfAnsi(row.used) + ", default " +
                    Utf8OfAnsi(row.defaultValue) + "\n";
        }
        return file.name + (rows.empty() ? ": every key at its default\n" : ":\n" + rows);
    });
}

void AddWarnings(std::string& out, const std::vector<CopySettings>& files) {
    AddForEachSettingsFile(out, "Settings warnings", files, [](const CopySettings& file) {
        // Notes are not counted as warnings: a file with no findings and two notes says "no
        // warnings", followed by two "note:" lines.
        const size_t count = file.check.findings.size();
        std::string text = file.name + ": " +
                           (count == 0 ? std::string("no warnings")
                                       : std::to_string(count) + (count == 1 ? " warning" : " warnings")) +
                           "\n";
        for (const SettingFinding& f : file.check.findings) text += "  " + SettingFindingText(f) + "\n";
        for (const SettingFinding& f : file.check.notes) text += "  note: " + SettingFindingText(f) + "\n";
        return text;
    });
}

void AddLogs(std::string& out, const GameCheck& check) {
    // The temporary string lives until the whole statement ends, so the pointer handed to Title
    // stays valid during the call.
    Title(out, ("Load log, its last " + std::to_string(kReportLogLines) + " lines").c_str());
    if (check.copies.empty()) out += "no copy of the plug-in, so no load log\n";
    for (const PluginCopy& copy : check.copies) {
        // The log's path by the plug-in's rule on the wide path, as the plug-in forms it.
        const std::string logPath = Utf8(LogPathOf(Wide(copy.path)));
        const std::string name = RelativeToFolder(check, logPath);
        std::string text;
        // A missing or unreadable log gets its one line and the loop goes on, so the logs of the
        // other copies still appear.
        if (IsFolder(logPath) || !IsFile(logPath)) {
            out += name + ": " + (IsFolder(logPath) ? "a folder, not a load log" : "no log") + "\n";
            continue;
        }
        // The byte limit is twice the log's own, so a log within its limit is read whole and a
        // huge file under that name cannot fill the report.
        if (!ReadFileEnd(logPath, 2 * kHudLogLimit, text)) {
            out += name + ": cannot be read\n";
            continue;
        }
        const std::vector<std::string> lines = TextLines(text);
        const size_t first = lines.size() > kReportLogLines ? lines.size() - kReportLogLines : 0;
        out += name + (first > 0 ? ", its last " + std::to_string(kReportLogLines) + " lines:\n" : ":\n");
        for (size_t i = first; i < lines.size(); ++i) out += lines[i] + "\n";
    }
}

// The text with every line ended by CR LF, whatever ended it before.
std::string WithCrLf(const std::string& text) {
    std::string out;
    // A last line without a line end gains one, so "a\nb" becomes "a\r\nb\r\n"; blank lines are
    // kept.
    for (const std::string& line : TextLines(text)) out += line + "\r\n";
    return out;
}

// Writes the whole text into a new file at `path`; false, with the reason, when it cannot.
bool WriteReportFile(const std::string& path, const std::string& text, std::string& error) {
    // Tested first so that the player reads the plain reason rather than a Windows error number.
    if (IsFolder(path)) {
        error = "a folder named " + std::string(kReportFileName) + " is there";
        return false;
    }
    // CREATE_ALWAYS replaces an earlier report of the same name, and the share mode of 0 keeps
    // other programs from opening the file during the write.
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot be written (Windows error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DWORD written = 0;
    const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                       written == text.size();
    // Taken before CloseHandle, which may change the thread's last error.
    const DWORD failure = GetLastError();
    CloseHandle(file);
    if (whole) return true;
    // The handle must be closed by now, since it was opened without delete sharing. Removing the
    // file keeps a cut report from being posted as a full one.
    DeleteFileW(Wide(path).c_str());
    error = "cannot be written whole (Windows error " + std::to_string(failure) + ")";
    return false;
}

std::string CurrentFolder() {
    wchar_t folder[32768];
    const DWORD n = GetCurrentDirectoryW(32768, folder);
    // The call returns 0 on failure and the size it needs when the buffer is too small; both end
    // as an empty path, which SaveBugReport treats as unknown.
    if (n == 0 || n >= 32768) return "";
    // Trailing slashes are taken off below, down to three characters, because "C:" without its
    // slash means the drive's current folder, not its root.
    std::string out = Utf8(std::wstring(folder, n));
    while (out.size() > 3 && (out.back() == '\\' || out.back() == '/')) out.pop_back();
    return out;
}

}  // namespace

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as an empty line:
        // "a\r\nb\rc" gives "a", "b" and "c".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line end. A text that does end in one gets no extra empty
    // line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

BugReport MakeBugReport(const std::string& folder) {
    // The empty executable name makes the folder check look at the folder's .exe files instead of
    // a named one.
    const GameCheck check = CheckGameFolder(folder, "");
    const std::vector<CopySettings> settings = CheckCopiesSettings(check);
    std::string out = "HUD plug-in bug report, made by hud_check --report. Your profile folder shows as "
                      "%USERPROFILE%, a Linux home folder as ~ and your user name as %USERNAME%.\n";
    AddVersions(out, check);
    AddSystem(out);
    AddExecutables(out, check);
    AddFolder(out, check);
    AddChangedKeys(out, settings);
    AddWarnings(out, settings);
    AddLogs(out, check);
    BugReport report;
    // Masking the joined text covers whatever a section added. The folder below stays unmasked,
    // because SaveBugReport opens it as a real path.
    report.text = WithCrLf(MaskedForPublic(out));
    // Beside the copy found first (with several, the folder check names them all).
    report.folder = check.copies.empty() ? check.folder : FolderOf(check.copies.front().path);
    // The install's verdict as a double-click gives it: the folder's, then each settings file's.
    Verdict install = GameVerdict(check);
    // An absent settings file adds nothing to the verdict, as the plug-in then runs with its
    // defaults.
    for (size_t i = 0; i < settings.size(); ++i)
        if (settings[i].present) install.Add(SettingsVerdict(check.copies[i].settingsPath, settings[i].check));
    report.folderVerdict = install.Line();
    return report;
}

// The two fields of the result tell three outcomes apart: a path alone means written beside the
// plug-in, a path with an error means written in the current folder, and an error alone means
// written nowhere. ReportAnswer relies on this.
SavedReport SaveBugReport(const BugReport& report) {
    SavedReport saved;
    std::string error;
    const std::string beside = report.folder + "\\" + kReportFileName;
    if (WriteReportFile(beside, report.text, error)) {
        saved.path = beside;
        return saved;
    }
    // Stored before the second attempt, which reuses `error` for its own reason.
    saved.error = beside + ": " + error;
    const std::string current = CurrentFolder();
    if (current.empty()) {
        saved.error += ", and the current folder is not known";
        return saved;
    }
    const std::string here = current + "\\" + kReportFileName;
    // Compared without regard to case, as Windows treats file names, so that the same place is not
    // tried twice.
    if (Lower(here) == Lower(beside)) {
        saved.error += " (the current folder itself)";
        return saved;
    }
    if (WriteReportFile(here, report.text, error)) {
        saved.path = here;
        return saved;
    }
    saved.error += ", and in the current folder " + here + ": " + error;
    return saved;
}

std::string ReportAnswer(const BugReport& report, const SavedReport& saved) {
    // The report's verdict first and, as every report of the checker ends, last.
    if (saved.path.empty()) {
        const std::string verdict = "Cannot check: the report cannot be written: " + saved.error +
                                    "; run hud_check --report from a folder you can write to\n";
        return verdict + "\nYour install: " + report.folderVerdict + "\n\n" + verdict;
    }
    const std::string verdict = "Report written: " + saved.path + "\n";
    std::string out = verdict + report.folderVerdict + "\n\n";
    // An error beside a path means the first place failed, so the player is told why the report
    // lies elsewhere.
    if (!saved.error.empty()) out += "Not beside the plug-in: " + saved.error + "; written in the current folder instead.\n";
    return out + "Attach " + std::string(kReportFileName) + " to your bug report.\n\n" + verdict;
}

int ReportOnFolder(const std::string& folder) {
    // Without this test a mistyped folder would still yield a report, saved in the current folder.
    if (!IsFolder(folder)) {
        PrintText(stdout, "Cannot check: there is no folder " + folder + "\n");
        return 2;
    }
    const BugReport report = MakeBugReport(folder);
    const SavedReport saved = SaveBugReport(report);
    PrintText(stdout, ReportAnswer(report, saved));
    // The status speaks of the saving alone: it is 0 even when the report lists problems with the
    // install.
    return saved.path.empty() ? 2 : 0;
}
