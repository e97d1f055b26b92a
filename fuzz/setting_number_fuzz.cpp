// The settings file's number parser and its integer conversion, checked against what the
// text itself says: the number at its start, read here independently of the parser, and
// the range of the signed 32-bit integers.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_driver.h"
#include "settings/setting_number.h"

#pragma STDC FENV_ACCESS ON

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The part of a text that forms the number: spaces, an optional '-', digits, and a '.'
// with the digits after it when at least one follows.
struct NumberPrefix {
    size_t length = 0;       // characters consumed, spaces included
    bool negative = false;
    std::string decimal;     // the digits as a text strtod reads exactly: "12.5", "0.25"
    std::string fraction;    // the digits after the '.'
    size_t digitCount = 0;   // before and after the '.'
};

NumberPrefix ReadNumberPrefix(const char* text) {
    NumberPrefix n;
    size_t i = 0;
    while (text[i] == ' ') ++i;
    if (text[i] == '-') {
        n.negative = true;
        ++i;
    }
    const size_t whole = i;
    while (IsDigit(text[i])) ++i;
    n.decimal = i > whole ? std::string(text + whole, i - whole) : "0";
    n.digitCount = i - whole;
    if (text[i] == '.' && IsDigit(text[i + 1])) {
        const size_t start = ++i;
        while (IsDigit(text[i])) ++i;
        n.fraction.assign(text + start, i - start);
        n.decimal += "." + n.fraction;
        n.digitCount += n.fraction.size();
    }
    n.length = i;
    return n;
}

// How far the parser may lie from the correctly rounded value. Fraction digits are
// weighted by powers of the 32-bit float nearest 0.1, which is 1.49e-8 too large in
// relative terms, so the digit at place k may carry k times that error; the double sums
// add a rounding of 2^-53 per digit; and below 1e-300 the weights run into the subnormal
// range, where only an absolute bound holds.
double AllowedError(const NumberPrefix& n, double reference) {
    double bound = std::fabs(reference) * 1e-15 * static_cast<double>(n.digitCount + 1) + 1e-300;
    double weight = 1.0;
    for (size_t k = 1; k <= n.fraction.size() && weight > 0.0; ++k) {
        weight *= 0.1;
        bound += 1.6e-8 * static_cast<double>(k) * (n.fraction[k - 1] - '0') * weight;
    }
    return bound;
}

void CheckParsedValue(const char* text) {
    const double value = ParseSettingNumber(text);
    const NumberPrefix n = ReadNumberPrefix(text);

    FUZZ_CHECK(!std::isnan(value), "NaN from \"%s\"", text);
    FUZZ_CHECK(std::signbit(value) == n.negative, "sign of %a from \"%s\"", value, text);

    // Whatever follows the number is ignored: the number alone reads to the same bits.
    const std::string prefix(text, n.length);
    const double alone = ParseSettingNumber(prefix.c_str());
    FUZZ_CHECK(std::memcmp(&alone, &value, sizeof(value)) == 0, "\"%s\" gives %a, its number \"%s\" alone %a",
               text, value, prefix.c_str(), alone);

    double reference = std::strtod(n.decimal.c_str(), nullptr);  // correctly rounded, inf on overflow
    if (n.negative) reference = -reference;
    if (std::isinf(value) || std::isinf(reference)) {
        // More than 308 whole digits: both overflow, or both lie at the very top of the range.
        FUZZ_CHECK(std::fabs(value) >= DBL_MAX * (1 - 1e-12) && std::fabs(reference) >= DBL_MAX * (1 - 1e-12),
                   "\"%s\" gives %a, its value is %a", text, value, reference);
        return;
    }
    const double allowed = AllowedError(n, reference);
    FUZZ_CHECK(std::fabs(value - reference) <= allowed, "\"%s\" gives %a (%.17g), its value is %.17g, allowed error %g",
               text, value, value, reference, allowed);
}

// INT32_MIN exactly for values whose truncation lies outside the signed 32-bit range (and
// NaN); the truncated value otherwise.
void CheckIntegerConversion(double value) {
    const int32_t integer = SettingNumberToInteger(value);
    const double truncated = std::trunc(value);
    if (truncated >= -2147483648.0 && truncated <= 2147483647.0) {
        FUZZ_CHECK(static_cast<double>(integer) == truncated, "%a (%.17g) gives %d", value, value, integer);
    } else {
        FUZZ_CHECK(integer == INT32_MIN, "%a (%.17g) is out of range and gives %d", value, value, integer);
    }
}

const int kRoundingModes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char* text) {
    CheckParsedValue(text);
    CheckIntegerConversion(ParseSettingNumber(text));
    // The first eight bytes as a double reach what no text gives (NaN, tiny and huge values,
    // every neighbour of the range's ends); the ninth picks the rounding mode the host's
    // floating-point unit may have been left in.
    if (size >= 8) {
        double raw;
        std::memcpy(&raw, data, sizeof(raw));
        if (size > 8) std::fesetround(kRoundingModes[data[8] % 4]);
        CheckIntegerConversion(raw);
        std::fesetround(FE_TONEAREST);
    }
}
