#include "settings/settings_notice.h"

#include <windows.h>

#include "core/hud_log.h"
#include "core/hud_notice.h"
#include "core/module_paths.h"
#include "settings/hud_settings.h"
#include "settings/load_settings.h"
#include "settings/settings_findings.h"
#include "settings/settings_lines.h"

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
void AppendFileName(HudLogLine& line, const Char* path) {
    const Char* name = path;
    for (const Char* p = path; *p != 0; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    AppendShown(line, name, kNoticeNameLimit);
}

void AppendSettingsFileName(HudLogLine& line) { AppendFileName(line, SettingsFile.path); }

// A name of a line against a zero-terminated name; letter case does not matter (ASCII).
bool SameName(const SettingsText& name, const char* wanted) {
    for (uint32_t i = 0; i < name.length; ++i) {
        const char a = name.text[i], b = wanted[i];
        if (b == '\0') return false;
        const char la = a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a;
        const char lb = b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b;
        if (la != lb) return false;
    }
    return wanted[name.length] == '\0';
}

// The file's bytes go through this, one piece at a time.
char LineBuffer[4096];

// The line of the first finding, as the profile service reads the file: the line of its
// section (a finding about a section), or of its key's first entry in the first section of
// that name, the one the service reads; 0 when the file cannot be read or no such line is
// found. A line that ends at the end of a piece waits for the next piece (a CR there may be
// the first half of a CR LF); a line longer than the buffer ends the search.
uint32_t FirstFindingLine() {
    const char* section = FindingsTally.firstSection;
    const char* key = FindingsTally.firstKey;
    HANDLE file = CreateFileW(SettingsFile.path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    uint32_t filled = 0, linesBefore = 0, found = 0;
    bool end = false, inSection = false, sectionPassed = false;
    while (found == 0 && !sectionPassed) {
        DWORD read = 0;
        if (ReadFile(file, LineBuffer + filled, sizeof(LineBuffer) - filled, &read, nullptr) == 0) break;
        end = read == 0;
        filled += read;
        SettingsLineReader reader;
        BeginSettingsLines(reader, LineBuffer, filled);
        SettingsLine line;
        uint32_t taken = 0, lines = 0;
        while (found == 0 && !sectionPassed && NextSettingsLine(reader, line)) {
            if (!end && reader.next >= filled) break;
            taken = reader.next;
            lines = line.number;
            if (line.kind == SettingsLineKind::Section) {
                sectionPassed = inSection;  // only the first section of the name is read
                inSection = !sectionPassed && SameName(line.name, section);
                if (inSection && key[0] == '\0') found = linesBefore + line.number;
            } else if (inSection && line.kind == SettingsLineKind::Entry && SameName(line.name, key)) {
                found = linesBefore + line.number;
            }
        }
        if (end || taken == 0) break;
        for (uint32_t i = taken; i < filled; ++i) LineBuffer[i - taken] = LineBuffer[i];
        filled -= taken;
        linesBefore += lines;
    }
    CloseHandle(file);
    return found;
}

// "2 warnings (first: line 12, Weapon.BoxWidth)"; a finding about a section names it
// "[Wepon]"; without its line, "(first: Weapon.BoxWidth)".
void AppendWarnings(HudLogLine& line) {
    LogUnsigned(line, FindingsTally.count);
    LogText(line, FindingsTally.count == 1 ? " warning (first: " : " warnings (first: ");
    const uint32_t number = FirstFindingLine();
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
        // it gives the log's path.
        wchar_t logPath[kHudLogPathCapacity];
        LogPathOfModule(SettingsFile.path, logPath, kHudLogPathCapacity);
        LogText(line, ", see ");
        AppendFileName(line, logPath);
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
    if (HudSettings.Plugin.Notices == 0 || (problem == nullptr && FindingsTally.count == 0)) return;
    HudLogLine line;
    LogBegin(line, "");
    AppendSettingsFileName(line);
    LogText(line, ": ");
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
