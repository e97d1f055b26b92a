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

LiveSettingsRecord LiveSettings = {};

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

SettingsClockRecord SettingsClocks = {SystemTickCount, PerformanceCounterMicroseconds};

SettingsFileIdentity ReadSettingsFileIdentity() { return FileIdentityAt(SettingsFile.path); }

SettingsFileIdentity FileIdentityAt(const wchar_t* path) {
    SettingsFileIdentity identity = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &data) == 0) return identity;  // absent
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
    PatchKeyValues values = {};
    for (const SettingKey& key : kSettingKeys)
        if (key.gate != PatchGate::None) values.byGate[static_cast<uint32_t>(key.gate)] = SettingInteger(key, r);
    return values;
}

uint32_t PatchKeyBit(PatchGate gate) { return 1u << (static_cast<uint32_t>(gate) - 1); }

void LogReload();

void StartReading(const SettingsFileIdentity& identity) {
    // A reading completed so recently that its line is not written yet keeps its line.
    if (LiveSettings.follow.reloadToLog != 0) LogReload();
    LiveSettings.reload = kHudSettingsInitial;
    LiveSettings.follow.reading = 1;
    LiveSettings.follow.findings = 0;  // those of an earlier version are of no use now
    LiveSettings.follow.nextStep = 0;
    LiveSettings.follow.readingIdentity = identity;
}

// One step of a reading: the next key, or, after the last key, a look that confirms that
// the file is still the version the reading began with (else the reading starts over).
// A key the profile service refused (another program holds the file) ends the reading
// with HudSettings kept, so that no record of defaults mixed with the file is swapped in.
bool ReadStep() {
    if (LiveSettings.follow.nextStep < kSettingKeyCount) {
        SetLastError(0);
        ReadSettingKey(LiveSettings.follow.nextStep, LiveSettings.reload);
        if (SettingsFileRefused()) {
            ForgetKeyFindings();
            LiveSettings.follow.reading = 0;
            LiveSettings.follow.retry = 1;
            return true;
        }
        ++LiveSettings.follow.nextStep;
        return false;
    }
    const SettingsFileIdentity identity = ReadSettingsFileIdentity();
    if (SameSettingsFileIdentity(identity, LiveSettings.follow.readingIdentity)) {
        ++LiveSettings.follow.nextStep;
        return true;
    }
    LiveSettings.follow.seen = identity;
    StartReading(identity);
    return false;
}

// The lines about the reading just completed, then the findings of the file just read,
// one step at a time; only new findings reach the log. Each is a timed step, so that no
// write of the log falls outside the frame's budget.
bool FindingsStep() {
    if (LiveSettings.follow.reloadToLog != 0) {
        LogReload();
        return false;
    }
    if (LiveSettings.follow.findings == 2) {
        LiveSettings.follow.findings = 0;
        PostReloadNotice(LiveSettings.lastReload.changedValues, LiveSettings.follow.readingIdentity.present != 0);
        return true;
    }
    if (!StepSettingsFindings()) return false;
    if (SettingsFindingsRefused()) {
        LiveSettings.follow.findings = 0;
        LiveSettings.follow.findingsAgain = 1;  // the notice follows the run that completes
        return true;
    }
    // The notice is a step of its own: it may read the file for the first warning's line.
    LiveSettings.follow.findings = 2;
    return false;
}

bool TooLargeToFollow(const SettingsFileIdentity& identity) {
    return identity.sizeHigh != 0 || identity.sizeLow > kSettingsFollowSizeLimit;
}

void LogTooLarge(const SettingsFileIdentity& identity, const char* when) {
    LiveSettings.follow.tooLargeLogged = 1;
    HudLogLine line;
    LogBegin(line, "settings: the file ");
    LogText(line, when);
    LogText(line, " ");
    // Rounded up, so that a file just over the bound does not read as at it.
    const uint32_t kib = identity.sizeLow / 1024 + (identity.sizeLow % 1024 != 0 ? 1 : 0);
    LogUnsigned(line, identity.sizeHigh != 0 ? 0xFFFFFFFFu / 1024 : kib);
    LogText(line, " KiB, more than ");
    LogUnsigned(line, kSettingsFollowSizeLimit / 1024);
    LogText(line, " KiB: it is read at start only, and edits take effect at the next start");
    WriteLogLine(line);
}

