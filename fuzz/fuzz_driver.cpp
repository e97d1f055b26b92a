/*
 * Turns each libFuzzer call into one FuzzOneInput call on a fresh text copy, and a failed check
 * into a stderr message and an abort.
 */
#include "fuzz/fuzz_driver.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void FuzzFail(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "property broken at %s:%d: ", file, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input still gets one byte, the terminator.
    char* text = new char[size + 1];
    std::memcpy(text, data, size);
    text[size] = '\0';
    FuzzOneInput(data, size, text);
    // The copy dies here, so a target must not keep `text` between inputs.
    delete[] text;
    return 0;
}
