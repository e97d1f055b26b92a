// The settings file's findings in the load log: every value the plug-in reads otherwise
// than it looks, every text it will cut, and every section or key it never reads with the
// nearest known name, by the same rules as the settings checker.
#pragma once

// Reads the settings file at SettingsFile.path once more, key by key, and writes one log line
// for each finding. Does nothing when the log is not open or the file is absent.
void LogSettingsFindings();

// The same in steps, for a reading after an edit, spread over frames: Begin, then Step
// until it answers true (each step is one key's value, the list of sections, or one
// section's keys). Only findings that the log does not hold yet are written.
void BeginSettingsFindings();
bool StepSettingsFindings();
