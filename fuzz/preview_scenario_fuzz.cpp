// The preview's scenario reader (tools/preview_scenario.cpp) on any text, as a downloaded
// scenario file may hold. A scenario that is read holds only what the reader promises:
// a name that names one file in the output folder (checked here against the characters
// and device names Windows gives a meaning), frames and a screen within their limits, slot
// icons for slots 1 to 4; a refused one says at which line. The screen-size reader takes
// exactly two runs of decimal digits around one 'x' within the limits. The first byte
// picks the reader.
#include <cctype>
#include <cstring>
#include <string>

#include "fuzz/fuzz_driver.h"
#include "tools/preview/preview_scenario.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether `name` could lead a file name out of the output folder or onto a device, read
// here on its own terms.
bool UnsafeName(const std::string& name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"/\\|?*", c) != nullptr) return true;
    if (name.find("..") != std::string::npos) return true;
    std::string stem = Lower(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul" || stem == "conin$" || stem == "conout$")
        return true;
    return stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) &&
           std::isdigit(static_cast<unsigned char>(stem[3]));
}

void CheckScenario(const std::string& text) {
    const ScenarioParse parse = ParseScenario(text);
    if (!parse.ok) {
        FUZZ_CHECK(parse.error.rfind("line ", 0) == 0, "an error without its line: %s", parse.error.c_str());
        return;
    }
    const PreviewScenario& s = parse.scenario;
    FUZZ_CHECK(!UnsafeName(s.name), "the name \"%s\" was taken", s.name.c_str());
    FUZZ_CHECK(ScenarioNameProblem(s.name).empty(), "the name \"%s\" taken with a problem", s.name.c_str());
    FUZZ_CHECK(s.frames >= 1 && s.frames <= 100000, "%d frames", s.frames);
    FUZZ_CHECK(s.screenWidth >= kSmallestScreenSide && s.screenWidth <= kLargestScreenWidth &&
                   s.screenHeight >= kSmallestScreenSide && s.screenHeight <= kLargestScreenHeight,
               "screen %dx%d", s.screenWidth, s.screenHeight);
    for (const auto& icon : s.slotIcons) FUZZ_CHECK(icon.first >= 1 && icon.first <= 4, "slot icon %d", icon.first);
    FUZZ_CHECK(s.weaponSlot >= 0 && s.weaponSlot <= 4, "weapon slot %d", s.weaponSlot);
    FUZZ_CHECK(s.statusFlags <= 255, "status flags %u", s.statusFlags);
}

void CheckName(const std::string& name) {
    const std::string problem = ScenarioNameProblem(name);
    FUZZ_CHECK(problem.empty() == !UnsafeName(name), "\"%s\": \"%s\"", name.c_str(), problem.c_str());
}

void CheckSize(const std::string& text) {
    int width = -1, height = -1;
    std::string error;
    const bool ok = ParseScreenSize(text, kLargestExtraWidth, kLargestExtraHeight, width, height, error);
    const size_t x = text.find_first_of("xX");
    bool expected = x != std::string::npos && x > 0 && x < 7 && text.size() - x - 1 >= 1 && text.size() - x - 1 <= 6;
    for (size_t i = 0; expected && i < text.size(); ++i)
        if (i != x && !std::isdigit(static_cast<unsigned char>(text[i]))) expected = false;
    if (expected) {
        const int w = std::stoi(text.substr(0, x)), h = std::stoi(text.substr(x + 1));
        expected = w >= kSmallestScreenSide && w <= kLargestExtraWidth && h >= kSmallestScreenSide &&
                   h <= kLargestExtraHeight;
        if (expected) FUZZ_CHECK(ok && width == w && height == h, "\"%s\" read as %dx%d", text.c_str(), width, height);
    }
    FUZZ_CHECK(ok == expected, "\"%s\": read %d, expected %d (%s)", text.c_str(), ok, expected, error.c_str());
    FUZZ_CHECK(ok == error.empty(), "\"%s\": read %d with the error \"%s\"", text.c_str(), ok, error.c_str());
}

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char*) {
    if (size < 1) return;
    // The whole input, zero bytes included: a file may hold them.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: CheckScenario(text); break;
        case 1: CheckName(text); break;
        default: CheckSize(text); break;
    }
}
