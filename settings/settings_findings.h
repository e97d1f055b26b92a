// The settings file's findings in the load log: every value the plug-in reads otherwise
// than it looks, every text it will cut, and every section or key it never reads with the
// nearest known name, by the same rules as the settings checker.
#pragma once

#include <cstdint>

#include "settings/hud_settings.h"
#include "settings/settings_pieces.h"

// Every finding of the last run, whether the log was written or not and whether it held
// the finding already: what the notice counts and names.
struct SettingsFindingsTallyRecord {
    uint32_t count;
    char firstSection[64];  // of the first finding, cut to 63 characters
    char firstKey[64];      // empty for a finding about a section
    uint32_t firstLine;     // the first finding's line; 0 when it has none (a key absent from the file)
};
extern SettingsFindingsTallyRecord FindingsTally;

// The findings already in the log, by a hash of their line without its line number, so
// that a reading after an edit writes only the new ones; past this many, every further
// finding is written. Kept for the whole run of the game (tests empty it).
constexpr uint32_t kRememberedFindings = 256;
struct SettingsFindingsMemoryRecord {
    uint32_t hashes[kRememberedFindings];
    uint32_t count;
};
extern SettingsFindingsMemoryRecord FindingsMemory;

// The names of the sections and keys a run has checked, by a hash of their lower-case
// text, so that only the first section of a name and the first key of a name in it are
// checked, as the profile service reads only those. Past three quarters of the slots a
// name is checked as if new.
constexpr uint32_t kFindingNameSlots = 8192;

enum class FindingsPhase : uint8_t {
    Start,       // the file looked at
    KeyLines,    // a walk of the file for the lines of the table's keys (when one has a finding)
    KeyValues,   // the findings of each key's value, in the loader's order
    Thresholds,  // the one rule about two keys together
    Sections,    // a walk of the file: every section and key it holds, in the file's order
    Done,
};

// Where one run of the findings stands; emptied by BeginSettingsFindings.
struct SettingsFindingsRunRecord {
    FindingsPhase phase;
    bool refused;          // another program held the file: the run ended early
    uint32_t keyIndex;     // the next key of KeyValues
    uint32_t written;      // findings written to the log
    uint32_t keyLines[kSettingKeyCount];  // of each key's entry the service reads; 0 when absent
    SettingsPieceRecord pieces;
    // The walk's current section: what its lines are checked for.
    enum class Lines : uint8_t { Unread, KeyNames, WeaponEntries } lines;
    uint64_t sectionHash;
    uint32_t nameCount;
    uint64_t names[kFindingNameSlots];
};
extern SettingsFindingsRunRecord FindingsRun;

// Whether the findings are looked for at all: for the log, or for the notice's count.
bool SettingsFindingsWanted();

// Checks the settings file at SettingsFile.path and writes one log line for each finding
// (into FindingsTally alone while the log is closed). Does nothing when neither the log
// nor the notice wants them, or when the file is absent. The keys' values come from the
// loader's reads of them; the rest of the file from one walk of its lines in pieces (two
// when a key has a finding: its line comes from a first walk), without a profile call.
void LogSettingsFindings();

// The same in steps, for a reading after an edit, spread over frames: Begin, then Step
// until it answers true (a step is one key's findings, or a piece of the walk: a read of
// the file's next 16 KiB, or at most 512 lines or 4 findings). Only findings that the log
// does not hold yet are written. A run ends early when another program holds the file;
// SettingsFindingsRefused then answers true until the next Begin.
void BeginSettingsFindings();
bool StepSettingsFindings();
bool SettingsFindingsRefused();
