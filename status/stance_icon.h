// The stance icon beside the radar: a texture chosen from the player's pose or the host's
// current context action, tinted with a colour that fades between white and a dim tint.
#pragma once

#include "core/host_interface.h"

struct StanceTintRecord {
    float red, green, blue;  // 0..255
};

// The icon's current tint: white at load, moved toward its target once per icon frame.
extern StanceTintRecord StanceTint;

// Moves the tint, then draws the icon; the player is non-null.
void DrawStanceIcon(HostPlayer* player);
