#include "settings/settings_findings.h"

#include <windows.h>

#include "core/hud_log.h"
#include "core/text_routines.h"
#include "settings/hud_settings.h"
#include "settings/load_settings.h"
#include "settings/setting_rules.h"
#include "settings/settings_lines.h"

SettingsFindingsTallyRecord FindingsTally = {};
SettingsFindingsMemoryRecord FindingsMemory = {};
SettingsFindingsRunRecord FindingsRun = {};

namespace {

// A walk's step ends after this many lines, or once this many findings were made (each
// written finding is one write of the log).
constexpr uint32_t kLinesPerStep = 512;
constexpr uint32_t kFindingsPerStep = 4;

// The names of the line being checked, zero-terminated, as the rules take them; a key's
// value is cut where the loader's read of it is (SettingValueText).
char SectionName[kSettingValueTextBytes];
char KeyName[kSettingValueTextBytes];
char Message[400];

// Of the line from `start` on.
uint32_t LineHash(const HudLogLine& line, uint32_t start) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (uint32_t i = start; i < line.length; ++i) hash = (hash ^ static_cast<uint8_t>(line.text[i])) * 16777619u;
    return hash;
}

// Whether the line, from `start` on, is new to the log; a new one is remembered.
bool RememberFinding(const HudLogLine& line, uint32_t start) {
    const uint32_t hash = LineHash(line, start);
    for (uint32_t i = 0; i < FindingsMemory.count; ++i)
        if (FindingsMemory.hashes[i] == hash) return false;
    if (FindingsMemory.count < kRememberedFindings) FindingsMemory.hashes[FindingsMemory.count++] = hash;
    return true;
}

// Counts every finding for the notice; writes it unless the log is closed or holds it
// already, and counts the ones written. `number` is its line in the file, 0 for none.
void LogFinding(const char* section, const char* key, const char* message, uint32_t number) {
    if (FindingsTally.count == 0) {
        BoundedCopy(FindingsTally.firstSection, sizeof(FindingsTally.firstSection), section,
                    sizeof(FindingsTally.firstSection));
        BoundedCopy(FindingsTally.firstKey, sizeof(FindingsTally.firstKey), key != nullptr ? key : "",
                    sizeof(FindingsTally.firstKey));
        FindingsTally.firstLine = number;
    }
    ++FindingsTally.count;
    if (!HudLogOpen()) return;
    // "settings: line 5: [Weapon] BoxWitdh: ...", as the settings checker numbers its lines.
    HudLogLine line;
    LogBegin(line, "settings: ");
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
    ++FindingsRun.written;
}

// A name of a line, zero-terminated into `out` (cut to fit).
void CopyName(const SettingsText& text, char* out) {
    const uint32_t n = text.length < kSettingValueTextBytes - 1 ? text.length : kSettingValueTextBytes - 1;
    for (uint32_t i = 0; i < n; ++i) out[i] = text.text[i];
    out[n] = '\0';
}

// FNV-1a over the name's ASCII letters in lower case, continuing from `hash`.
uint64_t NameHash(uint64_t hash, const char* name) {
    for (; *name != '\0'; ++name) hash = (hash ^ static_cast<uint8_t>(LowerAscii(*name))) * 1099511628211ull;
    return hash;
}
constexpr uint64_t kNameHashStart = 14695981039346656037ull;

// Whether the run meets this name for the first time; it is remembered.
bool FirstOfName(uint64_t hash) {
    if (hash == 0) hash = 1;  // 0 marks a free slot
    uint32_t slot = static_cast<uint32_t>(hash ^ (hash >> 32)) & (kFindingNameSlots - 1);
    for (; FindingsRun.names[slot] != 0; slot = (slot + 1) & (kFindingNameSlots - 1))
        if (FindingsRun.names[slot] == hash) return false;
    if (FindingsRun.nameCount < kFindingNameSlots / 4 * 3) {
        FindingsRun.names[slot] = hash;
        ++FindingsRun.nameCount;
    }
    return true;
}

void ForgetNames() {
    for (uint64_t& name : FindingsRun.names) name = 0;
    FindingsRun.nameCount = 0;
}

bool Refused() {
    if (SettingsFileRefused()) FindingsRun.refused = true;
    return FindingsRun.refused;
}

