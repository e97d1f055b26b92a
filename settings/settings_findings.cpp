#include "settings/settings_findings.h"

#include <windows.h>

#include "core/hud_log.h"
#include "core/text_routines.h"
#include "settings/hud_settings.h"
#include "settings/load_settings.h"
#include "settings/profile_text.h"
#include "settings/setting_rules.h"
#include "settings/settings_lines.h"

SettingsFindingsTallyRecord FindingsTally = {};

namespace {

// The lists of section names and of one section's key names, each name zero-terminated,
// the list ending with an empty one. A list that does not fit is seen only in part, and
// the log says so.
char SectionNames[4096];
char KeyNames[8192];
char Message[400];

// The findings already in the log, by a hash of their line, so that a reading after an
// edit writes only the new ones. Past this many, every further finding is written.
constexpr uint32_t kRememberedFindings = 256;
uint32_t FindingHashes[kRememberedFindings];
uint32_t FindingHashCount = 0;

// Of the line from `start` on.
uint32_t LineHash(const HudLogLine& line, uint32_t start) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (uint32_t i = start; i < line.length; ++i) hash = (hash ^ static_cast<uint8_t>(line.text[i])) * 16777619u;
    return hash;
}

// Whether the line, from `start` on, is new to the log; a new one is remembered.
bool RememberFinding(const HudLogLine& line, uint32_t start) {
    const uint32_t hash = LineHash(line, start);
    for (uint32_t i = 0; i < FindingHashCount; ++i)
        if (FindingHashes[i] == hash) return false;
    if (FindingHashCount < kRememberedFindings) FindingHashes[FindingHashCount++] = hash;
    return true;
}

uint32_t FindingCount = 0;

// The settings file's first bytes, read once at the start of each run of the findings, for
// the line number of each finding. A finding beyond them (the shipped file takes 7 KiB)
// is logged without its line.
constexpr uint32_t kFindingLineBytes = 64 * 1024;
char FileBytes[kFindingLineBytes];
uint32_t FileByteCount = 0;

