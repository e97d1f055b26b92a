#include "settings/settings_notice.h"

#include <windows.h>

#include "core/hud_log.h"
#include "core/hud_notice.h"
#include "core/module_paths.h"
#include "settings/hud_settings.h"
#include "settings/load_settings.h"
#include "settings/settings_findings.h"

namespace {

// A file name longer than this is cut, so that the rest of the line still fits the notice.
constexpr uint32_t kNoticeNameLimit = 48;
// Names in the notice: the first finding's section and key.
constexpr uint32_t kNoticeKeyLimit = 40;

// At most `limit` characters of `text`. The host's text printing takes 8-bit text in its
// own font: a character outside printable ASCII shows as '?' (and is not made UTF-8, as
// the log's texts are).
template <typename Char>
void AppendShown(HudLogLine& line, const Char* text, uint32_t limit) {
    for (uint32_t shown = 0; text[shown] != 0 && shown < limit; ++shown) {
        const uint32_t unit = static_cast<uint32_t>(text[shown]) & (sizeof(Char) == 1 ? 0xFFu : 0xFFFFu);
        const char c = unit >= 32 && unit <= 126 ? static_cast<char>(unit) : '?';
        LogTextCut(line, &c, 1);
    }
}

// The file name of `path` (what follows its last separator).
template <typename Char>
const Char* FileNameOf(const Char* path) {
    const Char* name = path;
    for (const Char* p = path; *p != 0; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

// The settings file's name, also when its path was too long to be read.
const wchar_t* SettingsFileName() {
    return FileNameOf(SettingsFile.refusedLength != 0 ? SettingsFile.refusedPath : SettingsFile.path);
}

void AppendSettingsFileName(HudLogLine& line) { AppendShown(line, SettingsFileName(), kNoticeNameLimit); }

// "2 warnings (first: line 12, Weapon.BoxWidth)"; a finding about a section names it
// "[Wepon]"; without its line, "(first: Weapon.BoxWidth)".
void AppendWarnings(HudLogLine& line) {
    LogUnsigned(line, FindingsTally.count);
    LogText(line, FindingsTally.count == 1 ? " warning (first: " : " warnings (first: ");
    const uint32_t number = FindingsTally.firstLine;
    if (number != 0) {
        LogText(line, "line ");
        LogUnsigned(line, number);
        LogText(line, ", ");
    }
    if (FindingsTally.firstKey[0] == '\0') {
        LogText(line, "[");
        AppendShown(line, FindingsTally.firstSection, kNoticeKeyLimit);
        LogText(line, "]");
    } else {
        AppendShown(line, FindingsTally.firstSection, kNoticeKeyLimit);
        LogText(line, ".");
        AppendShown(line, FindingsTally.firstKey, kNoticeKeyLimit);
    }
    LogText(line, ")");
}

// Where the player reads the details: the log when it is written, else the checker.
void AppendWhereToLook(HudLogLine& line) {
    if (HudLogOpen()) {
        // The settings path follows the module path's rule, so the log's rule applied to
        // its file name gives the log's file name.
        wchar_t logName[kShortPathLimit + 5];
        LogPathOfModule(SettingsFileName(), logName, sizeof(logName) / sizeof(logName[0]));
        LogText(line, ", see ");
        AppendShown(line, logName, kNoticeNameLimit);
    } else {
        LogText(line, ", run hud_check");
    }
}

}  // namespace

void PostReloadNotice(uint32_t changes, bool filePresent) {
    if (HudSettings.Plugin.Notices == 0) {
        ClearNotice();
        return;
    }
    HudLogLine line;
    LogBegin(line, "");
    AppendSettingsFileName(line);
    if (FindingsTally.count != 0) {
        LogText(line, ": ");
        AppendWarnings(line);
        AppendWhereToLook(line);
    } else {
        LogText(line, filePresent ? " read: " : " not found, defaults: ");
        LogUnsigned(line, changes);
        LogText(line, changes == 1 ? " change" : " changes");
    }
    PostNotice(line);
}

void PostStartNotice(const char* problem, uint32_t problems) {
    // A file beside the plug-in that Windows cannot read there: the player's settings are
    // not in use, and nothing else on screen says so.
    const bool unread = SettingsFile.refusedFileFound != 0;
    if (HudSettings.Plugin.Notices == 0 || (problem == nullptr && FindingsTally.count == 0 && !unread)) return;
    HudLogLine line;
    LogBegin(line, "");
    AppendSettingsFileName(line);
    LogText(line, ": ");
    if (unread) {
        LogText(line, "not read, its path is too long (");
        LogUnsigned(line, SettingsFile.refusedLength);
        LogText(line, " characters): defaults used");
        if (problem != nullptr || FindingsTally.count != 0) LogText(line, "; ");
    }
    if (problem != nullptr) {
        LogText(line, problem);
        if (problems > 1) {
            LogText(line, " (and ");
            LogUnsigned(line, problems - 1);
            LogText(line, " more)");
        }
        if (FindingsTally.count != 0) LogText(line, "; ");
    }
    if (FindingsTally.count != 0) AppendWarnings(line);
    AppendWhereToLook(line);
    PostNotice(line);
}
