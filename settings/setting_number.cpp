#include "settings/setting_number.h"

#include <cstring>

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

namespace {

// The whole number high * 10^9 + low with its last `fraction` digits behind a '.',
// trailing zeros of the fraction dropped (and the '.' with them when none is left),
// terminated; returns the length. In two 32-bit halves: the plug-in's link has no 64-bit
// division.
uint32_t WriteFixed(uint32_t high, uint32_t low, uint32_t fraction, char* out) {
    char digits[9 + 10];  // lowest first: the low half's 9, the high half's 10
    uint32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + low % 10);
        low /= 10;
    } while (low != 0 || (high != 0 && count < 9));
    for (; high != 0; high /= 10) digits[count++] = static_cast<char>('0' + high % 10);
    // The digits above the number's own are zeros, read as such rather than filled in (a
    // fill loop becomes a call of memset under clang, which the plug-in's settings code
    // must not need).
    const auto digit = [&digits, count](uint32_t i) { return i < count ? digits[i] : '0'; };
    const uint32_t total = count > fraction ? count : fraction + 1;  // one whole digit at least
    uint32_t dropped = 0;
    while (dropped < fraction && digit(dropped) == '0') ++dropped;
    uint32_t length = 0;
    for (uint32_t i = total; i > fraction; --i) out[length++] = digit(i - 1);
    if (dropped < fraction) {
        out[length++] = '.';
        for (uint32_t i = fraction; i > dropped; --i) out[length++] = digit(i - 1);
    }
    out[length] = '\0';
    return length;
}

// A float of 2^24 or more is a whole number: its exact digits, from its bits (mantissa
// times a power of two, doubled digit by digit).
uint32_t WriteWhole(float value, char* out) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    uint32_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    const int32_t shift = static_cast<int32_t>((bits >> 23) & 0xFFu) - 150;  // value = mantissa * 2^shift
    char digits[40];                                                      // lowest first
    uint32_t count = 0;
    for (; mantissa != 0; mantissa /= 10) digits[count++] = static_cast<char>(mantissa % 10);
    for (int32_t s = 0; s < shift; ++s) {
        uint32_t carry = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t d = static_cast<uint32_t>(digits[i]) * 2 + carry;
            digits[i] = static_cast<char>(d % 10);
            carry = d / 10;
        }
        if (carry != 0) digits[count++] = static_cast<char>(carry);
    }
    for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<char>('0' + digits[count - 1 - i]);
    out[count] = '\0';
    return count;
}

// How a candidate text of `n` with `fraction` digits behind the '.' reads as a float:
// through the settings file's parser, or as the decimal's nearest float (n / 10^fraction
// in doubles, whose quotient is the decimal's nearest double for the powers of ten a
// double holds exactly, up to 10^22).
using NumberReader = bool (*)(const char* text, double n, double scale, float value);
bool ReadsBackByTheParser(const char* text, double, double, float value) {
    return static_cast<float>(ParseSettingNumber(text)) == value;
}
bool IsTheNearestFloat(const char*, double n, double scale, float value) {
    return scale <= 1.0e22 && static_cast<float>(n / scale) == value;
}

uint32_t WriteNumber(float value, char* out, NumberReader readsBack) {
    if (value != value) {
        std::memcpy(out, "nan", 4);
        return 3;
    }
    const bool negative = value < 0.0f;
    uint32_t sign = 0;
    if (negative) out[sign++] = '-';
    const float magnitude = negative ? -value : value;
    if (magnitude > 3.4028235e38f) {
        std::memcpy(out + sign, "inf", 4);
        return sign + 3;
    }
    if (magnitude >= 16777216.0f) return sign + WriteWhole(magnitude, out + sign);
    // With `fraction` digits behind the '.', the two whole numbers around the value
    // times 10^fraction; the first fraction length at which one reads back to the value
    // gives the shortest text. The product is kept below 2^53, where a double holds every
    // whole number.
    constexpr double kBillion = 1.0e9;
    double scale = 1.0;
    char* text = out + sign;
    for (uint32_t fraction = 0; fraction <= 47; ++fraction, scale *= 10.0) {
        const double scaled = static_cast<double>(magnitude) * scale;
        if (scaled >= 9.0e15) break;
        uint32_t high = static_cast<uint32_t>(scaled / kBillion);
        double rest = scaled - static_cast<double>(high) * kBillion;
        if (rest < 0.0) {
            --high;
            rest += kBillion;
        } else if (rest >= kBillion) {
            ++high;
            rest -= kBillion;
        }
        const uint32_t low = static_cast<uint32_t>(rest);
        for (uint32_t up = 0; up <= 1; ++up) {
            const bool carry = low + up == 1000000000u;
            const uint32_t length = WriteFixed(high + (carry ? 1 : 0), carry ? 0 : low + up, fraction, text);
            if (readsBack(text, static_cast<double>(high) * kBillion + static_cast<double>(low + up), scale, magnitude))
                return sign + length;
        }
    }
    // No text reads back exactly (the parser's sums step past it): nine significant
    // digits, the precision of a float, rounded.
    uint32_t fraction = 0;
    scale = 1.0;
    for (double bound = static_cast<double>(magnitude); bound < 1.0e8 && fraction < 47; bound *= 10.0) {
        ++fraction;
        scale *= 10.0;
    }
    const double rounded = static_cast<double>(magnitude) * scale + 0.5;
    const uint32_t high = static_cast<uint32_t>(rounded / kBillion);
    return sign + WriteFixed(high, static_cast<uint32_t>(rounded - static_cast<double>(high) * kBillion), fraction, text);
}

}  // namespace

uint32_t WriteSettingNumber(float value, char* out) { return WriteNumber(value, out, ReadsBackByTheParser); }

uint32_t WriteNearestNumber(float value, char* out) { return WriteNumber(value, out, IsTheNearestFloat); }
