// How a float setting is written for players: the shortest decimal whose nearest float is
// the value ("0.24"). The plug-in's own parser weights fraction digits by the float nearest
// 0.1, so it may read such a text one float step away from the value.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string FloatText(float value) {
    char text[48];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}
