// The settings file's ratio format, for an area of the screen given by its aspect ratio:
// two numbers written W:H ("16:9", "21:9", "2.39:1") or one decimal ("1.7778"), each
// number as the number reader takes it (digits, an optional leading '-', one '.'), with
// spaces allowed around them. A plain 0 means "no area". Pure byte code, like the number
// reader, so that the loader, the settings rules and the fuzzers share it.
#pragma once

enum class SettingRatioForm : unsigned char {
    Off,          // a decimal of 0 ("0", "0.0"): no area
    Ratio,        // a width-to-height ratio above 0
    Malformed,    // anything else: "16/9", "16:", "wide", "1e3", "16:9:1"
    NotPositive,  // a ratio of 0 or below: "0:9", "16:0", "-1.5"
};

// What `text` holds. `*ratio` receives the ratio rounded to a 32-bit float for Ratio, and
// 0 for every other form (the loader's "no area").
SettingRatioForm ParseSettingRatio(const char* text, float* ratio);
