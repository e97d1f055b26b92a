#include "tools/settings_check.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/hud_settings.h"
#include "tools/float_text.h"
#include "settings/load_settings.h"
#include "settings/setting_number.h"
#include "settings/setting_rules.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// A zero-separated list with a double zero at the end, as the profile service returns
// sections and their entries; the buffer grows until the list fits.
template <typename Read>
std::vector<std::string> ReadProfileList(Read read) {
    for (DWORD size = 4096;; size *= 2) {
        std::vector<char> buffer(size, '\0');
        const DWORD n = read(buffer.data(), size);
        if (n >= size - 2 && size < (64u << 20)) continue;  // cut: try a larger buffer
        std::vector<std::string> items;
        for (DWORD i = 0; i < n && i < size;) {
            const size_t length = strnlen(buffer.data() + i, size - i);
            if (length == 0) break;
            items.emplace_back(buffer.data() + i, length);
            i += static_cast<DWORD>(length) + 1;
        }
        return items;
    }
}

std::string ReadValue(const std::string& path, const std::string& section, const std::string& key) {
    std::vector<char> buffer(1 << 16, '\0');
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), static_cast<DWORD>(buffer.size()),
                             path.c_str());
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}


std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

template <typename T>
T FieldOf(const HudSettingsRecord& record, const SettingKey& key) {
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + key.offset, sizeof(value));
    return value;
}
std::string TextOf(const HudSettingsRecord& record, const SettingKey& key) {
    const char* field = reinterpret_cast<const char*>(&record) + key.offset;
    return std::string(field, strnlen(field, key.textCapacity));
}

std::string UsedText(const HudSettingsRecord& record, const SettingKey& key) {
    switch (key.kind) {
        case SettingKind::Float: return FloatText(FieldOf<float>(record, key));
        case SettingKind::Integer: return std::to_string(FieldOf<int32_t>(record, key));
        case SettingKind::Text: return Quoted(TextOf(record, key));
    }
    return "";
}

std::string DefaultText(const SettingKey& key) {
    switch (key.kind) {
        case SettingKind::Float: return FloatText(FieldOf<float>(kHudSettingsInitial, key));
        case SettingKind::Integer: return std::to_string(key.integerDefault);
        case SettingKind::Text: return Quoted(key.textDefault);
    }
    return "";
}

// What the plug-in's loader makes of every key of `path`: the loader itself, run on the
// file, with the record and the path put back afterwards.
HudSettingsRecord LoadWithPlugin(const std::string& path) {
    const HudSettingsRecord saved = HudSettings;
    char savedPath[sizeof(SettingsPath)];
    std::memcpy(savedPath, SettingsPath, sizeof(SettingsPath));
    HudSettings = kHudSettingsInitial;
    std::memset(SettingsPath, 0, sizeof(SettingsPath));
    std::memcpy(SettingsPath, path.c_str(), std::min(path.size(), sizeof(SettingsPath) - 1));
    LoadHudSettings();
    const HudSettingsRecord loaded = HudSettings;
    HudSettings = saved;
    std::memcpy(SettingsPath, savedPath, sizeof(SettingsPath));
    return loaded;
}

SettingWarning WarningOf(SettingRule rule) {
    switch (rule) {
        case SettingRule::NumberCut: return SettingWarning::NumberCut;
        case SettingRule::InlineComment: return SettingWarning::InlineComment;
        case SettingRule::NumberText: return SettingWarning::NumberText;
        case SettingRule::IntegerCut: return SettingWarning::IntegerCut;
        case SettingRule::NotPositive: return SettingWarning::NotPositive;
        case SettingRule::OffScreen: return SettingWarning::OffScreen;
        case SettingRule::TextCut: return SettingWarning::TextCut;
        case SettingRule::WeaponKeyLong: return SettingWarning::WeaponKeyLong;
        case SettingRule::UnknownSection: return SettingWarning::UnknownSection;
        case SettingRule::ContextKey: return SettingWarning::ContextKey;
        case SettingRule::None:
        case SettingRule::UnknownKey:
        case SettingRule::OtherSectionKey: break;
    }
    return SettingWarning::UnknownKey;
}

