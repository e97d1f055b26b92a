// Names compared without regard to case, as Windows and its profile functions compare
// file, section and key names: ASCII letters lowered, every other byte as it is (the
// plug-in's own case folding).
#pragma once

#include <string>

#include "core/text_routines.h"

inline std::string Lower(std::string s) {
    for (char& c : s) c = LowerAscii(c);
    return s;
}
