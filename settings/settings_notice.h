// The notices about the settings file: after each completed reading while the game runs,
// and at start when something is wrong. Each names the settings file by its own file name
// (a renamed copy's "MyHud.ini"), and where warnings are, where to read them.
#pragma once

#include <cstdint>

// After a reading that replaced the live record and the check of its findings: the
// number of values changed (`changes`; `filePresent` false: the file was gone and the
// defaults were read), or the warnings. Takes any notice down while Plugin.Notices is 0.
void PostReloadNotice(uint32_t changes, bool filePresent);

// At start, after the findings: `problem` (null: none) says what the player sees of the
// first patch left out, `problems` how many were left out; a settings file whose path is
// too long to be read is said first. Posts nothing for a clean start, or while
// Plugin.Notices is 0.
void PostStartNotice(const char* problem, uint32_t problems);
