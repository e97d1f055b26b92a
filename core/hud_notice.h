// The notice: one short line the plug-in prints on the game's screen for a few seconds, to
// confirm that a saved settings file was read or to name what is wrong at start. The
// settings layer (a reload's outcome) and the shell (patches left out) post it; the
// weapon box's text flush prints it after the box's texts, so that no other piece of the
// HUD changes its order. It lives here, below both.
#pragma once

#include <cstdint>

#include "core/hud_log.h"

// The text, terminating zero included: a file name of 48 characters and a warning fit.
constexpr uint32_t kNoticeCapacity = 160;
// How long a notice stays once it is first drawn, in milliseconds of GetTickCount.
constexpr uint32_t kNoticeDuration = 4000;

// Where and how it is printed: its own colour at full opacity, whatever the settings say,
// beginning at the top left corner, which the default layout leaves free at 4:3, 16:9 and
// 21:9. Fractions of the screen; a text wider than kNoticeMaxWidth is shrunk to fit it.
constexpr int32_t kNoticeColour[3] = {255, 224, 128};
constexpr float kNoticeX = 0.03f;
constexpr float kNoticeY = 0.04f;
constexpr float kNoticeScale = 0.5f;
constexpr float kNoticeMaxWidth = 0.6f;

struct HudNoticeRecord {
    char text[kNoticeCapacity];
    int32_t waiting;      // 1: a notice is posted and its time has not run out
    int32_t drawn;        // 1 once it has been drawn: shownSince holds when
    uint32_t shownSince;  // NoticeClock at its first drawing
    // The frame (HudFrame.counter) of its last print, once it has been printed: a frame
    // can reach two flushes (the fallback's, then the host's own call after its weapon
    // sprite), and only the first prints it.
    int32_t printedOnce;
    uint32_t printedFrame;
};
extern HudNoticeRecord HudNotice;

// The millisecond clock of the notice's duration (the system's tick count); replaced by tests.
struct NoticeClockRecord {
    uint32_t (*now)();
};
extern NoticeClockRecord NoticeClock;

// Puts `line` up as the notice (cut to kNoticeCapacity - 1 characters), in place of any
// notice before it; its time starts when it is first drawn.
void PostNotice(const HudLogLine& line);
// Takes the notice down.
void ClearNotice();

// For the flush of `frame` (HudFrame.counter) that prints it: the notice's text, or null
// when there is none, its time has run out (it is then taken down), or it was printed in
// this frame already. The first call after a post starts its time.
const char* NoticeToDraw(uint32_t frame);
