#include "settings/live_settings.h"

#include <windows.h>

#include <cstring>

#include "core/hud_log.h"
#include "core/hud_notice.h"
#include "core/text_routines.h"
#include "settings/load_settings.h"
#include "settings/settings_changes.h"
#include "settings/settings_findings.h"
#include "settings/settings_notice.h"

SettingsFollowRecord SettingsFollow = {};
HudSettingsRecord SettingsReloadRecord = {};
PatchKeyValues PatchKeysInFile = {};
SettingsReloadReport LastSettingsReload = {};

namespace {

uint32_t SystemTickCount() { return GetTickCount(); }

double PerformanceCounterMicroseconds() {
    static double microsecondsPerTick = 0.0;
    if (microsecondsPerTick == 0.0) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        microsecondsPerTick = 1000000.0 / static_cast<double>(frequency.QuadPart);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * microsecondsPerTick;
}

}  // namespace

uint32_t (*SettingsLookClock)() = SystemTickCount;
double (*SettingsReadClock)() = PerformanceCounterMicroseconds;

SettingsFileIdentity ReadSettingsFileIdentity() { return FileIdentityAt(SettingsPath); }

SettingsFileIdentity FileIdentityAt(const char* path) {
    SettingsFileIdentity identity = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path, GetFileExInfoStandard, &data) == 0) return identity;  // absent
    identity.present = 1;
    identity.writeTimeLow = data.ftLastWriteTime.dwLowDateTime;
    identity.writeTimeHigh = data.ftLastWriteTime.dwHighDateTime;
    identity.sizeLow = data.nFileSizeLow;
    identity.sizeHigh = data.nFileSizeHigh;
    return identity;
}

bool SameSettingsFileIdentity(const SettingsFileIdentity& a, const SettingsFileIdentity& b) {
    return a.present == b.present && a.writeTimeLow == b.writeTimeLow && a.writeTimeHigh == b.writeTimeHigh &&
           a.sizeLow == b.sizeLow && a.sizeHigh == b.sizeHigh;
}

