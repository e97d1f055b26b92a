#include "status/frame_hook.h"

#include "shell/hud_core.h"

void HOST_FASTCALL FrameHook(HostHud* hud, void*) {
    ++FrameCounter;
    HostHudDraw(hud);
}
