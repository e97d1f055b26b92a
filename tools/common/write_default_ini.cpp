// Writes the default settings file (tools/common/default_ini.h): every key at its default,
// each under a comment saying what it does. Native program, run while packaging.
#include <cstdio>
#include <string>

#include "tools/common/default_ini.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_default_ini OUTPUT\n");
        return 2;
    }
    const std::string text = DefaultIniText();
    FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
