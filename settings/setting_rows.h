// The settings file's keys, one row each: the table every other piece of the settings
// derives from. A row gives, in this order:
//   section, key   the section and key name, and the field HudSettingsRecord.section.key;
//   kind           Float, Integer, Colour, Ratio (a width-to-height ratio, W:H or a
//                  decimal), Texture (a texture name, 23 characters at most) or FontName (15);
//   default        the initial value: for a missing or empty key, and for the shipped file
//                  (a colour as (red, green, blue); the shipped file leaves colours empty so
//                  that they follow the palette);
//   rule           what the value must be, beyond its kind (KeyRule in hud_settings.h);
//   unit           what a number counts: ScreenHeight, ScreenWidth, or Other (a multiple
//                  of another size, a text scale, a switch), for the checks' messages;
//   pieces         what it places or colours, for the preview's callouts (SettingPiece);
//   gate           the patches it turns off when 0, which then count from the next start;
//   comment        what it does and its unit, for the shipped file, the README and the checker.
// The rows run in the order the loader reads them, which is also the order of the load
// log's findings; within a section it is the order of the shipped file and the record.
//
// Everything derived from the rows is constant data, or built by a constexpr function: the
// plug-in runs no start-up code, so no initialiser of its would ever run.
#pragma once

// HUD_ROW_(HUD_ARG_, section, key, kind, default, rule, unit, pieces, gate, comment) for each row;
// HUD_ARG_ is handed through to each, unchanged.
#define HUD_SETTING_ROWS(HUD_ROW_, HUD_ARG_) \
    HUD_ROW_(HUD_ARG_, Icon, Enabled, Integer, 1, Switch, Other, 0, None, \
        "stance icon beside the radar: 1 on, 0 off") \
    HUD_ROW_(HUD_ARG_, Icon, Gap, Float, 0.012f, Any, Other, SettingPiece::StanceIcon, None, \
        "gap between the radar's right edge and the stance icon, fraction of screen width") \
    HUD_ROW_(HUD_ARG_, Icon, Y, Float, 0.69f, Position, ScreenHeight, SettingPiece::StanceIcon, None, \
        "top of the stance icon, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Icon, Height, Float, 0.24f, Positive, ScreenHeight, SettingPiece::StanceIcon, None, \
        "height of the stance icon, fraction of screen height (its width is half of it)") \
    HUD_ROW_(HUD_ARG_, Icon, HideGameHand, Integer, 1, Switch, Other, SettingPiece::GameHand, HideGameHand, \
        "hide the game's own hand icon: 1 yes, 0 no; a change takes effect at the next start of the game") \
    HUD_ROW_(HUD_ARG_, Bars, X, Float, -1.0f, PositionOrNegative, ScreenWidth, SettingPiece::HealthBar | SettingPiece::SecondMeter, None, \
        "left edge of the meter bars, fraction of screen width; negative: the radar's left edge") \
    HUD_ROW_(HUD_ARG_, Bars, Y, Float, -1.0f, PositionOrNegative, ScreenHeight, SettingPiece::HealthBar | SettingPiece::SecondMeter, None, \
        "top of the meter bars, fraction of screen height; negative: below the radar") \
    HUD_ROW_(HUD_ARG_, Bars, Width, Float, 0.056f, Positive, ScreenHeight, SettingPiece::HealthBar | SettingPiece::SecondMeter, None, \
        "width of each meter bar, fraction of screen height (aspect-corrected)") \
    HUD_ROW_(HUD_ARG_, Bars, Height, Float, 0.0085f, Positive, ScreenHeight, SettingPiece::HealthBar | SettingPiece::SecondMeter, None, \
        "height of each meter bar, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Bars, Gap, Float, 0.01f, Any, Other, SettingPiece::SecondMeter, None, \
        "gap between the two bars, same unit as Width") \
    HUD_ROW_(HUD_ARG_, Bars, BelowRadar, Float, 0.01f, Any, Other, SettingPiece::HealthBar, None, \
        "distance of the bars under the radar when Y is negative, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Bars, HealthHighColour, Colour, (64, 200, 64), Any, Other, SettingPiece::HealthColours, None, \
        "health bar colour above HealthMid: red,green,blue, each 0-255; empty: the palette's (classic 64,200,64)") \
    HUD_ROW_(HUD_ARG_, Bars, HealthMidColour, Colour, (224, 192, 48), Any, Other, SettingPiece::HealthColours, None, \
        "health bar colour above HealthLow up to HealthMid; empty: the palette's (classic 224,192,48)") \
    HUD_ROW_(HUD_ARG_, Bars, HealthLowColour, Colour, (224, 48, 48), Any, Other, SettingPiece::HealthColours, None, \
        "health bar colour at HealthLow or less; empty: the palette's (classic 224,48,48)") \
    HUD_ROW_(HUD_ARG_, Bars, SecondColour, Colour, (48, 128, 255), Any, Other, SettingPiece::SecondColours, None, \
        "colour of the second meter bar; empty: the palette's (classic 48,128,255)") \
    HUD_ROW_(HUD_ARG_, Bars, Palette, Integer, 0, Palette, Other, SettingPiece::HealthColours | SettingPiece::SecondColours, None, \
        "bar colours not set above: 0 classic (green, yellow, red; blue), 1 colour-blind safe (sky blue, yellow, vermillion; purple)") \
    HUD_ROW_(HUD_ARG_, Bars, HealthMid, Float, 0.5f, Threshold, Other, 0, None, \
        "health fraction (0 to 1) above which the bar has the high colour") \
    HUD_ROW_(HUD_ARG_, Bars, HealthLow, Float, 0.25f, Threshold, Other, 0, None, \
        "health fraction (0 to 1, at most HealthMid) above which the bar has the mid colour") \
    HUD_ROW_(HUD_ARG_, Bars, Opacity, Float, 1.0f, UnitClamped, Other, 0, None, \
        "opacity of the bars' shadow, track and fill, 0 (invisible) to 1") \
    HUD_ROW_(HUD_ARG_, Bars, Scale, Float, 1.0f, Scale, Other, SettingPiece::HealthBar | SettingPiece::SecondMeter, None, \
        "size of the meter bars: their Width, Height and Gap, 1.2 for 20% bigger; 0 or below counts as 1") \
    HUD_ROW_(HUD_ARG_, Icon, InsaneAtRadar, Integer, 1, Switch, Other, 0, None, \
        "let the stance icon move onto the radar in the insane state: 1 yes, 0 no") \
    HUD_ROW_(HUD_ARG_, Weapon, TextStyle, Integer, 0, Any, Other, 0, None, \
        "game text style number for the weapon name and ammunition") \
    HUD_ROW_(HUD_ARG_, Weapon, Font, FontName, "font2", Any, Other, 0, None, \
        "game font texture for the weapon texts (15 characters at most); empty: the game's font 1") \
    HUD_ROW_(HUD_ARG_, Weapon, Enabled, Integer, 1, Switch, Other, SettingPiece::GameWeaponSprite, WeaponEnabled, \
        "weapon box: 1 on, 0 off (the game's own weapon sprite is shown); a change takes effect at the next start of the game") \
    HUD_ROW_(HUD_ARG_, Weapon, BoxWidth, Float, 0.24f, Positive, ScreenHeight, SettingPiece::WeaponBox, None, \
        "width of the box, fraction of screen height (aspect-corrected)") \
    HUD_ROW_(HUD_ARG_, Weapon, BoxHeight, Float, 0.09f, Positive, ScreenHeight, SettingPiece::WeaponBox, None, \
        "height of the box, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Weapon, IconHeight, Float, 1.25f, Positive, Other, SettingPiece::WeaponIcon, None, \
        "weapon icon height, multiple of BoxHeight") \
    HUD_ROW_(HUD_ARG_, Weapon, WideIconHeight, Float, 0.85f, Positive, Other, SettingPiece::WeaponIcon, None, \
        "height of a wide icon (slot WideClass), multiple of BoxHeight") \
    HUD_ROW_(HUD_ARG_, Weapon, RightMargin, Float, -1.0f, PositionOrNegative, ScreenWidth, SettingPiece::WeaponBox, None, \
        "distance of the box's right edge from the screen's right edge, fraction of screen width (with Area, from the area's edge, fraction of its width); negative: same as the radar's left margin") \
    HUD_ROW_(HUD_ARG_, Weapon, NameWidth, Float, 0.24f, Positive, ScreenHeight, SettingPiece::NamePlate, None, \
        "name plate width, fraction of screen height (aspect-corrected)") \
    HUD_ROW_(HUD_ARG_, Weapon, NameHeight, Float, 0.048f, Positive, ScreenHeight, SettingPiece::NamePlate, None, \
        "name plate height, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Weapon, NameGap, Float, 0.005f, Any, Other, SettingPiece::NamePlate, None, \
        "gap between name plate and box, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Weapon, AmmoWidth, Float, 0.13f, Positive, ScreenHeight, SettingPiece::AmmoPlate, None, \
        "ammunition plate width, fraction of screen height (aspect-corrected)") \
    HUD_ROW_(HUD_ARG_, Weapon, AmmoHeight, Float, 0.048f, Positive, ScreenHeight, SettingPiece::AmmoPlate, None, \
        "ammunition plate height, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Weapon, AmmoGap, Float, 0.005f, Any, Other, SettingPiece::AmmoPlate, None, \
        "gap between box and ammunition plate, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Weapon, NameTextScale, Float, 0.88f, Positive, Other, SettingPiece::NamePlate, None, \
        "text scale of the weapon name (shrunk further to fit its plate)") \
    HUD_ROW_(HUD_ARG_, Weapon, AmmoTextScale, Float, 1.0f, Positive, Other, SettingPiece::AmmoPlate, None, \
        "text scale of the ammunition counts") \
    HUD_ROW_(HUD_ARG_, Weapon, TextCentre, Float, 0.0258f, Any, Other, 0, None, \
        "upward offset of both texts per unit of text scale, fraction of screen height") \
    HUD_ROW_(HUD_ARG_, Weapon, ZarnIconScale, Float, 1.35f, Positive, Other, 0, None, \
        "further icon height factor when IconStyle is 0") \
    HUD_ROW_(HUD_ARG_, Weapon, UpperCaseNames, Integer, 1, Switch, Other, 0, None, \
        "upper-case weapon names taken from the game's texts: 1 yes, 0 no") \
    HUD_ROW_(HUD_ARG_, Weapon, HideSwapper, Integer, 1, Switch, Other, SettingPiece::GameSwapper, HideSwapper, \
        "hide the game's weapon swapper: 1 yes, 0 no; a change takes effect at the next start of the game") \
    HUD_ROW_(HUD_ARG_, Weapon, IconStyle, Integer, 1, Switch, Other, SettingPiece::WeaponIcon, None, \
        "1: square weapon icons; 0: icons keep the shape of the game's weapon sprite") \
    HUD_ROW_(HUD_ARG_, Weapon, WideClass, Integer, 1, Any, Other, 0, None, \
        "inventory slot whose icons are drawn twice as wide; 0: none") \
    HUD_ROW_(HUD_ARG_, Weapon, Opacity, Float, 1.0f, UnitClamped, Other, 0, None, \
        "opacity of the weapon box, its plates, icon and texts, 0 (invisible) to 1") \
    HUD_ROW_(HUD_ARG_, Weapon, Area, Ratio, 0.0f, Any, Other, 0, None, \
        "keep the weapon box within a centred area of this aspect ratio on wider screens: W:H (16:9) or a decimal (1.7778), RightMargin then counting in the area's width; 0: the whole screen") \
    HUD_ROW_(HUD_ARG_, Weapon, Y, Float, -1.0f, PositionOrNegative, ScreenHeight, SettingPiece::WeaponBox, None, \
        "top of the name plate, the weapon box hanging below it, fraction of screen height; negative: the box stands on the game's weapon sprite") \
    HUD_ROW_(HUD_ARG_, Weapon, Scale, Float, 1.0f, Scale, Other, SettingPiece::WeaponBox, None, \
        "size of the whole weapon box: its plates, gaps, icon and texts, 1.2 for 20% bigger; 0 or below counts as 1") \
    HUD_ROW_(HUD_ARG_, Icon, IdlePose, Texture, "mansneak", Any, Other, 0, None, \
        "stance icon texture while standing still (23 characters at most)") \
    HUD_ROW_(HUD_ARG_, Icon, WalkPose, Texture, "mansneak", Any, Other, 0, None, \
        "stance icon texture while walking") \
    HUD_ROW_(HUD_ARG_, Icon, RunPose, Texture, "manrun", Any, Other, 0, None, \
        "stance icon texture while running") \
    HUD_ROW_(HUD_ARG_, Icon, Opacity, Float, 1.0f, UnitClamped, Other, 0, None, \
        "opacity of the stance icon, 0 (invisible) to 1") \
    HUD_ROW_(HUD_ARG_, Icon, X, Float, -1.0f, PositionOrNegative, ScreenWidth, SettingPiece::StanceIcon, None, \
        "left edge of the stance icon, fraction of screen width; negative: beside the radar, Gap from its right edge") \
    HUD_ROW_(HUD_ARG_, Context, State0, Texture, "", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 0; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State1, Texture, "mandrop", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 1; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State2, Texture, "manuse", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 2; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State3, Texture, "manuse", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 3; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State4, Texture, "", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 4; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State5, Texture, "manuse", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 5; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State6, Texture, "manuse", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 6; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State7, Texture, "", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 7; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State8, Texture, "manuse", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 8; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State9, Texture, "", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 9; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State10, Texture, "manpickup", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 10; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State11, Texture, "manuse", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 11; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State12, Texture, "", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 12; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Context, State13, Texture, "manuse", Any, Other, 0, None, \
        "stance icon texture while the host's context state is 13; empty: the pose decides") \
    HUD_ROW_(HUD_ARG_, Plugin, Log, Integer, 1, Switch, Other, 0, None, \
        "write the load log beside the plug-in (its name with .log) at every start: 1 yes, 0 no") \
    HUD_ROW_(HUD_ARG_, Plugin, Notices, Integer, 1, Any, Other, SettingPiece::Notice, None, \
        "a line at the top left for 4 seconds after each save (changes read, or the first warning), and at start when something is wrong: 1 on, 0 off") \
    HUD_ROW_(HUD_ARG_, Plugin, LiveReload, Integer, 1, Switch, Other, 0, None, \
        "read the whole file again within a second of each save while the game runs: 1 yes, 0 no (read once at start)")