// Every rule that applies to the value of `key`, in the rules' order.
void CheckValue(const SettingKey& key, const std::string& raw, std::vector<SettingFinding>& out) {
    const uint32_t found = CheckSettingValue(key, raw.c_str());
    for (uint32_t r = 0; r < 32; ++r) {
        if ((found & (1u << r)) == 0) continue;
        const SettingRule rule = static_cast<SettingRule>(r);
        char message[512];
        DescribeSettingValue(rule, key, raw.c_str(), message, sizeof(message));
        out.push_back({WarningOf(rule), key.section, key.key, message});
    }
}

std::string EntryKey(const std::string& entry) { return entry.substr(0, entry.find('=')); }

void CheckRepeats(const std::string& section, const std::vector<std::string>& entries,
                  std::vector<SettingFinding>& out) {
    std::vector<std::string> seen;
    for (const std::string& entry : entries) {
        const std::string key = Lower(EntryKey(entry));
        if (std::count(seen.begin(), seen.end(), key) == 1)
            out.push_back({SettingWarning::RepeatedKey, section, EntryKey(entry),
                           "written more than once; only the first one is read"});
        seen.push_back(key);
    }
}

}  // namespace

const char* SettingWarningName(SettingWarning kind) {
    switch (kind) {
        case SettingWarning::NumberText: return "number";
        case SettingWarning::NumberCut: return "number cut";
        case SettingWarning::IntegerCut: return "whole number";
        case SettingWarning::InlineComment: return "comment in value";
        case SettingWarning::NotPositive: return "size not positive";
        case SettingWarning::OffScreen: return "off screen";
        case SettingWarning::UnknownSection: return "unknown section";
        case SettingWarning::UnknownKey: return "unknown key";
        case SettingWarning::ContextKey: return "context key";
        case SettingWarning::TextCut: return "text cut";
        case SettingWarning::WeaponKeyLong: return "long weapon key";
        case SettingWarning::RepeatedKey: return "repeated key";
        case SettingWarning::RepeatedSection: return "repeated section";
    }
    return "";
}

std::string SettingsKeyTable() {
    std::string out = "| section | key | default | what it does |\n|---|---|---|---|\n";
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        std::string value = DefaultText(key);
        if (value == "\"\"") value = "(empty)";
        else if (key.kind == SettingKind::Text) value = value.substr(1, value.size() - 2);
        std::string description = key.description;
        for (size_t at = description.find('|'); at != std::string::npos; at = description.find('|', at + 2))
            description.replace(at, 1, "\\|");
        out += std::string("| ") + key.section + " | " + key.key + " | " + value + " | " + description + " |\n";
    }
    return out;
}

