// What a missing settings file gives: the initial record with the context icons' defaults,
// written out here as the players' documentation gives them.
#pragma once

#include <cstring>

#include "settings/hud_settings.h"

inline HudSettingsRecord DefaultSettings() {
    static const char* const contextDefaults[kContextStateCount] = {
        "", "mandrop", "manuse", "manuse", "", "manuse", "manuse", "", "manuse", "", "manpickup", "manuse", "", "manuse",
    };
    HudSettingsRecord r = kHudSettingsInitial;
    for (int n = 0; n < kContextStateCount; ++n) std::strcpy(r.Context.*kContextStateFields[n], contextDefaults[n]);
    return r;
}
