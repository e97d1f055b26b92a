// The fixture of the weapon box's in-process tests: the simulated host reset, and the
// plug-in's weapon statics of this test program put back as they are at load, so that
// each test drives the routines from a fresh state without loading a DLL.
#pragma once

#include <cstring>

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

class WeaponStateTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        HudSettings = kHudSettingsInitial;
        FrameCounter = 0;
        TextureCache = {};
        PendingNameText = {};
        PendingAmmoText = {};
        PendingTextAlpha = 0;
        PendingTextFlags = 0;
        WeaponFontNumber = kFontNumberUnresolved;
        std::memset(FontVariantCache, 0, sizeof(FontVariantCache));
        BoxFallbackFrame = 0;
        BoxHostFrame = 0;
        BoxWeaponType = 0;
        InFallbackDraw = 0;
        BoxDrawnDuringHostHud = 0;
        WeaponTypeText[0] = WeaponKeyText[0] = VrelKeyValue[0] = '\0';
        NamesCacheKey[0] = NamesCacheValue[0] = IconsCacheKey[0] = IconsCacheValue[0] = '\0';
        NamesCacheHit = 0;
        VrelKeyCacheKey[0] = '\0';
        SettingsFollow = {};
        HudNotice = {};
        NoticeClock = [] { return Clock(); };
        Clock() = 1000;
        SettingsLookClock = [] { return Clock(); };
        // A reading of the whole file takes no time by this clock: it completes in one frame.
        SettingsReadClock = [] { return 0.0; };
    }
    // The settings file is looked at again once the clock has moved past the interval.
    static uint32_t& Clock() {
        static uint32_t ticks = 0;
        return ticks;
    }
    static void PassCheckInterval() { Clock() += kSettingsCheckInterval; }
};