// The second slowest of the recent steps: a file that reads slowly keeps it high, while a
// single stall of the file system (a step many times slower than those around it, as a
// busy machine gives now and then) does not make the next frames read one key each.
double ForeseenStep(const RecentSteps& recent) {
    double slowest = 0.0, second = 0.0;
    for (double step : recent.steps) {
        if (step > slowest) {
            second = slowest;
            slowest = step;
        } else if (step > second) {
            second = step;
        }
    }
    return second;
}

// The fastest of the recent steps: above a frame's budget only when every one of them is,
// as with a file whose every read is slow; never by stalls, nor by a busy machine whose
// reads take longer now and then.
double FastestStep(const RecentSteps& recent) {
    double fastest = recent.steps[0];
    for (double step : recent.steps)
        if (step < fastest) fastest = step;
    return fastest;
}

void NoteStep(RecentSteps& recent, double microseconds) {
    recent.steps[recent.next] = microseconds;
    recent.next = (recent.next + 1) % kRecentReadSteps;
}

// Steps while the time spent in this frame since `start`, plus the foreseen cost of one
// more step, stays within the budget less the margin; the first step of a frame too. The
// foreseen cost is that of the recent steps, or the slowest step of this frame when that
// was slower (the first step of a new kind of work, or a stall, ends the frame). The clock
// is read once after each step: a step's time runs from the end of the one before (for the
// first, from `start`, the look included). `step` answers whether the work is complete.
// False, with no step taken, when even the fastest recent step alone took more than the
// budget less the margin: the work cannot go on within any frame. When only some slow
// steps put the foreseen cost over it, the frame takes its first step all the same, so
// that the recent steps move on.
bool ReadWithinBudget(double start, bool (*step)(), RecentSteps& recent) {
    constexpr double kLimit = kSettingsReadBudget - kSettingsReadMargin;
    LiveSettings.follow.frameSteps = 0;
    LiveSettings.follow.frameOverrunByOneStep = 0;
    LiveSettings.follow.frameReading = 0.0;
    const bool stalled = ForeseenStep(recent) > kLimit;
    if (stalled && FastestStep(recent) > kLimit) return false;
    double now = start, slowestHere = 0.0;
    for (;;) {
        const double recentCost = ForeseenStep(recent);
        const double foreseen = recentCost > slowestHere ? recentCost : slowestHere;
        const bool unplanned = stalled && LiveSettings.follow.frameSteps == 0;
        if (!unplanned && now - start + foreseen > kLimit) return true;
        const bool complete = step();
        const double after = SettingsClocks.read();
        if (after - now > slowestHere) slowestHere = after - now;
        NoteStep(recent, after - now);
        ++LiveSettings.follow.frameSteps;
        LiveSettings.follow.frameReading = after - start;
        if (after - start > kLimit && (unplanned || after - now > foreseen)) LiveSettings.follow.frameOverrunByOneStep = 1;
        now = after;
        if (complete) return true;
    }
}

// One read of the file takes more than a frame may spend: the reading ends with HudSettings
// kept, and the file is read at start only until its size changes.
void StopFollowingSlowFile() {
    LiveSettings.follow.reading = 0;
    LiveSettings.follow.findings = 0;
    LiveSettings.follow.retry = 0;
    LiveSettings.follow.findingsAgain = 0;
    LiveSettings.follow.startOnly = 1;
    LiveSettings.follow.startOnlySize = LiveSettings.follow.seen.sizeLow;
    ForgetKeyFindings();
    // In tenths of a millisecond, rounded.
    const uint32_t tenths = static_cast<uint32_t>(FastestStep(LiveSettings.follow.readSteps) / 100.0 + 0.5);
    HudLogLine line;
    LogBegin(line, "settings: one read of the file takes ");
    LogUnsigned(line, tenths / 10);
    LogText(line, ".");
    LogUnsigned(line, tenths % 10);
    LogText(line, " ms, more than a frame's ");
    LogUnsigned(line, static_cast<uint32_t>(kSettingsReadBudget / 1000.0));
    LogText(line, " ms: it is read at start only");
    WriteLogLine(line);
}

