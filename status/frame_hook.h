#pragma once

#include "core/host_interface.h"

// Stands in for HostHudDraw in the HUD draw table; the host calls it once per frame.
void HOST_FASTCALL FrameHook(HostHud* hud, void* unusedEdx);

// The settings file followed at a frame's start: after an edit, the per-weapon values are
// forgotten, and once the file has been read anew, also the fonts and the texture cache.
void FollowSettingsFileAtFrameStart();
