// The stance icon beside the radar: a texture chosen from the player's pose or the host's
// current context action, tinted with a colour that fades between white and a dim tint.
#pragma once

#include "core/host_interface.h"

// The icon's current tint: white at load, moved toward its target once per icon frame.
struct StanceTintRecord {
    float red = 255.0f, green = 255.0f, blue = 255.0f;  // 0..255
};
extern StanceTintRecord StanceTint;

// Moves the tint, then draws the icon; the player is non-null.
void DrawStanceIcon(HostPlayer* player);
