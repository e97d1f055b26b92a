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
