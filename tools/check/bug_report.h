// hud_check --report: one file for a bug report, hud-report.txt, in place of the several
// things a player would otherwise be asked for one by one. It holds, in this order: the
// checker's and each copy's version, the Windows (and Wine) version, the check of the
// game's executable, the folder check, the settings file's keys that differ from their
// defaults, its warnings, and the last lines of the load log beside each copy. The player's
// folders and name show nowhere in it (masked as in the load log, MaskedForPublic), and
// every line ends in CR LF, so that it can be posted as it is and read in any editor.
#pragma once

#include <string>
#include <vector>

// The load log's lines the report carries, from its end.
constexpr size_t kReportLogLines = 200;

struct BugReport {
    std::string text;           // UTF-8, CR LF line ends, the player's folders and name masked
    std::string folder;         // where it belongs: beside the first copy found, else the folder checked
    std::string folderVerdict;  // the install's verdict for the console: the folder check's with
                                // each copy's settings file's, as a double-click gives it
};

// The report on the game folder `folder` (UTF-8, any path).
BugReport MakeBugReport(const std::string& folder);

// The lines of a text, split at CR LF, at LF and at a lone CR, without their line ends.
std::vector<std::string> TextLines(const std::string& text);

struct SavedReport {
    std::string path;   // where it was written; empty: nowhere
    std::string error;  // why it could not be written where it belongs (and, with no path, why not
                        // in the current folder either)
};

// Writes the report as hud-report.txt into its folder, or into the current folder when that
// cannot be written (a read-only folder, a folder named hud-report.txt in its place).
SavedReport SaveBugReport(const BugReport& report);

// What --report prints once the report is made and saved. Its first line is the report's own
// verdict, "Report written: PATH", and its second the folder check's verdict, so that a
// player never reads the folder's "All well" as the report's, nor the report's as the
// install's. Written nowhere, the first line is "Cannot check: ..." with both reasons. The
// last line repeats the first.
std::string ReportAnswer(const BugReport& report, const SavedReport& saved);

// --report FOLDER: makes and saves the report and prints ReportAnswer. 0 when it was
// written, 2 when it could be written nowhere.
int ReportOnFolder(const std::string& folder);