// The file read at start only has another size: a profile call costs about as much more
// as the file is longer, so the steps measured on the old size are scaled to the new.
void ForeseeNewSize(uint32_t size) {
    const double old = LiveSettings.follow.startOnlySize;
    for (double& step : LiveSettings.follow.readSteps.steps) step = old > 0.0 ? step * size / old : 0.0;
    LiveSettings.follow.startOnly = 0;
}

// The attach's reads, each timed as a reading's step, so that the first reading after an
// edit is planned from them.
void NoteAttachRead() {
    const double now = SettingsClocks.read();
    NoteStep(LiveSettings.follow.readSteps, now - LiveSettings.follow.attachClock);
    LiveSettings.follow.attachClock = now;
}

void LogPatchKeyChange(const SettingKey& key, int32_t value) {
    HudLogLine line;
    LogBegin(line, "settings: [");
    LogText(line, key.section);
    LogText(line, "] ");
    LogText(line, key.key);
    LogText(line, "=");
    LogDecimal(line, value);
    LogText(line, " takes effect at the next start");
    WriteLogLine(line);
}

// One line for the reading, naming what it changed, one for each patch key changed; the
// file's findings follow in the next frames, those not in the log yet, and the notice once
// they are all counted.
void LogReload() {
    LiveSettings.follow.reloadToLog = 0;
    HudLogLine line;
    DescribeSettingsChanges(line, LiveSettings.replaced, HudSettings);
    WriteLogLine(line);
    for (uint32_t gate = 1; gate < kPatchGateCount; ++gate) {
        if ((LiveSettings.lastReload.patchKeyChanges & PatchKeyBit(static_cast<PatchGate>(gate))) == 0) continue;
        LogPatchKeyChange(PatchGateKey(static_cast<PatchGate>(gate)), LiveSettings.patchKeysInFile.byGate[gate]);
    }
}

// The completed record in HudSettings' place, with the patch keys' start values kept.
void ReplaceLiveRecord() {
    HudSettingsRecord& next = LiveSettings.reload;
    const PatchKeyValues inFile = PatchKeysOf(next);
    LiveSettings.lastReload.patchKeyChanges = 0;
    for (const SettingKey& key : kSettingKeys) {
        if (key.gate == PatchGate::None) continue;
        const uint32_t gate = static_cast<uint32_t>(key.gate);
        if (inFile.byGate[gate] != LiveSettings.patchKeysInFile.byGate[gate])
            LiveSettings.lastReload.patchKeyChanges |= PatchKeyBit(key.gate);
        // The start value stays: the patch it chose was made, or not, at attach.
        std::memcpy(reinterpret_cast<char*>(&next) + key.offset, reinterpret_cast<const char*>(&HudSettings) + key.offset,
                    sizeof(int32_t));
    }
    LiveSettings.patchKeysInFile = inFile;
    uint32_t changed = 0;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i)
        changed += SameSettingValue(kSettingKeys[i], next, HudSettings) ? 0 : 1;
    LiveSettings.lastReload.changedValues = changed;
    ++LiveSettings.lastReload.completed;
    // The log line that names the changes is written in a later frame's step, always
    // before the next reading starts.
    LiveSettings.replaced = HudSettings;
    HudSettings = next;
    LiveSettings.follow.reading = 0;
    // The log's lines, the findings and the notice follow in the next frames' steps.
    if (!SettingsFindingsWanted()) {
        ClearNotice();  // Notices=0 now: a notice still up from before goes
        return;
    }
    LiveSettings.follow.reloadToLog = HudLogOpen() ? 1 : 0;
    BeginSettingsFindings();
    LiveSettings.follow.findings = 1;
}

}  // namespace

