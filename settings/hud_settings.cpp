#include "settings/hud_settings.h"

#include <cstring>

constexpr HudSettingsRecord kHudSettingsInitial = {
    /* Icon */ {1, 0.012f, 0.69f, 0.24f, 1, 1, "mansneak", "mansneak", "manrun", 1.0f},
    /* Bars */
    {-1.0f, -1.0f, 0.056f, 0.0085f, 0.01f, 0.01f, {64, 200, 64, 0}, {224, 192, 48, 0}, {224, 48, 48, 0},
     {48, 128, 255, 0}, 0, 0.5f, 0.25f, 1.0f},
    /* Weapon */
    {0, "font2", 1, 0.24f, 0.09f, 1.25f, 0.85f, -1.0f, 0.24f, 0.048f, 0.005f, 0.13f, 0.048f, 0.005f,
     0.88f, 1.0f, 0.0258f, 1.35f, 1, 1, 1, 1, 1.0f, 0.0f},
    /* Context: every entry starts empty; the loader gives absent keys their defaults. */
    {},
    /* Plugin */ {1, 1, 1},
};

HudSettingsRecord HudSettings = kHudSettingsInitial;

#define HUD_FIELD(field) static_cast<uint32_t>(offsetof(HudSettingsRecord, field))
#define FLOAT_KEY(section, key, description) \
    {#section, #key, SettingKind::Float, HUD_FIELD(section.key), 0, 0, nullptr, description, SettingRange::Any}
#define RANGED_KEY(section, key, range, description) \
    {#section, #key, SettingKind::Float, HUD_FIELD(section.key), 0, 0, nullptr, description, SettingRange::range}
#define INTEGER_KEY(section, key, missing, description)                                              \
    {#section, #key, SettingKind::Integer, HUD_FIELD(section.key), 0, missing, nullptr, description, \
     SettingRange::Any}
#define TEXT_KEY(section, key, missing, description)                                            \
    {#section, #key, SettingKind::Text, HUD_FIELD(section.key), sizeof(HudSettings.section.key), \
     0, missing, description, SettingRange::Any}
#define COLOUR_KEY(section, key, description) \
    {#section, #key, SettingKind::Colour, HUD_FIELD(section.key), 0, 0, nullptr, description, SettingRange::Any}
#define RATIO_KEY(section, key, description) \
    {#section, #key, SettingKind::Ratio, HUD_FIELD(section.key), 0, 0, nullptr, description, SettingRange::Any}
#define CONTEXT_KEY(n, missing)                                                              \
    {"Context", "State" #n, SettingKind::Text, HUD_FIELD(ContextIcons[n]), kTextureNameCapacity, \
     0, missing, "stance icon texture while the host's context state is " #n "; empty: the pose decides", \
     SettingRange::Any}

const SettingKey kSettingKeys[] = {
    INTEGER_KEY(Icon, Enabled, 1, "stance icon beside the radar: 1 on, 0 off"),
    FLOAT_KEY(Icon, Gap, "gap between the radar's right edge and the stance icon, fraction of screen width"),
    FLOAT_KEY(Icon, Y, "top of the stance icon, fraction of screen height"),
    FLOAT_KEY(Icon, Height, "height of the stance icon, fraction of screen height (its width is half of it)"),
    INTEGER_KEY(Icon, HideGameHand, 1, "hide the game's own hand icon: 1 yes, 0 no; a change takes effect at the next start of the game"),
    FLOAT_KEY(Bars, X, "left edge of the meter bars, fraction of screen width; negative: the radar's left edge"),
    FLOAT_KEY(Bars, Y, "top of the meter bars, fraction of screen height; negative: below the radar"),
    FLOAT_KEY(Bars, Width, "width of each meter bar, fraction of screen height (aspect-corrected)"),
    FLOAT_KEY(Bars, Height, "height of each meter bar, fraction of screen height"),
    FLOAT_KEY(Bars, Gap, "gap between the two bars, same unit as Width"),
    FLOAT_KEY(Bars, BelowRadar, "distance of the bars under the radar when Y is negative, fraction of screen height"),
    COLOUR_KEY(Bars, HealthHighColour, "health bar colour above HealthMid: red,green,blue, each 0-255; empty: the palette's (classic 64,200,64)"),
    COLOUR_KEY(Bars, HealthMidColour, "health bar colour above HealthLow up to HealthMid; empty: the palette's (classic 224,192,48)"),
    COLOUR_KEY(Bars, HealthLowColour, "health bar colour at HealthLow or less; empty: the palette's (classic 224,48,48)"),
    COLOUR_KEY(Bars, SecondColour, "colour of the second meter bar; empty: the palette's (classic 48,128,255)"),
    INTEGER_KEY(Bars, Palette, 0, "bar colours not set above: 0 classic (green, yellow, red; blue), 1 colour-blind safe (sky blue, yellow, vermillion; purple)"),
    RANGED_KEY(Bars, HealthMid, UnitOrInitial, "health fraction (0 to 1) above which the bar has the high colour"),
    RANGED_KEY(Bars, HealthLow, UnitOrInitial, "health fraction (0 to 1, at most HealthMid) above which the bar has the mid colour"),
    RANGED_KEY(Bars, Opacity, UnitClamped, "opacity of the bars' shadow, track and fill, 0 (invisible) to 1"),
    INTEGER_KEY(Icon, InsaneAtRadar, 1, "let the stance icon move onto the radar in the insane state: 1 yes, 0 no"),
    INTEGER_KEY(Weapon, TextStyle, 0, "game text style number for the weapon name and ammunition"),
    TEXT_KEY(Weapon, Font, "font2", "game font texture for the weapon texts (15 characters at most); empty: the game's font 1"),
    INTEGER_KEY(Weapon, Enabled, 1, "weapon box: 1 on, 0 off (the game's own weapon sprite is shown); a change takes effect at the next start of the game"),
    FLOAT_KEY(Weapon, BoxWidth, "width of the box, fraction of screen height (aspect-corrected)"),
    FLOAT_KEY(Weapon, BoxHeight, "height of the box, fraction of screen height"),
    FLOAT_KEY(Weapon, IconHeight, "weapon icon height, multiple of BoxHeight"),
    FLOAT_KEY(Weapon, WideIconHeight, "height of a wide icon (slot WideClass), multiple of BoxHeight"),
    FLOAT_KEY(Weapon, RightMargin, "distance of the box's right edge from the screen's right edge, fraction of screen width (with Area, from the area's edge, fraction of its width); negative: same as the radar's left margin"),
    FLOAT_KEY(Weapon, NameWidth, "name plate width, fraction of screen height (aspect-corrected)"),
    FLOAT_KEY(Weapon, NameHeight, "name plate height, fraction of screen height"),
    FLOAT_KEY(Weapon, NameGap, "gap between name plate and box, fraction of screen height"),
    FLOAT_KEY(Weapon, AmmoWidth, "ammunition plate width, fraction of screen height (aspect-corrected)"),
    FLOAT_KEY(Weapon, AmmoHeight, "ammunition plate height, fraction of screen height"),
    FLOAT_KEY(Weapon, AmmoGap, "gap between box and ammunition plate, fraction of screen height"),
    FLOAT_KEY(Weapon, NameTextScale, "text scale of the weapon name (shrunk further to fit its plate)"),
    FLOAT_KEY(Weapon, AmmoTextScale, "text scale of the ammunition counts"),
    FLOAT_KEY(Weapon, TextCentre, "upward offset of both texts per unit of text scale, fraction of screen height"),
    FLOAT_KEY(Weapon, ZarnIconScale, "further icon height factor when IconStyle is 0"),
    INTEGER_KEY(Weapon, UpperCaseNames, 1, "upper-case weapon names taken from the game's texts: 1 yes, 0 no"),
    INTEGER_KEY(Weapon, HideSwapper, 1, "hide the game's weapon swapper: 1 yes, 0 no; a change takes effect at the next start of the game"),
    INTEGER_KEY(Weapon, IconStyle, 1, "1: square weapon icons; 0: icons keep the shape of the game's weapon sprite"),
    INTEGER_KEY(Weapon, WideClass, 1, "inventory slot whose icons are drawn twice as wide; 0: none"),
    RANGED_KEY(Weapon, Opacity, UnitClamped, "opacity of the weapon box, its plates, icon and texts, 0 (invisible) to 1"),
    RATIO_KEY(Weapon, Area, "keep the weapon box within a centred area of this aspect ratio on wider screens: W:H (16:9) or a decimal (1.7778), RightMargin then counting in the area's width; 0: the whole screen"),
    TEXT_KEY(Icon, IdlePose, "mansneak", "stance icon texture while standing still (23 characters at most)"),
    TEXT_KEY(Icon, WalkPose, "mansneak", "stance icon texture while walking"),
    TEXT_KEY(Icon, RunPose, "manrun", "stance icon texture while running"),
    RANGED_KEY(Icon, Opacity, UnitClamped, "opacity of the stance icon, 0 (invisible) to 1"),
    CONTEXT_KEY(0, ""),
    CONTEXT_KEY(1, "mandrop"),
    CONTEXT_KEY(2, "manuse"),
    CONTEXT_KEY(3, "manuse"),
    CONTEXT_KEY(4, ""),
    CONTEXT_KEY(5, "manuse"),
    CONTEXT_KEY(6, "manuse"),
    CONTEXT_KEY(7, ""),
    CONTEXT_KEY(8, "manuse"),
    CONTEXT_KEY(9, ""),
    CONTEXT_KEY(10, "manpickup"),
    CONTEXT_KEY(11, "manuse"),
    CONTEXT_KEY(12, ""),
    CONTEXT_KEY(13, "manuse"),
    INTEGER_KEY(Plugin, Log, 1, "write the load log beside the plug-in (its name with .log) at every start: 1 yes, 0 no"),
    INTEGER_KEY(Plugin, Notices, 1,
                "a line at the top left for 4 seconds after each save (changes read, or the first warning), and at start when something is wrong: 1 on, 0 off"),
    INTEGER_KEY(Plugin, LiveReload, 1,
                "read the whole file again within a second of each save while the game runs: 1 yes, 0 no (read once at start)"),
};

const uint32_t kSettingKeyCount = sizeof(kSettingKeys) / sizeof(kSettingKeys[0]);
static_assert(sizeof(kSettingKeys) / sizeof(kSettingKeys[0]) == 65, "every key of the settings file");
const uint32_t kPluginLogKeyIndex = 62;

float SettingFloatInRange(const SettingKey& key, float parsed) {
    switch (key.range) {
        case SettingRange::Any: break;
        case SettingRange::UnitOrInitial:
            if (!(parsed >= 0.0f && parsed <= 1.0f)) {
                float initial;
                std::memcpy(&initial, reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset, sizeof(initial));
                return initial;
            }
            break;
        case SettingRange::UnitClamped:
            if (parsed < 0.0f) return 0.0f;
            if (parsed > 1.0f) return 1.0f;
            break;
    }
    return parsed;
}
