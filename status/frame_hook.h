#pragma once

#include "core/host_interface.h"

// Stands in for HostHudDraw in the HUD draw table; the host calls it once per frame.
void HOST_FASTCALL FrameHook(HostHud* hud, void* unusedEdx);
