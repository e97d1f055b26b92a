// The two meter bars under the radar: the player's health, coloured by its level, and the
// host's second meter. Each bar is three sprites: shadow, track and fill. Colours,
// thresholds and opacity come from the Bars settings.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// One bar in screen fractions: x, y of the track's top-left corner, then its width (before
// aspect correction) and its height.
struct MeterRect {
    float x, y, width, height;
};

struct MeterBarRects {
    MeterRect first;   // the health bar
    MeterRect second;  // the second meter, to the right of the first
};

// Both rectangles from the Bars settings and the radar's rectangle of this moment.
MeterBarRects ComputeBarRects();

// The health bar; the player and its health record are non-null.
void DrawHealthBar(HostPlayer* player, const MeterRect& rect);

// The second meter, drawn only while the host gives its own second meter a positive size.
void DrawSecondBar(HostPlayer* player, const MeterRect& rect);

// One bar: the fraction is clamped to [0, 1]; a fraction of 0.002 or less has no fill.
// Its alphas are scaled by Bars.Opacity.
void DrawMeterBar(const MeterRect& rect, float fraction, int32_t r, int32_t g, int32_t b);
