// Names compared without regard to case, as Windows and its profile functions compare
// file, section and key names: ASCII letters lowered, every other byte as it is.
#pragma once

#include <cctype>
#include <string>

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
