// The settings file's colour format: three whole numbers 0..255, red, green and blue,
// separated by commas, with spaces allowed around each number ("64,200,64",
// " 64 , 200 , 64 "). Pure byte code, like the number parser.
#pragma once

#include "settings/hud_settings.h"

// True when `text` is a colour in that format; `*colour` then receives it, marked as
// written. False for anything else (an empty text included), leaving `*colour` alone.
bool ParseSettingColour(const char* text, SettingColour* colour);
