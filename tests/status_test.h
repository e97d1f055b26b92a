// The fixture of the status HUD tests: a fresh plug-in with a player, frames entered
// through the host's frame slot alone, so that the log holds only what the frame hook did.
#pragma once

#include <string>

#include "settings/setting_number.h"
#include "tests/host_test.h"

class StatusTest : public HostTest {
public:
    // One frame: the host calls whatever stands in its frame slot.
    static void Frame() { sim::CallHudSlot(sim::map::kSlotHudDraw); }

protected:
    sim::Player player;

    // Loads the plug-in with `ini` and gives the host a player (health 100 of 100). The
    // weapon box is switched off (unless `ini` says otherwise first), so that its
    // per-frame chance at the end of each frame adds nothing to the log.
    void Start(const char* ini = "") {
        Load((std::string(ini) + "\n[Weapon]\nEnabled=0\n").c_str());
        player = sim::NewPlayer();
    }
    // Sets up the host so that only the stance icon draws: the host's own health bar
    // routine runs instead of the plug-in's, and the second meter has no size.
    static void OnlyTheIconDraws() {
        sim::HealthRect() = {0.01f, 0.1f};
        sim::MeterRect() = {0.0f, 0.0f};
    }
};

// The value a number of the settings file takes in a float field once the plug-in has
// read it (the parser's fraction digits carry the error of the float nearest 0.1).
inline float SettingValue(const char* text) { return static_cast<float>(ParseSettingNumber(text)); }

// Calls of one host function in the log since `from` (an index into sim::Calls()).
inline size_t CountSince(size_t from, sim::Fn fn) {
    size_t n = 0;
    for (size_t i = from; i < sim::Calls().size(); ++i) n += sim::Calls()[i].fn == fn;
    return n;
}
