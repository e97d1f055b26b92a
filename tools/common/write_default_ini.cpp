// Writes the default settings file from the settings table: every key at its default,
// each under a comment saying what it does. Native program, run while packaging.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/hud_settings.h"
#include "tools/common/number_text.h"

namespace {


std::string ValueText(const SettingKey& key) {
    const char* field = reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset;
    switch (key.kind) {
        case SettingKind::Float:
        case SettingKind::Ratio: {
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
        "; Settings of the HUD plug-in, version " HUD_VERSION ".\n"
        "; Every key is optional: a missing key keeps the default shown here. Positions and\n"
        "; sizes are fractions of the screen: those measured across from the screen's edge or\n"
        "; the radar (Bars X, Weapon RightMargin, Icon Gap) of its width, all others of its\n"
        "; height. Comments stand on lines of their own: a ';' after a value is part of the\n"
        "; value. Save the file as ANSI, not UTF-8. While the game runs, a saved edit shows\n"
        "; within a second (LiveReload, the last key, switches this off), except for the\n"
        "; three keys that say otherwise.\n";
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
    // The per-weapon sections have no fixed keys: commented examples show their form.
    out +=
        "\n; Per-weapon entries, read while the game runs. Each key is a weapon's internal name\n"
        "; (the game's own name for it, such as glock_silenced; letter case does not matter).\n"
        "; Remove the ';' in front of a section and an entry to use them.\n"
        "\n; The name shown on the name plate, exactly as written (39 characters at most).\n"
        ";[Names]\n"
        ";glock_silenced=Silenced Pistol\n"
        "\n; A HUD texture drawn as the weapon's icon (23 characters at most).\n"
        ";[Icons]\n"
        ";glock_silenced=mypistolicon\n"
        "\n; The key of a game text that names the weapon (15 characters at most).\n"
        ";[VrelKeys]\n"
        ";glock_torch_ct=GLCKSI\n";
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
