/*
 * Turns the settings tables into the default file in two stages: DefaultIniLines builds a list of
 * lines tagged by kind, section and row, and DefaultIniText flattens that list into text. Key
 * lines come from kSettingKeys and the commented examples from kPerWeaponSections, so a row added
 * to either table appears here without a change to this code.
 */
#include "tools/common/default_ini.h"

#include <cstring>

#include "settings/hud_settings.h"
#include "settings/weapon_sections.h"
#include "tools/common/number_text.h"

namespace {

// A Float or Ratio default is read out of kHudSettingsInitial at the key's offset, while Integer
// and Text defaults come from the table row itself.
std::string ValueText(const SettingKey& key) {
    const char* field = reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset;
    switch (key.kind) {
        case SettingKind::Float:
        case SettingKind::Ratio: {
            float value;
            // Copied bytewise, since `field` is only a char pointer into the record; the key's
            // offset must therefore be that of a float.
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

const char* const kHeader[] = {
    "; Every key is optional: a missing key keeps the default shown here. Positions and",
    "; sizes are fractions of the screen: those measured across from the screen's edge or",
    "; the radar (Bars X, Weapon RightMargin, Icon Gap) of its width, all others of its",
    "; height. Comments stand on lines of their own: a ';' after a value is part of the",
    "; value. Save the file as ANSI, not UTF-8. While the game runs, a saved edit shows",
    "; within a second (LiveReload, the last key, switches this off), except for the",
    "; three keys that say otherwise.",
};

// The per-weapon sections have no fixed keys: commented examples show their form.
const char* const kWeaponIntroduction[] = {
    "",
    "; Per-weapon entries, read while the game runs. Each key is a weapon's internal name",
    "; (the game's own name for it, such as glock_silenced; letter case does not matter).",
    "; Remove the ';' in front of a section and an entry to use them.",
};

}  // namespace

std::vector<DefaultIniLine> DefaultIniLines() {
    std::vector<DefaultIniLine> lines;
    auto comment = [&](const std::string& text) { lines.push_back({DefaultIniLineKind::Comment, "", 0, text}); };
    comment(std::string(kDefaultIniTitleStart) + HUD_VERSION + ".");
    for (const char* text : kHeader) comment(text);
    // Section names in order of first appearance: rows of sections A, B, A give A, B. The loop
    // below then gathers both A rows under one heading, so a section's rows need not be adjacent
    // in the table.
    std::vector<std::string> sections;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        bool seen = false;
        for (const std::string& s : sections) seen = seen || s == kSettingKeys[i].section;
        if (!seen) sections.push_back(kSettingKeys[i].section);
    }
    for (const std::string& section : sections) {
        comment("");
        lines.push_back({DefaultIniLineKind::Section, section, 0, "[" + section + "]"});
        for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
            const SettingKey& key = kSettingKeys[i];
            if (section != key.section) continue;
            // The comment and its key carry the same row, which lets a caller pair them.
            lines.push_back({DefaultIniLineKind::KeyComment, section, i, std::string("; ") + key.description});
            lines.push_back({DefaultIniLineKind::Key, section, i, std::string(key.key) + "=" + ValueText(key)});
        }
    }
    for (const char* text : kWeaponIntroduction) comment(text);
    for (const PerWeaponSectionRow& row : kPerWeaponSections) {
        comment("");
        // The limit is one below the capacity: 64 would be written as 63.
        comment(std::string("; ") + row.use + " (" + std::to_string(row.valueCapacity - 1) + " characters at most).");
        // Only the text has the ';' and brackets; the section field holds the bare name.
        lines.push_back({DefaultIniLineKind::WeaponExample, row.name, 0, std::string(";[") + row.name + "]"});
        lines.push_back({DefaultIniLineKind::WeaponExample, row.name, 0, std::string(";") + row.example});
    }
    return lines;
}

std::string DefaultIniText() {
    std::string text;
    // Blank lines become a bare CR LF, and the last line is ended too.
    for (const DefaultIniLine& line : DefaultIniLines()) text += line.text + "\r\n";
    return text;
}
