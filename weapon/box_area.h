// The part of the screen the weapon box is placed in. With Weapon.Area set, on a screen
// wider than that ratio, the box keeps to a centred area of that ratio and the screen's
// full height, as it would be placed on a screen of that shape: its right margin counts
// in the area's width. Pure arithmetic on the screen's size, so that the preview draws
// the same edges.
#pragma once

#include <cstdint>

struct WeaponBoxArea {
    float left, right;  // edges, screen-width fractions
    float width;        // right - left, as a fraction of the screen width
};

// The area of `ratio` (width to height) centred on a screen of this size in pixels. False,
// with `*area` untouched, when the box takes the whole screen: `ratio` is not above 0, a
// size is not positive, or the screen is not wider than the ratio.
bool FindWeaponBoxArea(float ratio, int32_t screenWidth, int32_t screenHeight, WeaponBoxArea* area);
