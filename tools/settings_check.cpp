/*
 * Compares what a settings file says with what the plug-in makes of it, and prints the outcome as
 * text. CheckSettingsFile runs the plug-in's own loader on the file to learn the values in use,
 * then reads the file again through the Windows profile functions to judge the written text and to
 * find sections and keys that are not read. The table kSettingKeys drives the comparison, the
 * spelling suggestions and the printed key table. The loader works on the globals HudSettings and
 * SettingsPath, which are replaced for the run and then restored, so nothing else may use them
 * during a check.
 */
#include "tools/settings_check.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/hud_settings.h"
#include "tools/bar_settings_check.h"
#include "tools/float_text.h"
#include "settings/load_settings.h"
#include "settings/setting_number.h"

namespace {

// The longest number text the loader reads (its buffer holds 32 bytes).
constexpr size_t kNumberTextLimit = 31;
// Per-weapon keys are internal names; the lookups remember the last name in a buffer of
// 48 bytes, so a longer key is looked up again in every frame.
constexpr size_t kWeaponKeyLimit = 47;

// A section whose keys are weapon names instead of fixed setting names. Its keys cannot be
// compared with the settings table, so only the lengths of keys and values are checked.
struct WeaponSection {
    const char* name;
    uint32_t capacity;  // of the value's buffer, terminating zero included
    const char* what;
};
const WeaponSection kWeaponSections[] = {
    {"VrelKeys", kVrelKeyCapacity, "text key"},
    {"Names", kDisplayNameCapacity, "display name"},
    {"Icons", kTextureNameCapacity, "icon texture name"},
};

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// The profile functions ignore case in section and key names, so names are compared the same way
// here.
bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// A zero-separated list with a double zero at the end, as the profile service returns
// sections and their entries; the buffer grows until the list fits.
template <typename Read>
std::vector<std::string> ReadProfileList(Read read) {
    for (DWORD size = 4096;; size *= 2) {
        std::vector<char> buffer(size, '\0');
        const DWORD n = read(buffer.data(), size);
        // A profile list that does not fit returns the buffer size minus two: 4094 for the first
        // try of 4096, which leads to a try with 8192. At 64 MB the growth ends and the list is
        // taken as it is.
        if (n >= size - 2 && size < (64u << 20)) continue;  // cut: try a larger buffer
        std::vector<std::string> items;
        for (DWORD i = 0; i < n && i < size;) {
            const size_t length = strnlen(buffer.data() + i, size - i);
            if (length == 0) break;
            items.emplace_back(buffer.data() + i, length);
            // The step goes over the entry and its zero: in "A=1", zero, "B=2", zero, the items
            // start at 0 and 4.
            i += static_cast<DWORD>(length) + 1;
        }
        return items;
    }
}

// Returns the value as the profile service delivers it, with surrounding quotes already removed. A
// missing key and an empty value both give an empty string, so presence has to be found out from
// the section's entries. The large buffer lets a value longer than the plug-in's limits arrive
// with its real length.
std::string ReadValue(const std::string& path, const std::string& section, const std::string& key) {
    std::vector<char> buffer(1 << 16, '\0');
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), static_cast<DWORD>(buffer.size()),
                             path.c_str());
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}


std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Copies a field out of the record by its byte offset. T has to match the key's kind, because
// sizeof(T) bytes are taken whatever the field really is; memcpy avoids any alignment or aliasing
// trouble.
template <typename T>
T FieldOf(const HudSettingsRecord& record, const SettingKey& key) {
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + key.offset, sizeof(value));
    return value;
}
// The length is bounded by the field's capacity, so a text that fills its buffer without a
// terminating zero does not run into the next field.
std::string TextOf(const HudSettingsRecord& record, const SettingKey& key) {
    const char* field = reinterpret_cast<const char*>(&record) + key.offset;
    return std::string(field, strnlen(field, key.textCapacity));
}

// The text of the value in use, for the report. The bar settings come first: when BarsUsedText
// answers for a key, its text replaces the plain reading of the record.
std::string UsedText(const HudSettingsRecord& record, const SettingKey& key) {
    std::string bars;
    if (BarsUsedText(record, key, bars)) return bars;
    switch (key.kind) {
        case SettingKind::Float: return FloatText(FieldOf<float>(record, key));
        case SettingKind::Integer: return std::to_string(FieldOf<int32_t>(record, key));
        case SettingKind::Text: return Quoted(TextOf(record, key));
        case SettingKind::Colour: return ColourText(FieldOf<SettingColour>(record, key));
    }
    return "";
}

