// The settings file's findings in the load log: every value the plug-in reads otherwise
// than it looks, every text it will cut, and every section or key it never reads with the
// nearest known name, by the same rules as the settings checker.
#pragma once

// Reads the settings file at SettingsPath once more, key by key, and writes one log line
// for each finding. Does nothing when the log is not open or the file is absent.
void LogSettingsFindings();

// The same in steps, for a reading after an edit, spread over frames: Begin, then Step
// until it answers true (each step makes one profile call at most: one key's value, the
// list of sections, or one section's list of keys). Only findings that the log does not
// hold yet are written. A run ends early when another program holds the file;
// SettingsFindingsRefused then answers true until the next Begin.
void BeginSettingsFindings();
bool StepSettingsFindings();
bool SettingsFindingsRefused();
