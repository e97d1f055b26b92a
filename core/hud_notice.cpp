#include "core/hud_notice.h"

#include <windows.h>

HudNoticeRecord HudNotice = {};

namespace {

uint32_t SystemTickCount() { return GetTickCount(); }

}  // namespace

uint32_t (*NoticeClock)() = SystemTickCount;

void PostNotice(const HudLogLine& line) {
    uint32_t length = line.length < kNoticeCapacity - 1 ? line.length : kNoticeCapacity - 1;
    for (uint32_t i = 0; i < length; ++i) HudNotice.text[i] = line.text[i];
    HudNotice.text[length] = '\0';
    HudNotice.waiting = 1;
    HudNotice.drawn = 0;
}

void ClearNotice() {
    HudNotice.waiting = 0;
    HudNotice.drawn = 0;
}

const char* NoticeToDraw() {
    if (HudNotice.waiting == 0) return nullptr;
    const uint32_t now = NoticeClock();
    if (HudNotice.drawn == 0) {
        HudNotice.drawn = 1;
        HudNotice.shownSince = now;
    } else if (now - HudNotice.shownSince >= kNoticeDuration) {
        ClearNotice();
        return nullptr;
    }
    return HudNotice.text;
}
