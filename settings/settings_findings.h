// The settings file's findings in the load log: every value the plug-in reads otherwise
// than it looks, every text it will cut, and every section or key it never reads with the
// nearest known name, by the same rules as the settings checker.
#pragma once

#include <cstdint>

// Every finding of the last run, whether the log was written or not and whether it held
// the finding already: what the notice counts and names.
struct SettingsFindingsTallyRecord {
    uint32_t count;
    char firstSection[64];  // of the first finding, cut to 63 characters
    char firstKey[64];      // empty for a finding about a section
};
extern SettingsFindingsTallyRecord FindingsTally;

// Whether the findings are looked for at all: for the log, or for the notice's count.
bool SettingsFindingsWanted();

// Reads the settings file at SettingsFile.path once more, key by key, and writes one log line
// for each finding (into FindingsTally alone while the log is closed). Does nothing when
// neither the log nor the notice wants them, or when the file is absent.
void LogSettingsFindings();

// The same in steps, for a reading after an edit, spread over frames: Begin, then Step
// until it answers true (each step makes one profile call at most: one key's value, the
// list of sections, or one section's list of keys). Only findings that the log does not
// hold yet are written. A run ends early when another program holds the file;
// SettingsFindingsRefused then answers true until the next Begin.
void BeginSettingsFindings();
bool StepSettingsFindings();
bool SettingsFindingsRefused();