// The findings of one key's value, as its one read noted them; read again only when they
// did not fit in the notes' pool.
void LogValueRules(uint32_t index) {
    const SettingKey& key = kSettingKeys[index];
    const uint32_t number = FindingsRun.keyLines[index];
    const KeyFindingNote& note = KeyFindingsOf(index);
    if (note.unnoted == 0) {
        for (uint32_t n = 0; n < note.count; ++n) LogFinding(key.section, key.key, KeyFindingMessage(note, n), number);
        return;
    }
    SetLastError(0);
    const bool present = ReadSettingValueText(key);
    if (Refused() || !present) return;
    const uint32_t found = CheckSettingValue(key, SettingValueText);
    for (uint32_t r = 0; r < kSettingRuleCount; ++r) {
        if ((found & (1u << r)) == 0) continue;
        DescribeSettingValue(static_cast<SettingRule>(r), key, SettingValueText, Message, sizeof(Message));
        LogFinding(key.section, key.key, Message, number);
    }
}

bool AnyKeyFinding() {
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const KeyFindingNote& note = KeyFindingsOf(i);
        if (note.count != 0 || note.unnoted != 0) return true;
    }
    return DescribeBarThresholds(HudSettings.Bars, Message, sizeof(Message));
}

// The first walk: the line of each key of the table, its first entry in the first section
// of its name (the one the service reads).
void KeyLine(const SettingsLine& line) {
    if (line.kind == SettingsLineKind::Section) {
        CopyName(line.name, SectionName);
        const bool first = FirstOfName(NameHash(kNameHashStart, SectionName));
        FindingsRun.lines = first && IsStartupSection(SectionName) ? SettingsFindingsRunRecord::Lines::KeyNames
                                                                   : SettingsFindingsRunRecord::Lines::Unread;
        return;
    }
    if (line.kind != SettingsLineKind::Entry || FindingsRun.lines == SettingsFindingsRunRecord::Lines::Unread) return;
    CopyName(line.name, KeyName);
    const SettingKey* key = FindSettingKey(SectionName, KeyName);
    if (key == nullptr) return;
    uint32_t& number = FindingsRun.keyLines[static_cast<uint32_t>(key - kSettingKeys)];
    if (number == 0) number = line.number;
}

// The second walk: every section of the file, the first of each name, and in it its keys
// as the service lists them (up to a line without a key name), each key once: the names
// the plug-in never reads, and the per-weapon entries' texts.
void SectionLine(const SettingsLine& line) {
    using Lines = SettingsFindingsRunRecord::Lines;
    if (line.kind == SettingsLineKind::Section) {
        CopyName(line.name, SectionName);
        FindingsRun.sectionHash = NameHash(kNameHashStart, SectionName);
        FindingsRun.lines = Lines::Unread;
        if (!FirstOfName(FindingsRun.sectionHash)) return;  // only the first one is read
        if (FindPerWeaponSection(SectionName) != nullptr) {
            FindingsRun.lines = Lines::WeaponEntries;
            return;
        }
        const char* nearest = nullptr;
        const SettingRule rule = CheckSettingName(SectionName, nullptr, &nearest);
        if (rule == SettingRule::None) {
            FindingsRun.lines = Lines::KeyNames;
            return;
        }
        DescribeSettingName(rule, SectionName, nullptr, nearest, Message, sizeof(Message));
        LogFinding(SectionName, nullptr, Message, line.number);
        return;
    }
    if (line.kind == SettingsLineKind::Nameless) FindingsRun.lines = Lines::Unread;  // the service's list ends
    if (line.kind != SettingsLineKind::Entry || FindingsRun.lines == Lines::Unread) return;
    CopyName(line.name, KeyName);
    // A separator no name holds between the section's name and the key's.
    if (!FirstOfName(NameHash(FindingsRun.sectionHash ^ 0x100u, KeyName))) return;
    if (FindingsRun.lines == Lines::KeyNames) {
        const char* nearest = nullptr;
        const SettingRule rule = CheckSettingName(SectionName, KeyName, &nearest);
        if (rule == SettingRule::None) return;
        DescribeSettingName(rule, SectionName, KeyName, nearest, Message, sizeof(Message));
        LogFinding(SectionName, KeyName, Message, line.number);
        return;
    }
    CopyName(line.value, SettingValueText);
    const uint32_t found = CheckWeaponEntry(SectionName, KeyName, SettingValueText);
    // In the checker's order: the key, then the value.
    constexpr SettingRule kRules[] = {SettingRule::WeaponKeyLong, SettingRule::TextCut};
    for (const SettingRule rule : kRules) {
        if ((found & SettingRuleBit(rule)) == 0) continue;
        DescribeWeaponEntry(rule, SectionName, KeyName, SettingValueText, Message, sizeof(Message));
        LogFinding(SectionName, KeyName, Message, line.number);
    }
}