void LoadHudSettingsAtStart() {
    // The identity before the reads: an edit made while they run is seen at the next look.
    LiveSettings.follow.seen = ReadSettingsFileIdentity();
    LiveSettings.follow.looked = 1;
    LiveSettings.follow.lookTick = SettingsClocks.look();
    LiveSettings.follow.attachClock = SettingsClocks.read();
    LiveSettings.follow.retry = LoadHudSettings(NoteAttachRead) ? 0 : 1;
    LiveSettings.patchKeysInFile = PatchKeysOf(HudSettings);
}

void LogSettingsFileAtStart() {
    if (TooLargeToFollow(LiveSettings.follow.seen)) LogTooLarge(LiveSettings.follow.seen, "holds");
    if (LiveSettings.follow.retry == 0) return;
    // "[Icon] HideGameHand, [Weapon] Enabled and [Weapon] HideSwapper": the gate keys.
    HudLogLine line;
    LogBegin(line, "settings: another program holds the settings file: every key has its default, ");
    for (uint32_t gate = 1; gate < kPatchGateCount; ++gate) {
        const SettingKey& key = PatchGateKey(static_cast<PatchGate>(gate));
        if (gate > 1) LogText(line, gate + 1 < kPatchGateCount ? ", " : " and ");
        LogText(line, "[");
        LogText(line, key.section);
        LogText(line, "] ");
        LogText(line, key.key);
    }
    LogText(line, " until the next start; the file is read once it can be opened");
    WriteLogLine(line);
}

SettingsFileChange FollowSettingsFile() {
    const uint32_t now = SettingsClocks.look();
    const bool look = LiveSettings.follow.looked == 0 || now - LiveSettings.follow.lookTick >= kSettingsCheckInterval;
    if (!look && LiveSettings.follow.reading == 0 && LiveSettings.follow.findings == 0) return SettingsFileChange::None;
    // The look is part of the frame's reading time.
    const double start = SettingsClocks.read();
    if (look) {
        LiveSettings.follow.looked = 1;
        LiveSettings.follow.lookTick = now;
        const SettingsFileIdentity identity = ReadSettingsFileIdentity();
        const bool changed = !SameSettingsFileIdentity(identity, LiveSettings.follow.seen);
        LiveSettings.follow.seen = identity;
        if (changed && TooLargeToFollow(identity)) {
            LiveSettings.follow.reading = 0;
            LiveSettings.follow.findings = 0;
            LiveSettings.follow.retry = 0;
            LiveSettings.follow.findingsAgain = 0;
            if (LiveSettings.follow.tooLargeLogged == 0) LogTooLarge(identity, "now holds");
            return SettingsFileChange::None;
        }
        if (changed && LiveSettings.follow.startOnly != 0) {
            if (identity.sizeLow == LiveSettings.follow.startOnlySize) return SettingsFileChange::None;
            ForeseeNewSize(identity.sizeLow);
        }
        if (changed && HudSettings.Plugin.LiveReload == 0) return SettingsFileChange::WeaponSections;
        if (changed || LiveSettings.follow.retry != 0) {
            LiveSettings.follow.retry = 0;
            LiveSettings.follow.findingsAgain = 0;
            StartReading(identity);  // also over a reading under way: it starts over
        } else if (LiveSettings.follow.findingsAgain != 0 && LiveSettings.follow.reading == 0) {
            LiveSettings.follow.findingsAgain = 0;
            BeginSettingsFindings();
            LiveSettings.follow.findings = 1;
        }
    }
    if (LiveSettings.follow.reading == 0) {
        // Findings whose step cannot fit a frame are left unchecked (hud_check checks them).
        if (LiveSettings.follow.findings != 0 && !ReadWithinBudget(start, FindingsStep, LiveSettings.follow.findingSteps))
            LiveSettings.follow.findings = 0;
        return SettingsFileChange::None;
    }
    if (!ReadWithinBudget(start, ReadStep, LiveSettings.follow.readSteps)) {
        StopFollowingSlowFile();
        return SettingsFileChange::None;
    }
    if (LiveSettings.follow.reading == 0 || LiveSettings.follow.nextStep <= kSettingKeyCount) return SettingsFileChange::None;
    ReplaceLiveRecord();
    return SettingsFileChange::Reloaded;
}
