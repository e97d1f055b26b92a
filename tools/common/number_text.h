// How the tools write numbers for players: floats as the settings file holds them, addresses
// and values in hex, colours as the settings file's "red,green,blue".
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/hud_settings.h"
#include "settings/setting_number.h"

// A default as the default settings file writes it: the shortest plain decimal whose
// nearest float is the value ("0.24"), never with an exponent. The plug-in's own parser
// weights fraction digits by the float nearest 0.1, so it may read such a text one float
// step away from the value; a value the plug-in uses is written by KeyNumberText below.
inline std::string FloatText(float value) {
    char text[kSettingNumberWriteCapacity];
    WriteNearestNumber(value, text);
    return text;
}

// A Float or Ratio key's value: its default as the default settings file writes it, any
// other value as the shortest plain decimal the settings file can hold for exactly that
// value ("0.24" for the 0.24000001 that "0.24" is read as; WriteKeyNumber,
// settings/hud_settings.h).
inline std::string KeyNumberText(const SettingKey& key, float value) {
    char text[kSettingNumberWriteCapacity];
    WriteKeyNumber(key, value, text);
    return text;
}

// "0x" and upper-case hex digits without leading zeros ("0x55BC80"), as the load log writes them.
inline std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// "64,200,64": a colour of the settings (SettingColour) or of the colour maths (Rgb8).
template <typename Colour>
std::string ColourText(const Colour& colour) {
    return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue);
}
