// A preview scenario: the game state that the preview stages in the simulated host before
// it lets the plug-in draw. Written as an INI-style text; a few come built in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The largest screen of a scenario: the 21:9 view of a screen this high still fits.
constexpr int kLargestScreenWidth = 8192;
constexpr int kLargestScreenHeight = 3456;
// The largest extra size a run renders (8K UHD), and the smallest of either.
constexpr int kLargestExtraWidth = 7680;
constexpr int kLargestExtraHeight = 4320;
constexpr int kSmallestScreenSide = 16;

// Reads "1280x720" or "1280X720": two whole decimal numbers, nothing before, between or
// after them. False when the text is no such size or either side lies outside
// kSmallestScreenSide up to the largest given; `error` then says why and names the limits.
bool ParseScreenSize(const std::string& text, int largestWidth, int largestHeight, int& width, int& height,
                     std::string& error);

// Why a scenario name cannot start the names of the PNG files written into the output
// folder ("NAME-16x9.png"), or empty when it can: it must name a file there and nothing
// else, so it holds no path separator, no drive, no "..", no character Windows forbids in
// file names (control characters, < > : " / \ | ? *), and is no reserved device name
// (CON, NUL, COM1, ... before the first '.').
std::string ScenarioNameProblem(const std::string& name);

struct PreviewScenario {
    std::string name = "scenario";
    int frames = 3;                // frames played; the last one is drawn
    int screenWidth = 1280;        // the screen the scenario is written for; the aspect
    int screenHeight = 720;        // ratios of a run keep its height
    // [Host]
    float radarRect[4] = {0.03f, 0.7f, 0.22f, 0.25f};
    float weaponRect[4] = {0.82f, 0.84f, 0.12f, 0.1f};
    float healthRect[2] = {0.1f, 0.01f};
    float meterRect[2] = {0.1f, 0.01f};
    int hudActive = 1;
    bool weaponHudReachesSpriteCall = true;
    uint32_t frameTime = 16;
    int32_t currentSlot = 1;
    int32_t insaneCount = 0;  // above 0: the insane state, which puts the stance icon on the radar
    std::map<int32_t, std::string> slotIcons;  // slot 1..4: texture name of the game's slot icon
    std::map<int32_t, std::string> typeNames;  // weapon type code: the game's type name
    std::map<std::string, std::string> texts;  // text key: the game's text
    std::vector<std::string> missingTextures;  // names the game's dictionaries do not hold
    // [Player]
    bool player = true;
    float health = 100.0f;
    int32_t maxHealth = 100;
    float secondMeter = 0.5f;
    int32_t moveMode = 0;  // 3: running
    bool walking = false;
    int32_t contextState = 0;
    uint32_t statusFlags = 0;
    int32_t tintSelect = 0;
    // [Weapon]: the weapon in one inventory slot
    bool weapon = true;
    int32_t weaponSlot = 1;
    int32_t weaponType = 1;
    std::string internalName = "PISTOL";
    int32_t ammoBefore = 12;
    int32_t ammoAfter = 48;
    int32_t ammoKind = 3;  // 3: the kind whose counts the box shows
    // [Notice]: what the plug-in's notice reports, staged so that the frame drawn shows it.
    // A save after the frames: "Section.Key=value" edits, separated by spaces, each put
    // first in its section of the settings file (empty: no save).
    std::vector<std::string> saveEdits;
    // A place of the game another plug-in changed before the load: "hand" or "swapper" (a
    // HUD table slot held), "weaponroutine" (the weapon routine's colour push); empty: none.
    std::string startProblem;
};

// The settings text with one save's edits: each "Section.Key=value" put right after the
// first "[Section]" line (matched without regard to case), where the profile service
// reads it first, or in a new section at the end.
std::string SettingsWithEdits(const std::string& settings, const std::vector<std::string>& edits);

struct ScenarioParse {
    bool ok = false;
    std::string error;  // "line 4: unknown key Heath in [Player]"
    PreviewScenario scenario;
};

// Reads a scenario text. Every key is optional; an unknown section or key, or a value
// that is not a number where one is needed, is an error (so that a typo is not silent).
ScenarioParse ParseScenario(const std::string& text);

// Every section and key a scenario may hold, in lower case as they are compared:
// {"player", "health"}, ...; the sections whose keys are free ("sloticons", "typenames",
// "texts") with an empty key.
std::vector<std::pair<std::string, std::string>> ScenarioKeys();

// The built-in scenarios by name: armed, unarmed, lowhealth, context, radar, notice.
std::vector<std::string> BuiltInScenarioNames();
// The text of a built-in scenario, empty for an unknown name.
std::string BuiltInScenarioText(const std::string& name);