// One step of a walk: a read of the file's next piece, then its lines up to a step's
// bounds. True once the file has no more lines.
bool WalkStep(void (*handle)(const SettingsLine&)) {
    const uint32_t findingsBefore = FindingsTally.count;
    bool read = false;
    for (uint32_t lines = 0; lines < kLinesPerStep && FindingsTally.count - findingsBefore < kFindingsPerStep;) {
        SettingsLine line;
        bool more = false;
        if (NextSettingsPiece(FindingsRun.pieces, line, more)) {
            handle(line);
            ++lines;
            continue;
        }
        if (!more || read) {
            if (FindingsRun.pieces.refused) FindingsRun.refused = true;
            return !more;
        }
        read = true;
        ReadSettingsPiece(FindingsRun.pieces, SettingsFile.path);
    }
    return false;
}

void BeginWalk() {
    BeginSettingsPieces(FindingsRun.pieces);
    FindingsRun.lines = SettingsFindingsRunRecord::Lines::Unread;
    FindingsRun.sectionHash = kNameHashStart;
    ForgetNames();
}

}  // namespace

bool SettingsFindingsWanted() { return HudLogOpen() || HudSettings.Plugin.Notices != 0; }

void BeginSettingsFindings() {
    FindingsTally = {};
    FindingsRun = {};
}

bool SettingsFindingsRefused() { return FindingsRun.refused; }

bool StepSettingsFindings() {
    if (!SettingsFindingsWanted() || FindingsRun.refused) return true;
    switch (FindingsRun.phase) {
        case FindingsPhase::Start: {
            const DWORD attributes = GetFileAttributesW(SettingsFile.path);
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
            // The lines of the keys are wanted only for findings about their values.
            FindingsRun.phase = AnyKeyFinding() ? FindingsPhase::KeyLines : FindingsPhase::KeyValues;
            BeginWalk();
            return false;
        }
        case FindingsPhase::KeyLines:
            if (WalkStep(KeyLine)) FindingsRun.phase = FindingsPhase::KeyValues;
            return FindingsRun.refused;
        case FindingsPhase::KeyValues:
            // The keys read at start-up, in the loader's order.
            LogValueRules(FindingsRun.keyIndex++);
            if (FindingsRun.keyIndex == kSettingKeyCount) FindingsRun.phase = FindingsPhase::Thresholds;
            return FindingsRun.refused;
        case FindingsPhase::Thresholds:
            // On the values as loaded.
            if (DescribeBarThresholds(HudSettings.Bars, Message, sizeof(Message)))
                LogFinding(kSettingKeys[kHealthLowKeyIndex].section, kSettingKeys[kHealthLowKeyIndex].key, Message,
                           FindingsRun.keyLines[kHealthLowKeyIndex]);
            FindingsRun.phase = FindingsPhase::Sections;
            BeginWalk();
            return false;
        case FindingsPhase::Sections:
            // Everything else in the file, section by section in the file's order.
            if (!WalkStep(SectionLine)) return false;
            FindingsRun.phase = FindingsPhase::Done;
            return true;
        case FindingsPhase::Done: return true;
    }
    return true;
}

void LogSettingsFindings() {
    BeginSettingsFindings();
    if (!SettingsFindingsWanted()) return;
    const DWORD attributes = GetFileAttributesW(SettingsFile.path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
    while (!StepSettingsFindings()) {
    }
    if (FindingsRun.written == 0 && HudLogOpen() && !FindingsRun.refused) {
        HudLogLine line;
        LogBegin(line, "settings: nothing to warn about");
        WriteLogLine(line);
    }
}
