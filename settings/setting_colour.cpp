#include "settings/setting_colour.h"

namespace {

// One channel: spaces, one to three digits of a value up to 255, spaces. Leading zeros
// are allowed ("064" is 64); a sign, a fraction or a fourth digit are not.
const char* ReadChannel(const char* p, uint8_t* out) {
    while (*p == ' ') ++p;
    int value = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 3) return nullptr;
        value = value * 10 + (*p - '0');
    }
    if (digits == 0 || value > 255) return nullptr;
    while (*p == ' ') ++p;
    *out = static_cast<uint8_t>(value);
    return p;
}

}  // namespace

bool ParseSettingColour(const char* text, SettingColour* colour) {
    uint8_t channel[3];
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        p = ReadChannel(p, &channel[i]);
        if (p == nullptr) return false;
        if (i < 2) {
            if (*p != ',') return false;
            ++p;
        }
    }
    if (*p != '\0') return false;
    colour->red = channel[0];
    colour->green = channel[1];
    colour->blue = channel[2];
    colour->written = 1;
    return true;
}
