// The settings file's number format: optional spaces, an optional '-', decimal digits, an
// optional '.' with more digits. Pure byte code, without Windows headers, so that it also
// builds natively for the fuzzers.
#pragma once

#include <cstdint>

// Reads the number at the start of `text`; whatever follows it is ignored. Text that does
// not start like a number gives 0 ("-" alone gives negative zero).
double ParseSettingNumber(const char* text);
// The same, and `*end` receives where the number stopped: the first character that was
// not taken as part of it (for the settings checker's warnings).
double ParseSettingNumber(const char* text, const char** end);

// Truncates toward zero; a value outside the signed 32-bit range gives INT32_MIN.
int32_t SettingNumberToInteger(double value);

// The longest text WriteSettingNumber writes, its terminating zero included: a sign, 39
// whole digits of the largest float, or "0." and the 47 fraction digits of the smallest.
constexpr uint32_t kSettingNumberWriteCapacity = 52;

// Writes `value` as the shortest plain decimal (no exponent, no trailing zeros) that
// ParseSettingNumber reads back to the same float ("0.24" for the 0.24000001 that "0.24"
// is read as), into `out` of kSettingNumberWriteCapacity characters at least, terminated.
// Returns its length. The parser weights fraction digits by the float nearest 0.1, so the
// text is found by reading candidates back rather than by rounding the value's own digits.
// Infinities and NaN, which no settings text gives, are written as "inf", "-inf", "nan".
uint32_t WriteSettingNumber(float value, char* out);
// The same for the shortest plain decimal whose nearest float is `value`, as a default is
// written in the default settings file ("0.24" for the float nearest 0.24, which the
// parser reads one step higher).
uint32_t WriteNearestNumber(float value, char* out);
