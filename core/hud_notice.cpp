/*
 * Keeps one notice in a shared record: posting overwrites it, and the flush polls for its text
 * until its time has run out.
 */
#include "core/hud_notice.h"

#include <windows.h>

#include "core/text_routines.h"

HudNoticeRecord HudNotice = {};

namespace {

uint32_t SystemTickCount() { return GetTickCount(); }

}  // namespace

NoticeClockRecord NoticeClock = {SystemTickCount};

void PostNotice(const HudLogLine& line) {
    // A log line holds no zero: its `length` characters, cut to the notice's capacity.
    BoundedCopy(HudNotice.text, kNoticeCapacity, line.text, line.length);
    HudNotice.waiting = 1;
    // A notice posted over a shown one gets its full time again.
    HudNotice.drawn = 0;
}

void ClearNotice() {
    HudNotice.waiting = 0;
    HudNotice.drawn = 0;
}

const char* NoticeToDraw(uint32_t frame) {
    if (HudNotice.waiting == 0) return nullptr;
    // Without printedOnce, a frame numbered 0 would match the zeroed printedFrame before any
    // print.
    if (HudNotice.printedOnce != 0 && HudNotice.printedFrame == frame) return nullptr;
    const uint32_t now = NoticeClock.now();
    if (HudNotice.drawn == 0) {
        HudNotice.drawn = 1;
        // The unsigned difference tested below survives the clock's wrap: from 0xFFFFFF00 to 0x100
        // is 512 ms.
        HudNotice.shownSince = now;
    } else if (now - HudNotice.shownSince >= kNoticeDuration) {
        ClearNotice();
        return nullptr;
    }
    HudNotice.printedOnce = 1;
    HudNotice.printedFrame = frame;
    return HudNotice.text;
}
