// How the tools write numbers for players: floats as the settings file holds them, addresses
// and values in hex, colours as the settings file's "red,green,blue".
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The shortest decimal whose nearest float is the value ("0.24"). The plug-in's own parser
// weights fraction digits by the float nearest 0.1, so it may read such a text one float
// step away from the value.
inline std::string FloatText(float value) {
    char text[48];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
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