SettingsCheck CheckSettingsFile(const std::string& givenPath) {
    SettingsCheck check;
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(givenPath.c_str(), sizeof(full), full, nullptr);
    if (n == 0 || n >= sizeof(full)) {
        check.error = "cannot resolve the path " + givenPath;
        return check;
    }
    const std::string path(full, n);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        check.error = "no settings file at " + path;
        return check;
    }
    if (path.size() >= kSettingsPathLimit) {
        check.error = "the path " + path + " is longer than the plug-in's path buffer (259 characters)";
        return check;
    }
    check.readable = true;

    const HudSettingsRecord used = LoadWithPlugin(path);
    const std::vector<std::string> sections = ReadProfileList(
        [&](char* buffer, DWORD size) { return GetPrivateProfileSectionNamesA(buffer, size, path.c_str()); });
    auto entriesOf = [&](const std::string& section) {
        return ReadProfileList([&](char* buffer, DWORD size) {
            return GetPrivateProfileSectionA(section.c_str(), buffer, size, path.c_str());
        });
    };

    // The keys the plug-in reads at start-up, in its order.
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        SettingRow row;
        row.section = key.section;
        row.key = key.key;
        for (const std::string& section : sections) {
            if (!SameName(section, key.section)) continue;
            for (const std::string& entry : entriesOf(section)) row.present = row.present || SameName(EntryKey(entry), key.key);
        }
        row.raw = row.present ? ReadValue(path, key.section, key.key) : std::string();
        row.used = UsedText(used, key);
        row.defaultValue = DefaultText(key);
        if (row.present) CheckValue(key, row.raw, check.findings);
        check.rows.push_back(row);
    }

    // Everything else in the file.
    std::vector<std::string> seenSections;
    for (const std::string& section : sections) {
        if (std::find(seenSections.begin(), seenSections.end(), Lower(section)) != seenSections.end()) {
            check.findings.push_back({SettingWarning::RepeatedSection, section, "",
                                      "the section is written more than once; only the first one is read, so "
                                      "the keys under the later ones are ignored: move them up into the first"});
            continue;
        }
        seenSections.push_back(Lower(section));
        const std::vector<std::string> entries = entriesOf(section);
        CheckRepeats(section, entries, check.findings);
        char message[512];
        if (WeaponSectionCapacity(section.c_str()) != 0) {
            for (const std::string& entry : entries) {
                const std::string key = EntryKey(entry);
                const std::string value = ReadValue(path, section, key);
                const uint32_t found = CheckWeaponEntry(section.c_str(), key.c_str(), value.c_str());
                for (const SettingRule rule : {SettingRule::WeaponKeyLong, SettingRule::TextCut}) {
                    if ((found & SettingRuleBit(rule)) == 0) continue;
                    DescribeWeaponEntry(rule, section.c_str(), key.c_str(), value.c_str(), message, sizeof(message));
                    check.findings.push_back({WarningOf(rule), section, key, message});
                }
            }
            continue;
        }
        const char* nearest = nullptr;
        SettingRule rule = CheckSettingName(section.c_str(), nullptr, &nearest);
        if (rule != SettingRule::None) {
            DescribeSettingName(rule, section.c_str(), nullptr, nearest, message, sizeof(message));
            check.findings.push_back({WarningOf(rule), section, "", message});
            continue;
        }
        for (const std::string& entry : entries) {
            const std::string key = EntryKey(entry);
            rule = CheckSettingName(section.c_str(), key.c_str(), &nearest);
            if (rule == SettingRule::None) continue;
            DescribeSettingName(rule, section.c_str(), key.c_str(), nearest, message, sizeof(message));
            check.findings.push_back({WarningOf(rule), section, key, message});
        }
    }
    return check;
}

std::string FormatSettingsReport(const std::string& path, const SettingsCheck& check) {
    std::string out = "Settings file: " + path + "\n";
    if (!check.readable) return out + "error: " + check.error + "\n";
    size_t widths[4] = {3, 13, 4, 7};
    for (const SettingRow& row : check.rows) {
        widths[0] = std::max(widths[0], row.key.size());
        widths[1] = std::max(widths[1], std::min<size_t>(row.raw.size() + 2, 40));
        widths[2] = std::max(widths[2], row.used.size());
    }
    auto cell = [](std::string text, size_t width) {
        if (text.size() > width) text = text.substr(0, width - 3) + "...";
        return text + std::string(width - text.size() + 2, ' ');
    };
    // One table per section, in the order the sections first come up.
    std::vector<std::string> sections;
    for (const SettingRow& row : check.rows)
        if (std::find(sections.begin(), sections.end(), row.section) == sections.end()) sections.push_back(row.section);
    for (const std::string& section : sections) {
        out += "\n[" + section + "]\n  " + cell("key", widths[0]) + cell("in the file", widths[1]) +
               cell("used", widths[2]) + "default\n";
        for (const SettingRow& row : check.rows) {
            if (row.section != section) continue;
            const std::string raw = row.present ? Quoted(row.raw) : std::string("(absent)");
            out += "  " + cell(row.key, widths[0]) + cell(raw, widths[1]) + cell(row.used, widths[2]) +
                   row.defaultValue + "\n";
        }
    }
    out += "\n";
    for (const SettingFinding& f : check.findings) {
        out += "warning: [" + f.section + "]" + (f.key.empty() ? "" : " " + f.key) + ": " + f.message + "\n";
    }
    if (check.findings.empty())
        out += "No warnings: every key is read as written.\n";
    else
        out += std::to_string(check.findings.size()) + (check.findings.size() == 1 ? " warning.\n" : " warnings.\n");
    return out;
}