void ReadFileBytes() {
    FileByteCount = 0;
    const HANDLE file = CreateFileW(SettingsFile.path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD read = 0;
    if (ReadFile(file, FileBytes, sizeof(FileBytes), &read, nullptr) != 0) FileByteCount = read;
    CloseHandle(file);
}

// Whether a name of the file is `name`, ASCII letters compared without regard to case, as
// the profile service compares them.
bool NameIs(const SettingsText& text, const char* name) {
    uint32_t i = 0;
    for (; i < text.length; ++i)
        if (name[i] == '\0' || LowerAscii(text.text[i]) != LowerAscii(name[i])) return false;
    return name[i] == '\0';
}

// The line the profile service takes a finding's name from: the first section named
// `section` (only the first of repeated sections is read), or in it the first key named
// `key`; 0 when the bytes read do not hold it.
uint32_t FindingLine(const char* section, const char* key) {
    SettingsLineReader reader;
    BeginSettingsLines(reader, FileBytes, FileByteCount);
    SettingsLine line;
    bool inSection = false;
    while (NextSettingsLine(reader, line)) {
        if (line.kind == SettingsLineKind::Section) {
            if (inSection) return 0;  // the first section of that name has ended
            inSection = NameIs(line.name, section);
            if (inSection && key == nullptr) return line.number;
        } else if (inSection && key != nullptr && line.kind == SettingsLineKind::Entry && NameIs(line.name, key)) {
            return line.number;
        }
    }
    return 0;
}

// Counts every finding for the notice; writes it unless the log is closed or holds it
// already, and counts the ones written.
void LogFinding(const char* section, const char* key, const char* message) {
    if (FindingsTally.count == 0) {
        BoundedCopy(FindingsTally.firstSection, sizeof(FindingsTally.firstSection), section,
                    sizeof(FindingsTally.firstSection));
        BoundedCopy(FindingsTally.firstKey, sizeof(FindingsTally.firstKey), key != nullptr ? key : "",
                    sizeof(FindingsTally.firstKey));
    }
    ++FindingsTally.count;
    if (!HudLogOpen()) return;
    // "settings: line 5: [Weapon] BoxWitdh: ...", as the settings checker numbers its lines.
    HudLogLine line;
    LogBegin(line, "settings: ");
    const uint32_t number = FindingLine(section, key);
    if (number != 0) {
        LogText(line, "line ");
        LogUnsigned(line, number);
        LogText(line, ": ");
    }
    const uint32_t findingStart = line.length;
    LogText(line, "[");
    LogText(line, section);
    LogText(line, "]");
    if (key != nullptr) {
        LogText(line, " ");
        LogText(line, key);
    }
    LogText(line, ": ");
    LogText(line, message);
    // Remembered without its line number: a finding that an edit moved to another line is
    // the same finding.
    if (!RememberFinding(line, findingStart)) return;
    WriteLogLine(line);
    ++FindingCount;
}

// The profile service answers size - 2 when a list was cut to fit.
bool ListWasCut(DWORD length, DWORD size) { return length >= size - 2; }

void LogListCut(const char* what, const char* section, uint32_t bytes) {
    HudLogLine line;
    LogBegin(line, "settings: the ");
    LogText(line, what);
    if (section != nullptr) {
        LogText(line, " of [");
        LogText(line, section);
        LogText(line, "]");
    }
    LogText(line, " did not fit in the plug-in's ");
    LogUnsigned(line, bytes);
    LogText(line, "-byte buffer: the ones after it are not checked here (hud_check.exe checks them all)");
    WriteLogLine(line);
}

const char* NextName(const char* name) {
    while (*name != '\0') ++name;
    return name + 1;
}

// A cut list ends with a cut name: it is left out, so that no name is checked that the
// file does not hold.
void DropLastName(char* list) {
    char* last = nullptr;
    for (char* name = list; *name != '\0'; name = const_cast<char*>(NextName(name))) last = name;
    if (last != nullptr) last[0] = '\0';
}

// Whether another program held the file at the last profile call: the run of findings
// then ends, since every answer would be a default.
bool FindingsRefused = false;

bool Refused() {
    if (SettingsFileRefused()) FindingsRefused = true;
    return FindingsRefused;
}

// Lists the key names of `section` into KeyNames, saying so in the log when they did not
// fit; false when the file was refused.
bool ListKeys(const char* section) {
    SetLastError(0);
    const DWORD length = ReadProfileText(section, nullptr, "", KeyNames, sizeof(KeyNames), SettingsFile.path);
    if (Refused()) return false;
    if (!ListWasCut(length, sizeof(KeyNames))) return true;
    DropLastName(KeyNames);
    LogListCut("list of keys", section, sizeof(KeyNames));
    return true;
}

// Whether a section of this name came earlier in the list: only the first one is read.
bool SeenBefore(const char* section) {
    for (const char* s = SectionNames; s != section; s = NextName(s))
        if (SettingNamesEqual(s, section)) return true;
    return false;
}

// The findings of one key's value, as its one read noted them; read again only when they
// did not fit in the notes' pool.
void LogValueRules(uint32_t index) {
    const SettingKey& key = kSettingKeys[index];
    const KeyFindingNote& note = KeyFindingsOf(index);
    if (note.unnoted == 0) {
        for (uint32_t n = 0; n < note.count; ++n) LogFinding(key.section, key.key, KeyFindingMessage(note, n));
        return;
    }
    SetLastError(0);
    const bool present = ReadSettingValueText(key);
    if (Refused() || !present) return;
    const uint32_t found = CheckSettingValue(key, SettingValueText);
    for (uint32_t r = 0; r < kSettingRuleCount; ++r) {
        if ((found & (1u << r)) == 0) continue;
        DescribeSettingValue(static_cast<SettingRule>(r), key, SettingValueText, Message, sizeof(Message));
        LogFinding(key.section, key.key, Message);
    }
}

// One entry of a per-weapon section: its value is read, one profile call.
void LogWeaponEntry(const char* section, const char* key) {
    SetLastError(0);
    ReadProfileText(section, key, "", SettingValueText, sizeof(SettingValueText), SettingsFile.path);
    if (Refused()) return;
    const uint32_t found = CheckWeaponEntry(section, key, SettingValueText);
    // In the checker's order: the key, then the value.
    constexpr SettingRule kRules[] = {SettingRule::WeaponKeyLong, SettingRule::TextCut};
    for (const SettingRule rule : kRules) {
        if ((found & SettingRuleBit(rule)) == 0) continue;
        DescribeWeaponEntry(rule, section, key, SettingValueText, Message, sizeof(Message));
        LogFinding(section, key, Message);
    }
}

void LogNames(const char* section) {
    const char* nearest = nullptr;
    SettingRule rule = CheckSettingName(section, nullptr, &nearest);
    if (rule != SettingRule::None) {
        DescribeSettingName(rule, section, nullptr, nearest, Message, sizeof(Message));
        LogFinding(section, nullptr, Message);
        return;
    }
    if (!ListKeys(section)) return;
    for (const char* key = KeyNames; *key != '\0'; key = NextName(key)) {
        rule = CheckSettingName(section, key, &nearest);
        if (rule == SettingRule::None) continue;
        DescribeSettingName(rule, section, key, nearest, Message, sizeof(Message));
        LogFinding(section, key, Message);
    }
}

// Where a run of the findings stands: the keys of the table, then the list of sections,
// then one section at a time, a per-weapon section one entry at a time (a [Names] of
// hundreds of entries would otherwise hold one frame for hundreds of profile calls).
uint32_t FindingStep = 0;
const char* NextSection = nullptr;
bool SectionListCut = false;
const char* EntriesSection = nullptr;  // the per-weapon section whose entries are being read
const char* NextWeaponKey = nullptr;  // its next entry in KeyNames

}  // namespace

