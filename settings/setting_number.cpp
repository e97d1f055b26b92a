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

// How ParseSettingNumber's result lands in a float key.
float ReadBack(const char* text) { return static_cast<float>(ParseSettingNumber(text)); }

// `whole` digits then `fraction` digits of `n` as "12.345" (the fraction with leading
// zeros, trailing zeros dropped, no '.' when none is left), terminated; returns the length.
uint32_t WriteFixed(uint32_t n, uint32_t fraction, char* out) {
    char digits[10];  // lowest first; the places above them are zeros
    uint32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // The digit at place i (0 lowest): written without a loop that fills zeros, which a
    // compiler may turn into a call of memset.
    auto at = [&](uint32_t i) { return i < count ? digits[i] : '0'; };
    const uint32_t places = count > fraction + 1 ? count : fraction + 1;
    uint32_t length = 0;
    for (uint32_t i = places; i > fraction; --i) out[length++] = at(i - 1);
    uint32_t last = 0;  // the lowest fraction digit that is not zero, plus one
    for (uint32_t i = 0; i < fraction && last == 0; ++i)
        if (at(i) != '0') last = i + 1;
    if (last != 0) {
        out[length++] = '.';
        for (uint32_t i = fraction; i > last - 1; --i) out[length++] = at(i - 1);
    }
    out[length] = '\0';
    return length;
}

// A float of 2^24 or more is a whole number: its exact digits, from its bits, read back
// to it (the parser's sum of at most 39 digits is off by far less than half a float step).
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

}  // namespace

namespace {

// How a text of `n` with `fraction` digits behind the '.' reads as a float: through the
// settings file's parser, or as the nearest float to the decimal itself (the quotient of
// two doubles, exact for the ten-powers of up to 22 digits, is the decimal's nearest
// double, and that one's nearest float is the decimal's).
using NumberReader = float (*)(uint32_t n, uint32_t fraction, const char* text);
float ReadBySettingParser(uint32_t, uint32_t, const char* text) { return ReadBack(text); }
float ReadAsNearestFloat(uint32_t n, uint32_t fraction, const char*) {
    double scale = 1.0;
    for (uint32_t i = 0; i < fraction; ++i) scale *= 10.0;
    return static_cast<float>(static_cast<double>(n) / scale);
}

// The shortest plain decimal that `read` reads back to `value`, into `out`.
uint32_t WriteShortestNumber(float value, char* out, NumberReader read) {
    uint32_t length = 0;
    if (value != value) {
        out[0] = 'n', out[1] = 'a', out[2] = 'n', out[3] = '\0';
        return 3;
    }
    if (value < 0.0f) {
        out[length++] = '-';
        value = -value;
    }
    if (value > 3.4028235e38f) {
        out[length] = 'i', out[length + 1] = 'n', out[length + 2] = 'f', out[length + 3] = '\0';
        return length + 3;
    }
    char* text = out + length;
    if (value == 0.0f) {
        text[0] = '0', text[1] = '\0';
        return 1;  // "-0" reads as 0 too: no sign
    }
    if (value >= 16777216.0f) return length + WriteWhole(value, text);
    // With `fraction` digits, the texts read back in the order of their digits (each place
    // weighs more than ten of the next), so the one that reads back to the value, if any,
    // is the first whose reading is not below it: found by halving a range about the
    // value's own digits, which the parser's weighting moves by far less than 0.01 %.
    // Nine significant digits always suffice (their texts lie closer together than
    // floats do), so the digits fit 32 bits, and the plug-in needs no 64-bit division.
    double scale = 1.0;
    uint32_t written = 0;
    for (uint32_t fraction = 0; fraction <= 47; ++fraction, scale *= 10.0) {
        const double guess = static_cast<double>(value) * scale;
        if (guess > 4.0e9) break;
        uint32_t low = static_cast<uint32_t>(guess * 0.9999);
        uint32_t high = static_cast<uint32_t>(guess * 1.0001) + 2;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            WriteFixed(middle, fraction, text);
            if (read(middle, fraction, text) < value) low = middle + 1;
            else high = middle;
        }
        written = WriteFixed(low, fraction, text);
        if (read(low, fraction, text) == value) break;
    }
    return length + written;
}

}  // namespace

uint32_t WriteSettingNumber(float value, char* out) { return WriteShortestNumber(value, out, ReadBySettingParser); }

uint32_t WriteNearestNumber(float value, char* out) { return WriteShortestNumber(value, out, ReadAsNearestFloat); }
