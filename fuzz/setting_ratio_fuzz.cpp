// The settings file's ratio parser and the weapon box's area, checked against what the
// text itself says: its form read here independently of the parser, the ratio against the
// quotient of its two numbers, and the area on the screen sizes of the input's first bytes.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_driver.h"
#include "settings/setting_ratio.h"
#include "weapon/box_area.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One number as players write it: spaces, an optional '-', digits, a '.' with digits after
// it, or a trailing '.'; at least one digit. Its value is strtod's of the digits.
bool ReadNumber(const std::string& text, size_t& i, double& value) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::string digits;
    if (i < text.size() && text[i] == '-') digits += text[i++];
    size_t count = 0;
    while (i < text.size() && IsDigit(text[i])) digits += text[i++], ++count;
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += '.';
        while (i < text.size() && IsDigit(text[i])) digits += text[i++], ++count;
        if (count == 0) return false;  // ".": no digit
    }
    if (count == 0) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    value = std::strtod(digits.c_str(), nullptr);
    return true;
}

// The form and the two numbers, independently of the parser.
SettingRatioForm ExpectedForm(const std::string& text, double& width, double& height, bool& pair) {
    size_t i = 0;
    height = 1.0;
    pair = false;
    if (!ReadNumber(text, i, width)) return SettingRatioForm::Malformed;
    if (i < text.size() && text[i] == ':') {
        pair = true;
        ++i;
        if (!ReadNumber(text, i, height)) return SettingRatioForm::Malformed;
    }
    if (i != text.size()) return SettingRatioForm::Malformed;
    if (!pair && width == 0.0) return SettingRatioForm::Off;
    if (!(width > 0.0 && height > 0.0)) return SettingRatioForm::NotPositive;
    return SettingRatioForm::Ratio;
}

void CheckArea(float ratio, int32_t width, int32_t height) {
    WeaponBoxArea area{-7.0f, -7.0f, -7.0f};
    const bool found = FindWeaponBoxArea(ratio, width, height, &area);
    const bool wider = ratio > 0.0f && width > 0 && height > 0 &&
                       static_cast<double>(height) * ratio < static_cast<double>(width) * (1 - 1e-6);
    const bool notWider = !(ratio > 0.0f) || width <= 0 || height <= 0 ||
                          static_cast<double>(height) * ratio >= static_cast<double>(width) * (1 + 1e-6);
    FUZZ_CHECK(!(wider && !found), "ratio %a on %dx%d is wider than the area but gives none", ratio, width, height);
    FUZZ_CHECK(!(notWider && found), "ratio %a on %dx%d gives an area", ratio, width, height);
    if (!found) {
        FUZZ_CHECK(area.left == -7.0f && area.right == -7.0f && area.width == -7.0f, "area written without one");
        return;
    }
    FUZZ_CHECK(area.width >= 0.0f && area.width < 1.0f, "width %a", area.width);
    FUZZ_CHECK(area.left >= 0.0f && area.right <= 1.0f && area.left <= area.right, "edges %a %a", area.left,
               area.right);
    FUZZ_CHECK(std::fabs((area.left + area.right) - 1.0f) <= 1e-6f, "not centred: %a %a", area.left, area.right);
    const double span = static_cast<double>(height) * ratio / width;
    FUZZ_CHECK(std::fabs(area.width - span) <= span * 1e-6 + 1e-30, "width %a for %a", area.width, span);
}

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char* text) {
    const std::string s(text);
    float ratio = 5.0f;
    const SettingRatioForm form = ParseSettingRatio(text, &ratio);
    if (form == SettingRatioForm::Ratio)
        FUZZ_CHECK(std::isfinite(ratio) && ratio > 0.0f, "\"%s\" gives %a", text, ratio);
    else
        FUZZ_CHECK(ratio == 0.0f, "\"%s\" is no ratio but gives %a", text, ratio);
    // The loader hands the parser 31 characters at most: within that, at most 29 fraction
    // digits in all, each of which the number reader weights with the float nearest 0.1
    // (1.5e-8 too large, compounding by place), and no sum reaches the double's subnormals.
    if (s.size() <= 31) {
        double width = 0.0, height = 0.0;
        bool pair = false;
        const SettingRatioForm expected = ExpectedForm(s, width, height, pair);
        const double quotient = width / height;
        if (expected != SettingRatioForm::Ratio) {
            FUZZ_CHECK(form == expected, "\"%s\" gives form %d, expected %d", text, static_cast<int>(form),
                       static_cast<int>(expected));
        } else if (quotient < 7e-46) {
            // Below half the smallest float the quotient rounds to 0; near it, either way.
            FUZZ_CHECK(form == SettingRatioForm::NotPositive || quotient > 6e-46, "\"%s\" (%g) gives form %d", text,
                       quotient, static_cast<int>(form));
        } else if (quotient > 3.5e38) {
            FUZZ_CHECK(form == SettingRatioForm::Malformed, "\"%s\" (%g) gives form %d", text, quotient,
                       static_cast<int>(form));
        } else {
            FUZZ_CHECK(form == SettingRatioForm::Ratio || quotient < 1.5e-45 || quotient > 3.3e38,
                       "\"%s\" (%g) gives form %d", text, quotient, static_cast<int>(form));
            if (form == SettingRatioForm::Ratio)
                FUZZ_CHECK(std::fabs(ratio - quotient) <= quotient * 1e-6 + 1.5e-45,
                           "\"%s\" gives %a (%.9g), its value %.9g", text, ratio, ratio, quotient);
        }
    }
    // The area on a few screens, and on one made of the input's first bytes.
    CheckArea(ratio, 3840, 1080);
    CheckArea(ratio, 2560, 1080);
    CheckArea(ratio, 1920, 1080);
    if (size >= 8) {
        int32_t w, h;
        std::memcpy(&w, data, 4);
        std::memcpy(&h, data + 4, 4);
        CheckArea(ratio, w, h);
        float raw;
        std::memcpy(&raw, data, 4);
        CheckArea(raw, 3840, 1080);
    }
}