// Float and colour defaults are taken from the initial record, integer and text defaults from the
// key table itself. A changed default has to be changed in the place that belongs to its kind.
std::string DefaultText(const SettingKey& key) {
    switch (key.kind) {
        case SettingKind::Float: return FloatText(FieldOf<float>(kHudSettingsInitial, key));
        case SettingKind::Integer: return std::to_string(key.integerDefault);
        case SettingKind::Text: return Quoted(key.textDefault);
        case SettingKind::Colour: return ColourText(FieldOf<SettingColour>(kHudSettingsInitial, key));
    }
    return "";
}

// What the plug-in's loader makes of every key of `path`: the loader itself, run on the
// file, with the record and the path put back afterwards.
HudSettingsRecord LoadWithPlugin(const std::string& path) {
    const HudSettingsRecord saved = HudSettings;
    char savedPath[sizeof(SettingsPath)];
    std::memcpy(savedPath, SettingsPath, sizeof(SettingsPath));
    // Starting from the initial record keeps values of an earlier load from showing up as if they
    // came from this file.
    HudSettings = kHudSettingsInitial;
    std::memset(SettingsPath, 0, sizeof(SettingsPath));
    // At most one byte less than the buffer is copied, so the zero fill leaves a terminator. A
    // longer path would be cut and name another file, which is why CheckSettingsFile turns such
    // paths away first.
    std::memcpy(SettingsPath, path.c_str(), std::min(path.size(), sizeof(SettingsPath) - 1));
    LoadHudSettings();
    const HudSettingsRecord loaded = HudSettings;
    HudSettings = saved;
    std::memcpy(SettingsPath, savedPath, sizeof(SettingsPath));
    return loaded;
}

// Judges the written number with the loader's parser, on no more characters than the loader reads.
// A value can get two findings, one for being cut and one for what is left of it, but a text that
// is not a plain number is not also reported as a fraction.
void CheckNumberText(const SettingKey& key, const std::string& raw, std::vector<SettingFinding>& out) {
    auto add = [&](SettingWarning kind, const std::string& message) {
        out.push_back({kind, key.section, key.key, message});
    };
    const std::string read = raw.substr(0, kNumberTextLimit);
    if (raw.size() > kNumberTextLimit)
        add(SettingWarning::NumberCut, "the value has " + std::to_string(raw.size()) +
                                           " characters; only the first 31 are read: " + Quoted(read));
    const char* end = nullptr;
    const double value = ParseSettingNumber(read.c_str(), &end);
    // The parser's end pointer splits the text: if it stops at the p of "12px", taken is "12" and
    // rest is "px".
    const std::string taken(read.c_str(), static_cast<size_t>(end - read.c_str()));
    const std::string rest(end);
    // Without a digit nothing was really read, and a word would pass for a number. The digit test
    // also comes before the look at taken[0], so that character is known to exist.
    const bool hasDigit = std::any_of(taken.begin(), taken.end(), [](char c) { return c >= '0' && c <= '9'; });
    // "5." reads as 5, which is what it looks like.
    const bool plain = hasDigit && (rest.empty() || rest == ".") && taken[0] != ' ';
    const std::string shown =
        key.kind == SettingKind::Integer ? std::to_string(SettingNumberToInteger(value))
                                         : FloatText(static_cast<float>(value));
    if (!plain) {
        std::string message = Quoted(read) + " is read as " + shown +
                              ": numbers are plain decimals (digits, an optional leading '-' and one '.')";
        if (!rest.empty()) message += "; reading stops at " + Quoted(rest);
        add(SettingWarning::NumberText, message);
        return;
    }
    if (key.kind == SettingKind::Integer) {
        // Converting back shows whether anything was lost: 3 returns as 3, while 2.7 becomes 2 and
        // differs. A double holds every 32-bit integer exactly, so whole numbers in range raise no
        // false warning.
        const int32_t integer = SettingNumberToInteger(value);
        if (static_cast<double>(integer) != value) {
            std::string message = Quoted(read) + " is used as " + std::to_string(integer) + ": this key takes whole numbers";
            // INT32_MIN stands for a value out of range here. A written -2147483648 compares equal
            // above and does not reach this line.
            if (integer == INT32_MIN) message += " (the value is out of range)";
            else message += ", the fraction is dropped";
            add(SettingWarning::IntegerCut, message);
        }
    }
}

