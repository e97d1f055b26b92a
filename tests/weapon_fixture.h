// The fixture of the weapon box's in-process tests: the simulated host reset, and the
// plug-in's records in this test program put back as they are at load, one assignment a
// record, so that each test drives the routines from a fresh state without loading a DLL.
#pragma once

#include "settings/hud_settings.h"
#include "core/hud_core.h"
#include "core/hud_notice.h"
#include "tests/host_test.h"
#include "weapon/box_triggers.h"
#include "weapon/frame_markers.h"
#include "weapon/pending_text.h"
#include "core/texture_cache.h"
#include "weapon/weapon_names.h"
#include "settings/live_settings.h"
#include "settings/settings_findings.h"

class WeaponStateTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        HudSettings = kHudSettingsInitial;
        HudFrame = {};
        TextureCache = {};
        MissingTexturesLogged = {};
        PendingTexts = {};
        WeaponFont = {};
        BoxFrame = {};
        WeaponNames = {};
        LiveSettings = {};
        FindingsTally = {};
        FindingsRun = {};
        FindingsMemory = {};
        HudNotice = {};
        NoticeClock = {[] { return Clock(); }};
        Clock() = 1000;
        // A reading of the whole file takes no time by this reading clock: it completes in
        // one frame.
        SettingsClocks = {[] { return Clock(); }, [] { return 0.0; }};
    }
    // The settings file is looked at again once the clock has moved past the interval.
    static uint32_t& Clock() {
        static uint32_t ticks = 0;
        return ticks;
    }
    static void PassCheckInterval() { Clock() += kSettingsCheckInterval; }
};
