// Writes the default settings file from the settings table: every key at its default,
// each under a comment saying what it does. Native program, run while packaging.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/hud_settings.h"
#include "tools/float_text.h"

namespace {


std::string ValueText(const SettingKey& key) {
    const char* field = reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset;
    switch (key.kind) {
        case SettingKind::Float: {
            float value;
            std::memcpy(&value, field, sizeof(value));
            return FloatText(value);
        }
        case SettingKind::Integer:
            return std::to_string(key.integerDefault);
        case SettingKind::Text:
            return key.textDefault;
        case SettingKind::Colour:
            // Left empty, so that the file follows Palette; the comment gives the colour.
            return "";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_default_ini OUTPUT\n");
        return 2;
    }
    std::string out =
        "; Settings of the HUD plug-in. Every key is optional: a missing key keeps the default\n"
        "; shown here. Positions and sizes are fractions of the screen (0 to 1 across and down).\n"
        "; Sections Names, Icons and VrelKeys may add per-weapon entries keyed by the weapon's\n"
        "; internal name; they are read while the game runs.\n";
    std::vector<std::string> sections;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        bool seen = false;
        for (const std::string& s : sections) seen = seen || s == kSettingKeys[i].section;
        if (!seen) sections.push_back(kSettingKeys[i].section);
    }
    for (const std::string& section : sections) {
        out += "\n[" + section + "]\n";
        for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
            const SettingKey& key = kSettingKeys[i];
            if (section != key.section) continue;
            out += std::string("; ") + key.description + "\n";
            out += std::string(key.key) + "=" + ValueText(key) + "\n";
        }
    }
    // Windows line ends, for the editors players open it with.
    std::string crlf;
    for (char c : out) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fwrite(crlf.data(), 1, crlf.size(), f);
    std::fclose(f);
    return 0;
}