// "State01" or "State14": Context keys that look like a state's key but are never read.
bool CheckContextKey(const std::string& key, std::vector<SettingFinding>& out) {
    // Returns true when it has added a finding, and the caller then leaves out its general
    // message. It is asked only about keys that are not in the table, so a correctly written state
    // key does not get here. "State" alone or "StateX" gives false.
    if (key.size() <= 5 || !SameName(key.substr(0, 5), "State")) return false;
    const std::string digits = key.substr(5);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // Leading zeros are dropped for the comparison: "01" becomes "1", and "00", where no other
    // digit is found, becomes "0".
    size_t first = digits.find_first_not_of('0');
    const std::string number = first == std::string::npos ? "0" : digits.substr(first);
    std::string message = "never read: ";
    // The length is tested first, so std::atoi sees at most two digits and cannot overflow.
    // "State0014" becomes 14 and gets the range message, "State01" becomes 1 and is pointed to
    // State1.
    if (number.size() > 2 || std::atoi(number.c_str()) > kContextStateCount - 1)
        message += "the context states are 0 to 13";
    else
        message += "state numbers are written without leading zeros (State" + number + ")";
    out.push_back({SettingWarning::ContextKey, "Context", key, message});
    return true;
}

// The candidate with the fewest edits, or an empty string when none is close enough. On a tie the
// earlier candidate stays, so the order of the list matters.
std::string Nearest(const std::string& name, const std::vector<std::string>& candidates) {
    std::string best;
    int bestDistance = 1 << 30;
    for (const std::string& c : candidates) {
        const int d = EditDistance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    // Longer names may differ more: 6 letters allow 2 edits, 12 letters allow 4. With no
    // candidates the starting distance is far above this limit, and nothing is suggested.
    const int allowed = std::max<int>(2, static_cast<int>(name.size()) / 3);
    return bestDistance <= allowed ? best : std::string();
}

// An entry without '=' is returned whole, because substr then runs to the end.
std::string EntryKey(const std::string& entry) { return entry.substr(0, entry.find('=')); }

void CheckRepeats(const std::string& section, const std::vector<std::string>& entries,
                  std::vector<SettingFinding>& out) {
    std::vector<std::string> seen;
    for (const std::string& entry : entries) {
        const std::string key = Lower(EntryKey(entry));
        // Only the second appearance finds a count of exactly one, so a key written three times is
        // still reported once.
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
        case SettingWarning::UnknownSection: return "unknown section";
        case SettingWarning::UnknownKey: return "unknown key";
        case SettingWarning::ContextKey: return "context key";
        case SettingWarning::TextCut: return "text cut";
        case SettingWarning::WeaponKeyLong: return "long weapon key";
        case SettingWarning::RepeatedKey: return "repeated key";
        case SettingWarning::RepeatedSection: return "repeated section";
        case SettingWarning::BadColour: return "colour";
        case SettingWarning::OutOfRange: return "range";
        case SettingWarning::ThresholdOrder: return "threshold order";
    }
    return "";
}

// Builds a Markdown table of the settings, one row for each entry of kSettingKeys in table order.
std::string SettingsKeyTable() {
    std::string out = "| section | key | default | what it does |\n|---|---|---|---|\n";
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        std::string value = DefaultText(key);
        // DefaultText puts text in quotes. An empty one is shown as a word so that the cell is not
        // blank, and other texts lose the quotes again.
        if (value == "\"\"") value = "(empty)";
        else if (key.kind == SettingKind::Text) value = value.substr(1, value.size() - 2);
        std::string description = key.description;
        // A bare '|' would end the table cell. The search goes on two characters later, past the
        // backslash and the bar: in "a|b" the bar moves from 1 to 2 and the search resumes at 3.
        // Starting one earlier would find the same bar again without end.
        for (size_t at = description.find('|'); at != std::string::npos; at = description.find('|', at + 2))
            description.replace(at, 1, "\\|");
        out += std::string("| ") + key.section + " | " + key.key + " | " + value + " | " + description + " |\n";
    }
    return out;
}

