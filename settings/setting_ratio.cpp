#include "settings/setting_ratio.h"

#include <cmath>

#include "settings/setting_number.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One number of the ratio, spaces around it included. Null when no digit stands there.
// "5." reads as 5, as the number reader takes it; a second '.' ("1.5.") is no number.
const char* ReadRatioNumber(const char* p, double* value) {
    const char* end = p;
    *value = ParseSettingNumber(p, &end);
    bool digit = false, point = false;
    for (const char* q = p; q != end; ++q) {
        digit = digit || IsDigit(*q);
        point = point || *q == '.';
    }
    if (!digit) return nullptr;
    if (!point && end[0] == '.' && !IsDigit(end[1])) ++end;
    while (*end == ' ') ++end;
    return end;
}

}  // namespace

SettingRatioForm ParseSettingRatio(const char* text, float* ratio) {
    *ratio = 0.0f;
    double width = 0.0, height = 1.0;
    const char* p = ReadRatioNumber(text, &width);
    if (p == nullptr) return SettingRatioForm::Malformed;
    const bool pair = *p == ':';
    if (pair) {
        p = ReadRatioNumber(p + 1, &height);
        if (p == nullptr) return SettingRatioForm::Malformed;
    }
    if (*p != '\0') return SettingRatioForm::Malformed;
    if (!pair && width == 0.0) return SettingRatioForm::Off;
    if (!(width > 0.0 && height > 0.0)) return SettingRatioForm::NotPositive;
    // One division, then the one rounding to a float, as a float key's number is stored.
    const float value = static_cast<float>(width / height);
    if (!(value > 0.0f)) return SettingRatioForm::NotPositive;  // below the smallest float
    if (!std::isfinite(value)) return SettingRatioForm::Malformed;  // beyond the largest float
    *ratio = value;
    return SettingRatioForm::Ratio;
}
