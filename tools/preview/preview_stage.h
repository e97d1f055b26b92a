// The preview's stage: the simulated host with a scenario's game state, a fresh copy of
// the plug-in loaded into it, a number of frames played, and the host calls of the last
// frame kept for drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "settings/hud_settings.h"
#include "tools/preview/preview_scenario.h"

struct StagedFrame {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<sim::Call> calls;                 // every host call of the last frame, in order
    std::map<uint32_t, std::string> textureNames;  // texture pointer of a sprite: its name
    sim::Rect radar{}, weaponRect{};
    float weaponArea = 0;  // the area key as the plug-in reads it from the settings file; 0: none
    std::string log;       // the load log the plug-in wrote while the frame was played
    // The keys that chose what a piece shows, where a key did: "[Context] State10" or
    // "[Icon] RunPose" for the stance icon's texture, "[Icons] PISTOL" for the weapon
    // icon's, "[Names] PISTOL" for the name on the plate; empty: none did.
    std::string stanceKey, weaponIconKey, weaponNameKey;
};

// Text width in screen-width fractions for the host's measuring function, given the
// screen size of that moment.
using TextMeasure = std::function<float(const std::string& text, float scale, int32_t font, int width, int height)>;

// Deletes the plug-in copies of preview runs whose processes have ended, and the preview's
// temporary folder when nothing else is left in it.
void RemoveEndedPreviewRuns();

// Puts the scenario into the (reset) simulated host at the given screen size.
void StageScenario(const PreviewScenario& scenario, int width, int height);

// The row of the settings table whose ratio keeps the weapon box to a centred area; the
// preview draws that area's edges and names the key on the box's label.
const SettingKey& WeaponAreaKey();

// Resets the host, stages the scenario, loads a copy of the plug-in at `pluginPath` with
// `iniText` beside it as its settings file (no file when `hasIni` is false), plays the
// scenario's frames and keeps the last one. Without a plug-in path the host runs alone.
StagedFrame PlayScenario(const PreviewScenario& scenario, int width, int height, const std::string& pluginPath,
                         bool hasIni, const std::string& iniText, const TextMeasure& measure);

// Copies the host's calls and the names of the textures they draw (read now, before the
// host is reset).
void KeepCalls(StagedFrame& frame);
