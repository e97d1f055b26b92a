// Following the settings file while the host runs. At each frame's start its identity
// (last-write time and size) is looked at, no more often than every 250 ms; after an
// edit the whole file is read again, key by key as at start, into a second record, a
// few keys per frame within a time budget, and that record replaces HudSettings at a
// frame's start once it is complete. Every frame thus draws from one version of the file.
#pragma once

#include <cstdint>

#include "settings/hud_settings.h"

// What the settings file looked like: its last-write time and size, or absent. A
// different identity means the file was edited.
struct SettingsFileIdentity {
    int32_t present;
    uint32_t writeTimeLow, writeTimeHigh;
    uint32_t sizeLow, sizeHigh;
};

// The file's identity is looked at no more often than this, in milliseconds of wall time.
constexpr uint32_t kSettingsCheckInterval = 250;
// The most time one frame spends reading the file again, in microseconds.
constexpr double kSettingsReadBudget = 2000.0;

// A file larger than this is read at start only: every profile call reads the whole file
// again (about 0.4 ms for 15 KB, 11 ms for 837 KB), so one key of a larger file could take
// a frame's whole budget.
constexpr uint32_t kSettingsFollowSizeLimit = 256 * 1024;

// A frame takes a step only while the time it spent reading plus the foreseen step (from
// the last kRecentReadSteps steps) stays within the budget less this margin for the calls
// around the reading; when even the fastest of those steps took more than that alone, the
// reading stops (the file is then read at start only).
constexpr double kSettingsReadMargin = 100.0;
constexpr uint32_t kRecentReadSteps = 8;

// How long the last steps of one kind took, microseconds; the next step's time goes to `next`.
struct RecentSteps {
    double steps[kRecentReadSteps];
    uint32_t next;
};

struct SettingsFollowRecord {
    SettingsFileIdentity seen;             // at the last look
    uint32_t lookTick;                     // SettingsClocks.look at the last look
    int32_t looked;                        // 0 until the first look
    int32_t reading;                       // 1 while the file is read again into LiveSettings.reload
    // 1 while the findings of the file just read go to the log; 2 once they are all counted,
    // until the notice is posted
    int32_t findings;
    int32_t reloadToLog;                   // 1 until the log has the lines of the reading just completed
    // 1 when another program held the file during the last reading (or at attach), which
    // then ended with the record kept: the next look reads the file whatever its identity.
    int32_t retry;
    // 1 when the findings were cut short the same way: the next look runs them again.
    int32_t findingsAgain;
    int32_t tooLargeLogged;                // 1 once the log says that the file is too large to follow
    uint32_t nextStep;                     // the next key of the table; the key count: the closing look
    SettingsFileIdentity readingIdentity;  // the identity the reading began with
    // How long the last steps of the readings (one profile call each, the first ones
    // those of the attach) and of the findings (pieces of a walk of the file) took.
    RecentSteps readSteps, findingSteps;
    // 1 once one read of the file was foreseen to take more than a frame's budget: the
    // file is then read at start only, until its size (`startOnlySize`) changes.
    int32_t startOnly;
    uint32_t startOnlySize;
    double attachClock;  // the reading clock after the attach's last read so far
    // The last frame that read: its time spent reading, its steps, and 1 when it went over
    // the budget by a step slower than foreseen (a stall of the file system).
    double frameReading;
    uint32_t frameSteps;
    int32_t frameOverrunByOneStep;
};

// The keys that choose patches (the gates of the patch list) keep their start values in
// HudSettings; what the file last said of them, by gate, to tell a change of one.
struct PatchKeyValues {
    int32_t byGate[kPatchGateCount];  // PatchGate::None's entry stays 0
};

// What the last completed reload found.
struct SettingsReloadReport {
    uint32_t completed;       // readings completed since start
    uint32_t changedValues;   // keys whose value differs from the record it replaced
    uint32_t patchKeyChanges; // bit (gate - 1) for each gate key changed in the file (PatchGate)
};

// What following the file keeps between frames.
struct LiveSettingsRecord {
    SettingsFollowRecord follow;
    HudSettingsRecord reload;        // the record being read; it becomes HudSettings once complete
    HudSettingsRecord replaced;      // the one the last reading replaced, for its log line's old values
    PatchKeyValues patchKeysInFile;  // what the file last said of the patch keys
    SettingsReloadReport lastReload;
};
extern LiveSettingsRecord LiveSettings;

// The millisecond clock of the looks (the system's tick count) and the microsecond clock
// of the reading budget (the performance counter, as a double of microseconds); both
// replaced by tests.
struct SettingsClockRecord {
    uint32_t (*look)();
    double (*read)();
};
extern SettingsClockRecord SettingsClocks;

SettingsFileIdentity ReadSettingsFileIdentity();
// The identity of any file; the preview's --watch follows its files with it.
SettingsFileIdentity FileIdentityAt(const wchar_t* path);
bool SameSettingsFileIdentity(const SettingsFileIdentity& a, const SettingsFileIdentity& b);

// At attach: the file's identity, then every key into HudSettings. A file held by another
// program gives every key's default (the three patch keys until the next start) and is
// read again at the first look.
void LoadHudSettingsAtStart();
// Once the log is open and the build accepted: what the start's reading found about the
// file as a whole (too large to follow, or held by another program).
void LogSettingsFileAtStart();

enum class SettingsFileChange {
    None,            // nothing to do this frame
    WeaponSections,  // the file was edited; only the per-weapon sections follow it (LiveReload=0)
    Reloaded,        // HudSettings was replaced by the file's new version
};

// Once per frame, at its start: the look, the next keys of a reading under way, and the
// replacement of HudSettings when the reading is complete.
SettingsFileChange FollowSettingsFile();