namespace {

PatchKeyValues PatchKeysOf(const HudSettingsRecord& r) {
    return {r.Icon.HideGameHand, r.Weapon.Enabled, r.Weapon.HideSwapper};
}

void StartReading(const SettingsFileIdentity& identity) {
    SettingsReloadRecord = kHudSettingsInitial;
    SettingsFollow.reading = 1;
    SettingsFollow.findings = 0;  // those of an earlier version are of no use now
    SettingsFollow.nextStep = 0;
    SettingsFollow.readingIdentity = identity;
}

// One step of a reading: the next key, or, after the last key, a look that confirms that
// the file is still the version the reading began with (else the reading starts over).
bool ReadStep() {
    if (SettingsFollow.nextStep < kSettingKeyCount) {
        ReadSettingKey(kSettingKeys[SettingsFollow.nextStep], SettingsReloadRecord);
        ++SettingsFollow.nextStep;
        return false;
    }
    const SettingsFileIdentity identity = ReadSettingsFileIdentity();
    if (SameSettingsFileIdentity(identity, SettingsFollow.readingIdentity)) {
        ++SettingsFollow.nextStep;
        return true;
    }
    SettingsFollow.seen = identity;
    StartReading(identity);
    return false;
}

// The findings of the file just read, one step at a time; only new ones reach the log.
bool FindingsStep() {
    if (!StepSettingsFindings()) return false;
    SettingsFollow.findings = 0;
    PostReloadNotice(LastSettingsReload.changedValues, SettingsFollow.readingIdentity.present != 0);
    return true;
}

// The second slowest of the recent steps: a file that reads slowly keeps it high, while a
// single stall of the file system (a step many times slower than those around it, as a
// busy machine gives now and then) does not make the next frames read one key each.
double ForeseenStep() {
    double slowest = 0.0, second = 0.0;
    for (double step : SettingsFollow.recentSteps) {
        if (step > slowest) {
            second = slowest;
            slowest = step;
        } else if (step > second) {
            second = step;
        }
    }
    return second;
}

// Steps while the time spent in this frame since `start`, plus the foreseen cost of one
// more step, stays within the budget less a margin for the calls around the reading; at
// least one step per frame, so that every reading ends.
// `step` answers whether the work is complete.
void ReadWithinBudget(double start, bool (*step)()) {
    constexpr double kMargin = 100.0;
    SettingsFollow.frameSteps = 0;
    SettingsFollow.frameOverrunByOneStep = 0;
    for (;;) {
        const double foreseen = ForeseenStep();
        const double before = SettingsReadClock();
        const bool complete = step();
        const double after = SettingsReadClock();
        SettingsFollow.recentSteps[SettingsFollow.recentNext] = after - before;
        SettingsFollow.recentNext = (SettingsFollow.recentNext + 1) % kRecentReadSteps;
        ++SettingsFollow.frameSteps;
        SettingsFollow.frameReading = after - start;
        if (after - start > kSettingsReadBudget - kMargin &&
            (SettingsFollow.frameSteps == 1 || after - before > foreseen))
            SettingsFollow.frameOverrunByOneStep = 1;
        if (complete) return;
        if (after - start + ForeseenStep() > kSettingsReadBudget - kMargin) return;
    }
}

void LogPatchKeyChange(const char* section, const char* key, int32_t value) {
    HudLogLine line;
    LogBegin(line, "settings: [");
    LogText(line, section);
    LogText(line, "] ");
    LogText(line, key);
    LogText(line, "=");
    LogDecimal(line, value);
    LogText(line, " takes effect at the next start");
    WriteLogLine(line);
}

// After the reading's line (DescribeSettingsChanges), one for each patch key changed; the
// file's findings follow in the next frames, those not in the log yet, and the notice
// once they are all counted.
void LogReload() {
    if (!SettingsFindingsWanted()) {
        ClearNotice();  // Notices=0 now: a notice still up from before goes
        return;
    }
    BeginSettingsFindings();
    SettingsFollow.findings = 1;
    if (!HudLogOpen()) return;
    const uint32_t changes = LastSettingsReload.patchKeyChanges;
    if ((changes & 1u) != 0) LogPatchKeyChange("Icon", "HideGameHand", PatchKeysInFile.hideGameHand);
    if ((changes & 2u) != 0) LogPatchKeyChange("Weapon", "Enabled", PatchKeysInFile.weaponEnabled);
    if ((changes & 4u) != 0) LogPatchKeyChange("Weapon", "HideSwapper", PatchKeysInFile.hideSwapper);
}

// The completed record in HudSettings' place, with the patch keys' start values kept.
void ReplaceLiveRecord() {
    HudSettingsRecord& next = SettingsReloadRecord;
    const PatchKeyValues inFile = PatchKeysOf(next);
    LastSettingsReload.patchKeyChanges = (inFile.hideGameHand != PatchKeysInFile.hideGameHand ? 1u : 0u) |
                                         (inFile.weaponEnabled != PatchKeysInFile.weaponEnabled ? 2u : 0u) |
                                         (inFile.hideSwapper != PatchKeysInFile.hideSwapper ? 4u : 0u);
    PatchKeysInFile = inFile;
    next.Icon.HideGameHand = HudSettings.Icon.HideGameHand;
    next.Weapon.Enabled = HudSettings.Weapon.Enabled;
    next.Weapon.HideSwapper = HudSettings.Weapon.HideSwapper;
    // The reading's line names the changes, so it is put together while the values they
    // replace are still at hand.
    HudLogLine line;
    LastSettingsReload.changedValues = DescribeSettingsChanges(line, HudSettings, next);
    if (HudLogOpen()) WriteLogLine(line);
    ++LastSettingsReload.completed;
    HudSettings = next;
    SettingsFollow.reading = 0;
    LogReload();
}

}  // namespace

void LoadHudSettingsAtStart() {
    // The identity before the reads: an edit made while they run is seen at the next look.
    SettingsFollow.seen = ReadSettingsFileIdentity();
    SettingsFollow.looked = 1;
    SettingsFollow.lookTick = SettingsLookClock();
    LoadHudSettings();
    PatchKeysInFile = PatchKeysOf(HudSettings);
}

SettingsFileChange FollowSettingsFile() {
    const uint32_t now = SettingsLookClock();
    const bool look = SettingsFollow.looked == 0 || now - SettingsFollow.lookTick >= kSettingsCheckInterval;
    if (!look && SettingsFollow.reading == 0 && SettingsFollow.findings == 0) return SettingsFileChange::None;
    // The look is part of the frame's reading time.
    const double start = SettingsReadClock();
    if (look) {
        SettingsFollow.looked = 1;
        SettingsFollow.lookTick = now;
        const SettingsFileIdentity identity = ReadSettingsFileIdentity();
        if (!SameSettingsFileIdentity(identity, SettingsFollow.seen)) {
            SettingsFollow.seen = identity;
            if (HudSettings.Plugin.LiveReload == 0) return SettingsFileChange::WeaponSections;
            StartReading(identity);  // also over a reading under way: it starts over
        }
    }
    if (SettingsFollow.reading == 0) {
        if (SettingsFollow.findings != 0) ReadWithinBudget(start, FindingsStep);
        return SettingsFileChange::None;
    }
    ReadWithinBudget(start, ReadStep);
    if (SettingsFollow.nextStep <= kSettingKeyCount) return SettingsFileChange::None;
    ReplaceLiveRecord();
    return SettingsFileChange::Reloaded;
}