// The number of single-character insertions, deletions and replacements that turn one name into
// the other, ignoring case. Two swapped letters cost 2, so "Wdith" is 2 away from "Width", just
// within what Nearest allows for short names.
int EditDistance(const std::string& a, const std::string& b) {
    const std::string x = Lower(a), y = Lower(b);
    std::vector<int> row(y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j) row[j] = static_cast<int>(j);
    // After round i, row[j] is the distance between the first i characters of x and the first j of
    // y. One row is enough because only the value up and to the left is overwritten too early, and
    // diagonal keeps it.
    for (size_t i = 1; i <= x.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= y.size(); ++j) {
            const int above = row[j];
            // The three choices are dropping a character of x, inserting one of y, and matching or
            // replacing. row[j] still holds the previous round's value here, while row[j - 1] is
            // already from this one.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

// On an early return readable is not set and error says why, and the report then prints only that.
// Otherwise the findings come in a fixed order: those of the table's keys, those of the bars taken
// together, then those found by walking the file's sections.
SettingsCheck CheckSettingsFile(const std::string& givenPath) {
    SettingsCheck check;
    char full[MAX_PATH * 4];
    // The profile functions look for a bare file name in the Windows folder, so the path is made
    // absolute first. If the buffer is too small, the return value is the size needed and not a
    // length, hence the second test.
    const DWORD n = GetFullPathNameA(givenPath.c_str(), sizeof(full), full, nullptr);
    if (n == 0 || n >= sizeof(full)) {
        check.error = "cannot resolve the path " + givenPath;
        return check;
    }
    const std::string path(full, n);
    // The profile functions would answer a missing file with empty lists and defaults, which looks
    // like an empty settings file, so its existence is tested here.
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
    check.used = used;
    std::vector<std::string> mainSections;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i)
        if (std::find(mainSections.begin(), mainSections.end(), kSettingKeys[i].section) == mainSections.end())
            mainSections.push_back(kSettingKeys[i].section);
    // The weapon sections are added only for the spelling suggestions. mainSections has to stay
    // without them, since it decides below whether a section's keys are compared with the table.
    std::vector<std::string> knownSections = mainSections;
    for (const WeaponSection& w : kWeaponSections) knownSections.push_back(w.name);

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
        // Presence is read from the entry lists because ReadValue cannot tell an absent key from
        // an empty one. The report shows the first as absent and the second as empty quotes.
        for (const std::string& section : sections) {
            if (!SameName(section, key.section)) continue;
            for (const std::string& entry : entriesOf(section)) row.present = row.present || SameName(EntryKey(entry), key.key);
        }
        row.raw = row.present ? ReadValue(path, key.section, key.key) : std::string();
        row.used = UsedText(used, key);
        row.defaultValue = DefaultText(key);
        // An empty number value is not judged as number text; the used column still shows what the
        // loader made of it.
        if (row.present && (key.kind == SettingKind::Float || key.kind == SettingKind::Integer) && !row.raw.empty())
            CheckNumberText(key, row.raw, check.findings);
        if (row.present && !row.raw.empty()) CheckReplacedValue(key, row.raw, used, check.findings);
        // The capacity counts the terminating zero: with 16, a value of 15 characters fits and one
        // of 16 is reported.
        if (row.present && key.kind == SettingKind::Text && row.raw.size() > key.textCapacity - 1)
            check.findings.push_back({SettingWarning::TextCut, key.section, key.key,
                                      Quoted(row.raw) + " has " + std::to_string(row.raw.size()) +
                                          " characters; the plug-in uses the first " +
                                          std::to_string(key.textCapacity - 1) + ": " + row.used});
        check.rows.push_back(row);
    }
    // This looks at the loaded record as a whole, so it runs once after the loop and not for each
    // key.
    CheckBarsTogether(used, check.findings);

    // Everything else in the file.
    std::vector<std::string> seenSections;
    for (const std::string& section : sections) {
        // Asking for a section by name gives the first one of that name, so going on with a repeat
        // would report the first section's keys a second time. Names that differ only in case
        // count as repeats.
        if (std::find(seenSections.begin(), seenSections.end(), Lower(section)) != seenSections.end()) {
            check.findings.push_back({SettingWarning::RepeatedSection, section, "",
                                      "the section is written more than once; only the first one is read, so "
                                      "the keys under the later ones are ignored: move them up into the first"});
            continue;
        }
        seenSections.push_back(Lower(section));
        const std::vector<std::string> entries = entriesOf(section);
        CheckRepeats(section, entries, check.findings);
        const WeaponSection* weapon = nullptr;
        for (const WeaponSection& w : kWeaponSections)
            if (SameName(section, w.name)) weapon = &w;
        if (weapon != nullptr) {
            for (const std::string& entry : entries) {
                const std::string key = EntryKey(entry);
                if (key.size() > kWeaponKeyLimit)
                    check.findings.push_back(
                        {SettingWarning::WeaponKeyLong, section, key,
                         "the key has " + std::to_string(key.size()) +
                             " characters; a weapon name longer than 47 is looked up again in every frame"});
                // The value is fetched again instead of being cut out of the entry, so that quotes
                // removed by the profile service do not count towards its length.
                const std::string value = ReadValue(path, section, key);
                if (value.size() > weapon->capacity - 1)
                    check.findings.push_back({SettingWarning::TextCut, section, key,
                                              std::string("the ") + weapon->what + " has " +
                                                  std::to_string(value.size()) + " characters; the plug-in uses the first " +
                                                  std::to_string(weapon->capacity - 1) + ": " +
                                                  Quoted(value.substr(0, weapon->capacity - 1))});
            }
            // Any key may be a weapon name, so the unknown-key test below must not see these
            // entries.
            continue;
        }
        const bool known = std::any_of(mainSections.begin(), mainSections.end(),
                                       [&](const std::string& s) { return SameName(s, section); });
        // One finding covers the whole unknown section; its keys are not reported one by one.
        if (!known) {
            const std::string suggestion = Nearest(section, knownSections);
            check.findings.push_back({SettingWarning::UnknownSection, section, "",
                                      "the plug-in never reads this section" +
                                          (suggestion.empty() ? std::string() : "; did you mean [" + suggestion + "]?")});
            continue;
        }
        std::vector<std::string> keysHere;
        for (uint32_t i = 0; i < kSettingKeyCount; ++i)
            if (SameName(kSettingKeys[i].section, section)) keysHere.push_back(kSettingKeys[i].key);
        for (const std::string& entry : entries) {
            const std::string key = EntryKey(entry);
            if (std::any_of(keysHere.begin(), keysHere.end(), [&](const std::string& k) { return SameName(k, key); }))
                continue;
            // This comes before the general message, which might otherwise suggest a neighbouring
            // state for a number that does not exist.
            if (SameName(section, "Context") && CheckContextKey(key, check.findings)) continue;
            std::string message = "the plug-in never reads this key";
            std::string elsewhere;
            // The first table section that has a key of this name wins. An exact name in another
            // section is stronger evidence than a similar spelling in this one, so it is preferred
            // in the message.
            for (uint32_t i = 0; i < kSettingKeyCount; ++i)
                if (elsewhere.empty() && SameName(kSettingKeys[i].key, key)) elsewhere = kSettingKeys[i].section;
            const std::string suggestion = Nearest(key, keysHere);
            if (!elsewhere.empty()) message += " in this section; it belongs in [" + elsewhere + "]";
            else if (!suggestion.empty()) message += "; did you mean " + suggestion + "?";
            check.findings.push_back({SettingWarning::UnknownKey, section, key, message});
        }
    }
    return check;
}