bool SettingsFindingsWanted() { return HudLogOpen() || HudSettings.Plugin.Notices != 0; }

void BeginSettingsFindings() {
    FindingsTally = {};
    FindingCount = 0;
    FindingStep = 0;
    NextSection = nullptr;
    SectionListCut = false;
    EntriesSection = nullptr;
    NextWeaponKey = nullptr;
    FindingsRefused = false;
}

bool SettingsFindingsRefused() { return FindingsRefused; }

bool StepSettingsFindings() {
    if (!SettingsFindingsWanted() || FindingsRefused) return true;
    if (FindingStep == 0) {
        const DWORD attributes = GetFileAttributesW(SettingsFile.path);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
        // The line numbers are the log's alone.
        if (HudLogOpen()) ReadFileBytes();
        else FileByteCount = 0;
    }
    // The keys read at start-up, in the loader's order.
    if (FindingStep < kSettingKeyCount) {
        LogValueRules(FindingStep++);
        return FindingsRefused;
    }
    // Everything else in the file, section by section in the file's order.
    if (FindingStep == kSettingKeyCount) {
        ++FindingStep;
        // The one rule about two keys together, on the values as loaded.
        if (DescribeBarThresholds(HudSettings.Bars, Message, sizeof(Message)))
            LogFinding(kSettingKeys[kHealthLowKeyIndex].section, kSettingKeys[kHealthLowKeyIndex].key, Message);
        SetLastError(0);
        const DWORD length = ReadProfileSectionNames(SectionNames, sizeof(SectionNames), SettingsFile.path);
        if (Refused()) return true;
        SectionListCut = ListWasCut(length, sizeof(SectionNames));
        if (SectionListCut) DropLastName(SectionNames);
        NextSection = SectionNames;
        return false;
    }
    if (EntriesSection != nullptr) {
        if (*NextWeaponKey == '\0') {
            EntriesSection = nullptr;
            return false;
        }
        const char* key = NextWeaponKey;
        NextWeaponKey = NextName(key);
        LogWeaponEntry(EntriesSection, key);
        return FindingsRefused;
    }
    if (*NextSection != '\0') {
        const char* section = NextSection;
        NextSection = NextName(section);
        if (SeenBefore(section)) return false;
        if (FindPerWeaponSection(section) == nullptr) {
            LogNames(section);
        } else if (ListKeys(section)) {
            EntriesSection = section;
            NextWeaponKey = KeyNames;
        }
        return FindingsRefused;
    }
    if (SectionListCut) LogListCut("list of sections", nullptr, sizeof(SectionNames));
    SectionListCut = false;
    return true;
}

void LogSettingsFindings() {
    BeginSettingsFindings();
    if (!SettingsFindingsWanted()) return;
    const DWORD attributes = GetFileAttributesW(SettingsFile.path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
    while (!StepSettingsFindings()) {
    }
    if (FindingCount == 0 && HudLogOpen() && !FindingsRefused) {
        HudLogLine line;
        LogBegin(line, "settings: nothing to warn about");
        WriteLogLine(line);
    }
}
