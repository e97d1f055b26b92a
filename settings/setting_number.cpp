#include "settings/setting_number.h"

double ParseSettingNumber(const char* text) { return ParseSettingNumber(text, nullptr); }

double ParseSettingNumber(const char* text, const char** end) {
    const char* p = text;
    while (*p == ' ') ++p;  // spaces only: a tab ends the number at once
    double sign = 1.0;
    if (*p == '-') {
        sign = -1.0;
        ++p;
    }
    double sum = 0.0;
    while (*p >= '0' && *p <= '9') {
        sum = sum * 10.0 + static_cast<double>(*p - '0');
        ++p;
    }
    if (*p == '.' && p[1] >= '0' && p[1] <= '9') {
        // The place value steps by the 32-bit float nearest 0.1, as the settings files
        // written for this plug-in have always been read.
        const double tenth = static_cast<double>(0.1f);
        double place = tenth;
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            sum = sum + place * static_cast<double>(*p - '0');
            place = place * tenth;
        }
    }
    if (end != nullptr) *end = p;
    return sign * sum;
}

int32_t SettingNumberToInteger(double value) {
    // Compared before the conversion: converting an out-of-range double is undefined.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}