// Prints the rows as one aligned table per section, followed by the findings. A check that failed
// early gives only the path and the error.
std::string FormatSettingsReport(const std::string& path, const SettingsCheck& check) {
    std::string out = "Settings file: " + path + "\n";
    if (!check.readable) return out + "error: " + check.error + "\n";
    size_t widths[4] = {3, 13, 4, 7};
    for (const SettingRow& row : check.rows) {
        widths[0] = std::max(widths[0], row.key.size());
        // The 2 makes room for the quotes. The limit of 40 keeps one long value from stretching
        // the whole column.
        widths[1] = std::max(widths[1], std::min<size_t>(row.raw.size() + 2, 40));
        widths[2] = std::max(widths[2], row.used.size());
    }
    auto cell = [](std::string text, size_t width) {
        // Only the file column can be too narrow, as the others grow to their longest text. At
        // width 40 a longer text keeps 37 characters and gets three dots. Two blanks always follow
        // the cell, so neighbouring columns do not touch.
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
        // Findings about a whole section carry an empty key, and the blank before the key is then
        // left out as well.
        out += "warning: [" + f.section + "]" + (f.key.empty() ? "" : " " + f.key) + ": " + f.message + "\n";
    }
    if (check.findings.empty())
        out += "No warnings: every key is read as written.\n";
    else
        out += std::to_string(check.findings.size()) + (check.findings.size() == 1 ? " warning.\n" : " warnings.\n");
    return out;
}
