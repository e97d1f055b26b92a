#include "tools/check/settings_check.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/host_interface.h"
#include "settings/hud_settings.h"
#include "tools/check/bar_settings_check.h"
#include "tools/common/file_kind.h"
#include "tools/common/lower_text.h"
#include "tools/common/number_text.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"
#include "settings/load_settings.h"
#include "settings/setting_number.h"
#include "settings/setting_rules.h"
#include "settings/settings_lines.h"
#include "settings/profile_text.h"
#include "tools/common/beside_file.h"

namespace {

// The value as the profile service hands it to the plug-in: the ANSI code page's bytes.
std::string ReadValue(const std::string& path, const std::string& section, const std::string& key) {
    // Room for 65535 characters and the terminator; the service cuts a longer value to that.
    std::vector<wchar_t> buffer(1 << 16, L'\0');
    // The names come from the file's lines in the ANSI code page and are widened, so that the wide
    // call looks up the same letters. The default is empty, so a missing key and an empty value
    // both come back as "".
    const DWORD n = GetPrivateProfileStringW(Wide(Utf8OfAnsi(section)).c_str(), Wide(Utf8OfAnsi(key)).c_str(), L"",
                                             buffer.data(), static_cast<DWORD>(buffer.size()), Wide(path).c_str());
    // n counts the characters copied without the terminator, so the zeros left in the buffer stay
    // out of the text.
    return Ansi(std::wstring(buffer.data(), n));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Copies the field at the key's byte offset in the record. T has to be the field's real type:
// callers choose it by key.kind, and nothing here checks it.
template <typename T>
T FieldOf(const HudSettingsRecord& record, const SettingKey& key) {
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + key.offset, sizeof(value));
    return value;
}
std::string TextOf(const HudSettingsRecord& record, const SettingKey& key) {
    // The field has a fixed size, and strnlen stops at textCapacity, so a text that fills it
    // without a terminator is not read into the next field.
    const char* field = reinterpret_cast<const char*>(&record) + key.offset;
    return std::string(field, strnlen(field, key.textCapacity));
}

std::string UsedText(const HudSettingsRecord& record, const SettingKey& key) {
    std::string bars;
    if (BarsUsedText(record, key, bars)) return bars;
    switch (key.kind) {
        case SettingKind::Float: return KeyNumberText(key, FieldOf<float>(record, key));
        // A ratio is read by its own parser: written as its nearest decimal.
        case SettingKind::Ratio: return FloatText(FieldOf<float>(record, key));
        case SettingKind::Integer: return std::to_string(FieldOf<int32_t>(record, key));
        case SettingKind::Text: return Quoted(TextOf(record, key));
        case SettingKind::Colour: return ColourText(FieldOf<SettingColour>(record, key));
    }
    return "";
}

// Numbers with a fraction and colours take their default from the initial record, integers and
// texts from the key table. The text has to keep the form UsedText gives, because UsesDefault
// compares the two as strings for the bars' keys.
std::string DefaultText(const SettingKey& key) {
    switch (key.kind) {
        case SettingKind::Float:
        case SettingKind::Ratio: return FloatText(FieldOf<float>(kHudSettingsInitial, key));
        case SettingKind::Integer: return std::to_string(key.integerDefault);
        case SettingKind::Text: return Quoted(key.textDefault);
        case SettingKind::Colour: return ColourText(FieldOf<SettingColour>(kHudSettingsInitial, key));
    }
    return "";
}

// The value text of each key of the table as the loader's one read of it gave it (at most
// kSettingValueTextBytes - 1 bytes), or absent.
struct LoadedValue {
    bool present = false;
    std::string raw;
};
std::vector<LoadedValue>* LoadedValues = nullptr;

void KeepLoadedValue() {
    LoadedValue value;
    value.present = SettingValueTextPresent();
    if (value.present) value.raw = SettingValueText;
    LoadedValues->push_back(value);
}

// What the plug-in's loader makes of every key of `path`: the loader itself, run on the
// file, with the record and the path put back afterwards; `values` receives each key's
// value text from the same reads.
HudSettingsRecord LoadWithPlugin(const std::string& path, std::vector<LoadedValue>& values) {
    const HudSettingsRecord saved = HudSettings;
    const std::wstring savedPath = SettingsFile.path;
    HudSettings = kHudSettingsInitial;
    // In the long form where it needs one: CheckSettingsFile saw to it that the profile
    // service takes it.
    const std::wstring wide = WidePathForFiles(path);
    std::wmemcpy(SettingsFile.path, wide.c_str(), std::min<size_t>(wide.size(), kSettingsPathCapacity - 1));
    SettingsFile.path[std::min<size_t>(wide.size(), kSettingsPathCapacity - 1)] = 0;
    values.clear();
    LoadedValues = &values;
    LoadHudSettings(KeepLoadedValue);
    LoadedValues = nullptr;
    if (values.size() != kSettingKeyCount) values.assign(kSettingKeyCount, LoadedValue());  // refused: defaults
    const HudSettingsRecord loaded = HudSettings;
    HudSettings = saved;
    std::wmemcpy(SettingsFile.path, savedPath.c_str(), savedPath.size() + 1);
    return loaded;
}

// The checker's kind of each of the plug-in's rules, in the rules' order: one row each, so
// that a rule added to SettingRule without its row here fails to compile.
struct RuleWarning {
    SettingRule rule;
    SettingWarning warning;
};
constexpr RuleWarning kRuleWarnings[] = {
    {SettingRule::None, SettingWarning::UnknownKey},  // never reported
    {SettingRule::NumberCut, SettingWarning::NumberCut},
    {SettingRule::InlineComment, SettingWarning::InlineComment},
    {SettingRule::NumberText, SettingWarning::NumberText},
    {SettingRule::IntegerCut, SettingWarning::IntegerCut},
    {SettingRule::NotPositive, SettingWarning::NotPositive},
    {SettingRule::OffScreen, SettingWarning::OffScreen},
    {SettingRule::TooLarge, SettingWarning::TooLarge},
    {SettingRule::TextCut, SettingWarning::TextCut},
    {SettingRule::WeaponKeyLong, SettingWarning::WeaponKeyLong},
    {SettingRule::BadColour, SettingWarning::BadColour},
    {SettingRule::OutOfRange, SettingWarning::OutOfRange},
    {SettingRule::BadRatio, SettingWarning::BadRatio},
    {SettingRule::UnknownSection, SettingWarning::UnknownSection},
    {SettingRule::UnknownKey, SettingWarning::UnknownKey},
    {SettingRule::OtherSectionKey, SettingWarning::UnknownKey},
    {SettingRule::ContextKey, SettingWarning::ContextKey},
};
constexpr bool RuleWarningsInOrder() {
    for (uint32_t r = 0; r < sizeof(kRuleWarnings) / sizeof(kRuleWarnings[0]); ++r)
        if (static_cast<uint32_t>(kRuleWarnings[r].rule) != r) return false;
    return true;
}
static_assert(sizeof(kRuleWarnings) / sizeof(kRuleWarnings[0]) == kSettingRuleCount, "a row for each rule");
static_assert(RuleWarningsInOrder(), "the rows in the order of SettingRule");

SettingWarning WarningOf(SettingRule rule) { return kRuleWarnings[static_cast<uint32_t>(rule)].warning; }

// ---- The file's own lines, split and parsed by the plug-in's line reader, which reads
// them as the profile service does.

struct IniLine {
    enum Kind { Blank, Comment, Section, Entry, NoEquals, Unclosed, Nameless } kind = Blank;
    int number = 0;
    std::string name;  // Section: the section's name; Entry: the key; NoEquals, Unclosed: the line
    std::string value;  // Entry: the value as the profile service gives it (quotes removed)
};

// When decoded is false the lines stay empty and an encoding finding tells why; CheckSettingsFile
// then leaves out the finding about no known section, which would only repeat the trouble.
struct IniText {
    bool decoded = false;  // false: the bytes are no text the profile service reads
    std::vector<IniLine> lines;
    std::vector<SettingFinding> encoding;  // findings about the bytes themselves
};

// The length of the UTF-8 sequence at `i` (2 to 4), or 0 when the bytes are not one.
size_t Utf8Sequence(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The first byte gives the length; C0, C1 and everything from F5 up start no sequence. So C3
    // B6 gives 2, while a lone F6, the same letter in the Western code page, gives 0.
    size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the text counts as none, which also keeps the loop below
    // within the string.
    if (length == 0 || i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

// Guesses from the zero bytes among the first 512. ASCII letters in UTF-16 have a zero as every
// second byte, while text in an 8-bit code page has practically none. "[Icon]" in little-endian
// order is 12 bytes with 6 zeros at odd places, and 6 * 4 >= 12 says yes.
bool LooksLikeUtf16(const std::string& bytes) {
    const size_t n = std::min<size_t>(bytes.size(), 512);
    if (n < 4) return false;
    // Counted apart by position, since little-endian text has its zeros at odd places and
    // big-endian text at even ones.
    size_t zeroEven = 0, zeroOdd = 0;
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] == '\0') ++(i % 2 == 0 ? zeroEven : zeroOdd);
    // A quarter of all bytes is half the places of one parity, so text with some letters beyond
    // Latin still passes.
    return zeroEven * 4 >= n || zeroOdd * 4 >= n;
}

namespace {

IniText ReadIniText(const std::string& bytes) {
    IniText ini;
    std::string text = bytes;
    bool utf8Mark = false;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // UTF-8 with its mark: the profile service reads it as such.
        utf8Mark = true;
        std::wstring wide(text.size(), L'\0');
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.data() + 3, static_cast<int>(text.size() - 3), wide.data(),
                                          static_cast<int>(wide.size()));
        wide.resize(static_cast<size_t>(std::max(n, 0)));
        text = Ansi(wide);
    } else if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) {
        // UTF-16 with its mark: the profile service reads it as such.
        const size_t low = text[0] == '\xFF' ? 0 : 1;
        std::wstring wide;
        for (size_t i = 2; i + 1 < text.size(); i += 2)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(text[i + low]) |
                                         static_cast<unsigned char>(text[i + 1 - low]) << 8);
        text = Ansi(wide);
    } else if (LooksLikeUtf16(text)) {
        ini.encoding.push_back({SettingWarning::Utf16NoMark, 1, "", "",
                                "the file looks like UTF-16 text without its byte-order mark: the plug-in reads it "
                                "byte by byte and finds no settings in it; save it as ANSI (Notepad: Save as, "
                                "Encoding: ANSI)"});
        return ini;
    }
    ini.decoded = true;
    bool nonAsciiReported = false;
    SettingsLineReader reader;
    BeginSettingsLines(reader, text.data(), static_cast<uint32_t>(text.size()));
    SettingsLine l;
    while (NextSettingsLine(reader, l)) {
        IniLine line;
        line.number = static_cast<int>(l.number);
        const std::string raw(l.line.text, l.line.length);
        if (!utf8Mark && !nonAsciiReported) {
            bool nonAscii = false, valid = true;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (static_cast<unsigned char>(raw[i]) < 0x80) continue;
                nonAscii = true;
                const size_t length = Utf8Sequence(raw, i);
                if (length == 0) valid = false;
                else i += length - 1;
            }
            if (nonAscii && valid) {
                nonAsciiReported = true;
                ini.encoding.push_back(
                    {SettingWarning::Utf8Text, line.number, "", "",
                     "non-ASCII text saved as UTF-8: the plug-in reads the bytes in the Windows (ANSI) code page, so "
                     "\"Gr\xF6\xDF" "e\" shows as \"Gr\xC3\xB6\xC3\x9F" "e\"; save the file as ANSI "
                     "(Notepad: Save as, Encoding: ANSI)"});
            }
        }
        line.name = std::string(l.name.text, l.name.length);
        switch (l.kind) {
            case SettingsLineKind::Blank: line.kind = IniLine::Blank; break;
            case SettingsLineKind::Comment: line.kind = IniLine::Comment; break;
            case SettingsLineKind::Section:
                line.kind = IniLine::Section;
                if (utf8Mark && line.number == 1)
                    ini.encoding.push_back({SettingWarning::Utf8MarkSection, 1, line.name, "",
                                            "a UTF-8 byte-order mark stands directly before this section: Windows' "
                                            "own reader may take the mark as part of the line and miss the section; "
                                            "put a comment line first (such as \"; HUD settings\")"});
                break;
            case SettingsLineKind::Entry:
                line.kind = IniLine::Entry;
                line.value = std::string(l.value.text, l.value.length);
                break;
            case SettingsLineKind::Nameless: line.kind = IniLine::Nameless; break;
            case SettingsLineKind::Skipped:
                line.kind = l.unclosed ? IniLine::Unclosed : IniLine::NoEquals;
                line.name = raw;
                break;
        }
        ini.lines.push_back(line);
    }
    return ini;
}

// The names of a list the profile service gives (each zero-terminated, the list ending
// with an empty one), in the code page, as the plug-in reads them.
std::vector<std::string> ServiceNames(const std::vector<wchar_t>& buffer) {
    std::vector<std::string> names;
    // Steps over each name and its terminator until it meets an empty name: "A\0B\0\0" gives A and
    // B. The buffer must therefore end in two zeros.
    for (const wchar_t* p = buffer.data(); *p != L'\0'; p += std::wcslen(p) + 1) names.push_back(Ansi(p));
    return names;
}

// The keys the profile service lists for `section`, whole however many there are.
std::vector<std::string> ServiceKeys(const std::string& path, const std::string& section) {
    const std::wstring wideSection = Wide(Utf8OfAnsi(section)), widePath = Wide(path);
    // A null key name asks the service for the list of the section's keys. The buffer starts at
    // 65536 characters and grows fourfold each round until the list fits.
    for (DWORD size = 1 << 16;; size *= 4) {
        std::vector<wchar_t> buffer(size, L'\0');
        const DWORD length =
            GetPrivateProfileStringW(wideSection.c_str(), nullptr, L"", buffer.data(), size, widePath.c_str());
        // When the list is cut, the service returns size - 2, so anything below that is whole. A
        // list of exactly that length is read once more, at no harm. The bound of 2^28 characters
        // ends the loop in any case.
        if (length + 2 < size || size >= (1u << 28)) return ServiceNames(buffer);
    }
}

// A float value one step or less away from the other (0.24 read as 0.24000001).
bool WithinOneFloatStep(float a, float b) {
    // Taken first because 0.0 and -0.0 are equal but have far different bit patterns.
    if (a == b) return true;
    int32_t x, y;
    // Floats of one sign lie in the order of their bits read as integers, so neighbours differ by
    // 1: 1.0 is 0x3F800000 and the next float 0x3F800001.
    std::memcpy(&x, &a, sizeof(x));
    std::memcpy(&y, &b, sizeof(y));
    // Across the signs the bit distance says nothing about nearness, and the subtraction below
    // could overflow.
    if ((x < 0) != (y < 0)) return false;
    return x - y == 1 || y - x == 1;
}

bool UsesDefault(const HudSettingsRecord& record, const SettingKey& key) {
    // The bars draw with a resolved colour or threshold: that one is compared.
    std::string bars;
    // Both texts are written in the same form, so comparing the strings compares the value the
    // bars draw with.
    if (BarsUsedText(record, key, bars)) return bars == DefaultText(key);
    switch (key.kind) {
        case SettingKind::Float:
        case SettingKind::Ratio:
            return WithinOneFloatStep(FieldOf<float>(record, key), FieldOf<float>(kHudSettingsInitial, key));
        case SettingKind::Integer: return FieldOf<int32_t>(record, key) == key.integerDefault;
        // An exact comparison, so a text that differs from the default only in case counts as
        // changed.
        case SettingKind::Text: return TextOf(record, key) == key.textDefault;
        case SettingKind::Colour: break;  // always drawn as the bars resolve it, above
    }
    return false;
}

}  // namespace

const char* SettingWarningName(SettingWarning kind) {
    // A warning that one of the plug-in's rules finds goes by that rule's name, so that the
    // checker and the load log name it alike.
    for (uint32_t r = 1; r < kSettingRuleCount; ++r) {
        const SettingRule rule = static_cast<SettingRule>(r);
        if (WarningOf(rule) == kind) return SettingRuleName(rule);
    }
    switch (kind) {
        case SettingWarning::NothingDrawn: return "nothing drawn";
        case SettingWarning::PastTheEdge: return "past the edge";
        case SettingWarning::PieceOff: return "piece off";
        case SettingWarning::RepeatedKey: return "repeated key";
        case SettingWarning::RepeatedSection: return "repeated section";
        case SettingWarning::Utf8Text: return "utf-8 text";
        case SettingWarning::Utf8MarkSection: return "utf-8 mark";
        case SettingWarning::Utf16NoMark: return "utf-16";
        case SettingWarning::NoKnownSection: return "no known section";
        case SettingWarning::KeyOutsideSection: return "key outside section";
        case SettingWarning::NoEquals: return "no equals";
        case SettingWarning::Folder: return "folder";
        case SettingWarning::ThresholdOrder: return "threshold order";
        case SettingWarning::UnclosedSection: return "unclosed section";
        case SettingWarning::NoKeyName: return "no key name";
        case SettingWarning::ReadDifferently: return "read differently";
        default: break;  // named by their rule, above
    }
    return "";
}

// Writes the key table as Markdown, one table per section. The sections are gathered first, in the
// order they come up, so that a section's keys land together even if they are scattered in
// kSettingKeys.
std::string SettingsKeyTable() {
    std::vector<std::string> sections;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i)
        if (std::find(sections.begin(), sections.end(), kSettingKeys[i].section) == sections.end())
            sections.push_back(kSettingKeys[i].section);
    std::string out;
    for (const std::string& section : sections) {
        out += (out.empty() ? "" : "\n") + std::string("#### [") + section +
               "]\n\n| key | default | what it does |\n|---|---|---|\n";
        for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
            const SettingKey& key = kSettingKeys[i];
            if (section != key.section) continue;
            std::string value = DefaultText(key);
            // DefaultText puts quotes around texts; the table shows them without, and an empty one
            // as "(empty)" so that its cell is not blank.
            if (value == "\"\"") value = "(empty)";
            else if (key.kind == SettingKind::Text) value = value.substr(1, value.size() - 2);
            std::string description = key.description;
            // A bare "|" would end the Markdown cell. The search goes on two characters later,
            // past the backslash and the bar just written; from one character later it would find
            // the same bar again without end.
            for (size_t at = description.find('|'); at != std::string::npos; at = description.find('|', at + 2))
                description.replace(at, 1, "\\|");
            out += std::string("| ") + key.key + " | " + value + " | " + description + " |\n";
        }
    }
    return out;
}

std::string SettingsPathTooLongText(size_t length) {
    return "its path is " + std::to_string(length) + HUD_SETTINGS_PATH_TOO_LONG;
}

namespace {

// The absolute path of the file given, and its bytes; false with check.error set when there
// is no file the plug-in could read there. A folder is read as no bytes.
bool ReadSettingsFile(const std::string& givenPath, SettingsCheck& check, std::string& path, bool& folder,
                      std::string& bytes) {
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(Wide(givenPath).c_str(), MAX_PATH * 4, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 4) {
        check.error = "cannot resolve the path " + givenPath;
        return false;
    }
    const std::wstring widePath(full, n);
    path = Utf8(widePath);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        check.error = "no settings file at " + path;
        return false;
    }
    if (widePath.size() >= kShortPathLimit &&
        !ProfileServiceTakesPath(WidePathForFiles(path).c_str(), (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
        check.error = path + ": " + SettingsPathTooLongText(widePath.size());
        return false;
    }
    folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!folder && !ReadWholeFile(path.c_str(), bytes)) {
        check.error = "cannot read " + path;
        return false;
    }
    return true;
}

// What the plug-in uses, key by key, from the record its loader filled.
std::vector<SettingRow> UsedRows(const HudSettingsRecord& used) {
    std::vector<SettingRow> rows;
    // The rows stand in the order of kSettingKeys, one for each key. KeyValue, AddThresholdOrder
    // and AddNothingDrawn find a row by its key's index, so no key may be skipped or moved here.
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        SettingRow row;
        row.section = key.section;
        row.key = key.key;
        row.used = UsedText(used, key);
        row.defaultValue = DefaultText(key);
        row.isDefault = UsesDefault(used, key);
        rows.push_back(row);
    }
    return rows;
}

// The file's lines in order, each checked against what the profile service and the
// plug-in make of it: sections known or repeated, keys outside a section, repeated,
// unknown or too long, and every value against its key's rules.
class SettingsLineWalk {
public:
    SettingsLineWalk(const std::string& path, SettingsCheck& check, const std::vector<LoadedValue>& loaded)
        : path_(path), check_(check), loaded_(loaded) {}

    // Takes the lines in file order, since each is judged by the sections and keys before it.
    void Line(const IniLine& line) {
        switch (line.kind) {
            case IniLine::Blank:
            case IniLine::Comment: return;
            case IniLine::NoEquals:
                // header_ is null until the first section, so inSection_ is asked before its name
                // is used.
                Add(SettingWarning::NoEquals, line.number, inSection_ ? header_->name : "", "",
                    "no '=' on this line, so it is neither a key nor a section and is ignored: \"" + line.name + "\"");
                return;
            case IniLine::Unclosed:
                // The state is left alone: the keys below such a line go on counting for the
                // section that was open before, as the message says.
                Add(SettingWarning::UnclosedSection, line.number, inSection_ ? header_->name : "", "",
                    "no ']' on this line, so it starts no section and is ignored: \"" + line.name + "\"; the keys "
                    "below it " +
                        (inSection_ ? "still belong to [" + header_->name + "]" : std::string("stand before any section")) +
                        ": close it with ']'");
                return;
            case IniLine::Nameless:
                Add(SettingWarning::NoKeyName, line.number, inSection_ ? header_->name : "", "",
                    "a value without a key name, which is never read; Windows' list of the section's keys also ends "
                    "here, so the plug-in's log checks none of the keys below it: remove the line or name its key");
                return;
            case IniLine::Section: Section(line); return;
            case IniLine::Entry: Entry(line); return;
        }
    }

    // Whether any section of the file is one the plug-in reads.
    bool knownSection() const { return knownSection_; }

    // Every key the walk found in the first section of each name the plug-in reads against
    // the keys the profile service lists for it (one call a section): where the two differ,
    // the file is read otherwise than the checker reads its lines. Each listed key is
    // matched to the walk's next key of that name, through one index of the list's names.
    // A section the plug-in never reads has none of its keys checked by the log either.
    void CompareWithServiceLists() {
        for (const ReadSection& section : readSections_) {
            if (CheckSettingName(section.name.c_str(), nullptr, nullptr) != SettingRule::None) continue;
            const std::vector<std::string> listed = ServiceKeys(path_, section.name);
            std::unordered_map<std::string, std::vector<size_t>> places;
            for (size_t i = 0; i < listed.size(); ++i) places[listed[i]].push_back(i);
            size_t next = 0;
            for (const auto& [key, number] : section.keys) {
                const auto name = places.find(key);
                size_t found = listed.size();
                if (name != places.end()) {
                    const auto at = std::lower_bound(name->second.begin(), name->second.end(), next);
                    if (at != name->second.end()) found = *at;
                }
                if (found == listed.size()) {
                    Add(SettingWarning::ReadDifferently, number, section.name, key,
                        "Windows' list of the section's keys does not hold this key, so the plug-in's log does not "
                        "check it (a line without a key name above it ends that list)");
                    continue;
                }
                for (; next != found; ++next) NotOnAnyLine(section, listed[next]);
                ++next;
            }
            for (; next < listed.size(); ++next) NotOnAnyLine(section, listed[next]);
        }
    }

private:
    // The first section of a name, with the keys of its lines in order.
    struct ReadSection {
        std::string name;
        // The header's line number, used for listed keys that have no line of their own.
        int header;
        std::vector<std::pair<std::string, int>> keys;
    };

    void Add(SettingWarning kind, int line, const std::string& section, const std::string& key,
             const std::string& text) {
        check_.findings.push_back({kind, line, section, key, text});
    }

    void NotOnAnyLine(const ReadSection& section, const std::string& key) {
        Add(SettingWarning::ReadDifferently, section.header, section.name, key,
            "Windows lists this key in the section, but no line of the file holds it as the checker reads the lines");
    }

    void Section(const IniLine& line) {
        header_ = &line;
        inSection_ = true;
        keysSeen_.clear();
        repeatedSection_ = !sectionsSeen_.insert(Lower(line.name)).second;
        if (repeatedSection_) {
            Add(SettingWarning::RepeatedSection, line.number, line.name, "",
                "the section is written more than once; only the first one is read, so the keys under "
                "the later ones are ignored: move them up into the first");
            return;
        }
        readSections_.push_back({line.name, line.number, {}});
        const char* nearest = nullptr;
        const SettingRule rule = CheckSettingName(line.name.c_str(), nullptr, &nearest);
        if (rule == SettingRule::None) {
            knownSection_ = true;
        } else {
            DescribeSettingName(rule, line.name.c_str(), nullptr, nearest, message_, sizeof(message_));
            Add(WarningOf(rule), line.number, line.name, "", message_);
        }
    }

    void Entry(const IniLine& line) {
        if (!inSection_) {
            Add(SettingWarning::KeyOutsideSection, line.number, "", line.name,
                "this key stands before any section, where nothing is read: put it under its section");
            return;
        }
        if (!repeatedSection_) readSections_.back().keys.push_back({line.name, line.number});
        const std::string& section = header_->name;
        if (repeatedSection_ || CheckSettingName(section.c_str(), nullptr, nullptr) != SettingRule::None) return;
        if (!keysSeen_.insert(Lower(line.name)).second) {
            Add(SettingWarning::RepeatedKey, line.number, section, line.name,
                "written more than once; only the first one is read");
            return;
        }
        // A per-weapon entry's value as the line reader gives it, which reads it as the
        // profile service does (quotes removed, in the code page).
        if (FindPerWeaponSection(section.c_str()) != nullptr) {
            WeaponEntry(line, section, line.value);
            return;
        }
        const SettingKey* key = FindSettingKey(section.c_str(), line.name.c_str());
        if (key == nullptr) {
            const char* nearest = nullptr;
            const SettingRule rule = CheckSettingName(section.c_str(), line.name.c_str(), &nearest);
            DescribeSettingName(rule, section.c_str(), line.name.c_str(), nearest, message_, sizeof(message_));
            Add(WarningOf(rule), line.number, section, line.name, message_);
            return;
        }
        KeyValue(line, *key, ServiceValue(*key));
    }

    // A key of the table's value as the profile service gives it: the loader's read of it,
    // or, when that read may have cut it (its buffer full), the whole value read again.
    std::string ServiceValue(const SettingKey& key) const {
        const LoadedValue& loaded = loaded_[static_cast<size_t>(&key - kSettingKeys)];
        if (loaded.present && loaded.raw.size() < kSettingValueTextBytes - 1) return loaded.raw;
        return ReadValue(path_, key.section, key.key);
    }

    // A key of a per-weapon section: its name's length and its text's.
    void WeaponEntry(const IniLine& line, const std::string& section, const std::string& value) {
        const uint32_t found = CheckWeaponEntry(section.c_str(), line.name.c_str(), value.c_str());
        // Both rules can hold for one entry; the name's length is told before the text's.
        for (const SettingRule rule : {SettingRule::WeaponKeyLong, SettingRule::TextCut}) {
            if ((found & SettingRuleBit(rule)) == 0) continue;
            DescribeWeaponEntry(rule, section.c_str(), line.name.c_str(), value.c_str(), message_, sizeof(message_));
            Add(WarningOf(rule), line.number, section, line.name, message_);
        }
    }

    // A key of the settings table: where its value stands, and the value's rules.
    void KeyValue(const IniLine& line, const SettingKey& key, const std::string& value) {
        SettingRow& row = check_.rows[static_cast<size_t>(&key - kSettingKeys)];
        row.present = true;
        row.raw = value;
        row.line = line.number;
        const uint32_t found = CheckSettingValue(key, value.c_str());
        for (uint32_t r = 0; r < kSettingRuleCount; ++r) {
            if ((found & (1u << r)) == 0) continue;
            const SettingRule rule = static_cast<SettingRule>(r);
            DescribeSettingValue(rule, key, value.c_str(), message_, sizeof(message_));
            Add(WarningOf(rule), line.number, key.section, key.key, message_);
        }
    }

    const std::string& path_;
    SettingsCheck& check_;
    const std::vector<LoadedValue>& loaded_;
    char message_[512];
    bool knownSection_ = false, inSection_ = false;
    const IniLine* header_ = nullptr;  // the current section's header line
    bool repeatedSection_ = false;     // the current section was written before
    std::unordered_set<std::string> sectionsSeen_;
    std::unordered_set<std::string> keysSeen_;  // in the current section
    std::vector<ReadSection> readSections_;
};

// The low health threshold above the mid one: found on the record, at the line of
// whichever is written, and told as the low one's.
void AddThresholdOrder(SettingsCheck& check) {
    char message[512];
    // Works on the values in use, so it also catches a single written threshold that clashes with
    // the other's default.
    if (!DescribeBarThresholds(check.used.Bars, message, sizeof(message))) return;
    const SettingRow& low = check.rows[kHealthLowKeyIndex];
    const SettingRow& mid = check.rows[kHealthMidKeyIndex];
    const SettingKey& key = kSettingKeys[kHealthLowKeyIndex];
    check.findings.push_back({SettingWarning::ThresholdOrder, low.present ? low.line : mid.line, key.section, key.key,
                              message});
}

// Each piece the plug-in draws, and the keys with which nothing of it shows: switched off,
// fully transparent, or of size 0 or below. The keys come from the rows: a piece's section
// is that of the rows that place it, its sizes are those rows that are sizes in screen
// units, its opacity the section's clamped factor and its switch the section's Enabled key.
void AddNothingDrawn(SettingsCheck& check) {
    struct Piece {
        const char* name;
        uint32_t pieces;  // SettingPiece: the rows that place it
    };
    const Piece pieces[] = {
        {"the stance icon", SettingPiece::StanceIcon},
        {"the meter bars", SettingPiece::HealthBar | SettingPiece::SecondMeter},
        {"the weapon box", SettingPiece::WeaponBox},
    };
    auto rowOf = [&](const SettingKey& key) -> const SettingRow& {
        return check.rows[static_cast<size_t>(&key - kSettingKeys)];
    };
    for (const Piece& piece : pieces) {
        const char* section = nullptr;
        std::vector<const SettingKey*> sizes;
        for (const SettingKey& key : kSettingKeys) {
            if ((key.pieces & piece.pieces) == 0) continue;
            if (section == nullptr) section = key.section;
            if (key.rule == KeyRule::Positive && key.unit != KeyUnit::Other) sizes.push_back(&key);
        }
        const SettingKey* opacity = nullptr;
        for (const SettingKey& key : kSettingKeys)
            if (opacity == nullptr && SettingNamesEqual(key.section, section) && key.rule == KeyRule::UnitClamped)
                opacity = &key;
        const SettingKey* enabled = FindSettingKey(section, "Enabled");
        const std::string name = piece.name;
        if (enabled != nullptr && FieldOf<int32_t>(check.used, *enabled) == 0) {
            check.notes.push_back({SettingWarning::PieceOff, rowOf(*enabled).line, section, enabled->key,
                                   name + " is switched off, so it is not drawn; write 1 to show it"});
            continue;
        }
        std::string why;
        const SettingRow* at = nullptr;
        if (opacity != nullptr && FieldOf<float>(check.used, *opacity) == 0.0f) {
            why = std::string(opacity->key) + " is 0, fully transparent; write 1 for fully opaque";
            at = &rowOf(*opacity);
        }
        for (const SettingKey* size : sizes) {
            const float value = FieldOf<float>(check.used, *size);
            if (!why.empty() || value > 0.0f) continue;
            why = std::string(size->key) + " is " + KeyNumberText(*size, value) + "; write a size above 0, such as " +
                  DefaultText(*size);
            at = &rowOf(*size);
        }
        if (why.empty()) continue;
        check.findings.push_back({SettingWarning::NothingDrawn, at->line, section, "",
                                  "nothing of " + name + " is drawn: " + why});
    }
}

// A fraction of the screen for the messages: three decimals at most ("1.08").
std::string ScreenFraction(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

// What to write for a piece `height` high that reaches past the bottom edge: a Y that
// fits it, while it fits the screen at all, else a smaller Scale.
std::string LowerOrSmaller(float height) {
    if (height >= 1.0f) return "; it is higher than the screen: write a smaller Scale";
    return "; write a Y of " + ScreenFraction(1.0f - height) + " or less, or a smaller Scale";
}

// The pieces that a set Y, X or Scale places where the file alone decides it, and that then
// reach past the screen's bottom or side. Where a piece follows the game's radar or weapon
// sprite, its place is the game's: a right edge that follows the radar is taken at the
// screen's edge, the farthest it can be, so that only what surely reaches past is told.
// Across, the pieces are measured on a 4:3 screen, where widths take the largest share of
// the screen of the three ratios the preview shows; down, they are the same on every screen.
void AddPastTheEdge(SettingsCheck& check) {
    auto rowOf = [&](const char* section, const char* key) -> const SettingRow& {
        return check.rows[static_cast<size_t>(FindSettingKey(section, key) - kSettingKeys)];
    };
    auto set = [&](const char* section, const char* key) { return rowOf(section, key).present; };
    // A value used, as the rows print it.
    auto usedText = [&](const char* section, const char* key) { return rowOf(section, key).used; };
    constexpr float kAspect = 4.0f / 3.0f, kWidthScale = kAspect * kHostSpriteWidthUnit;  // a 4:3 screen
    // A key already told as far outside the screen is not told again.
    auto add = [&](const char* section, const char* key, const std::string& message) {
        for (const SettingFinding& f : check.findings)
            if (f.kind == SettingWarning::OffScreen && f.section == section && f.key == key) return;
        check.findings.push_back({SettingWarning::PastTheEdge, rowOf(section, key).line, section, key, message});
    };
    // "reaches past" the edge, or "lies past" it when the piece starts beyond it.
    auto past = [](float start) { return start >= 1.0f ? std::string(" lies past ") : std::string(" reaches past "); };
    // The key the finding names: the place when the file sets it, else the scale.
    auto named = [&](const char* section, const char* place) { return set(section, place) ? place : "Scale"; };

    const HudSettingsRecord::WeaponSection& w = check.used.Weapon;
    if (w.Enabled != 0 && (set("Weapon", "Y") || set("Weapon", "Scale"))) {
        const float k = w.Scale;
        const float height = (w.NameHeight + w.NameGap + w.BoxHeight + w.AmmoGap + w.AmmoHeight) * k;
        const std::string at = w.Scale != 1.0f ? " at Scale " + usedText("Weapon", "Scale") : std::string();
        if (w.Y >= 0.0f && w.Y + height > 1.0f)
            add("Weapon", named("Weapon", "Y"),
                "the weapon box" + past(w.Y) + "the screen's bottom edge: from Y " + usedText("Weapon", "Y") + " it is " +
                    ScreenFraction(height) + " of the screen high" + at + ", down to " + ScreenFraction(w.Y + height) +
                    LowerOrSmaller(height));
        const float widest = std::max(w.BoxWidth, std::max(w.NameWidth, w.AmmoWidth)) * k * kWidthScale;
        const float right = 1.0f - std::max(w.RightMargin, 0.0f);
        if (set("Weapon", "Scale") && right - widest < 0.0f)
            add("Weapon", "Scale",
                "the weapon box reaches past the screen's left edge on a 4:3 screen: it is " + ScreenFraction(widest) +
                    " of the screen wide" + at + "; write a smaller Scale");
    }

    const HudSettingsRecord::BarsSection& b = check.used.Bars;
    if (b.Opacity > 0.0f && (set("Bars", "Y") || set("Bars", "X") || set("Bars", "Scale"))) {
        const float k = b.Scale;
        const std::string at = b.Scale != 1.0f ? " at Scale " + usedText("Bars", "Scale") : std::string();
        const float height = b.Height * k;
        if (b.Y >= 0.0f && b.Y + height > 1.0f)
            add("Bars", named("Bars", "Y"),
                "the meter bars" + (b.Y >= 1.0f ? std::string(" lie past ") : std::string(" reach past ")) +
                    "the screen's bottom edge: from Y " + usedText("Bars", "Y") + " they are " +
                    ScreenFraction(height) + " of the screen high" + at + LowerOrSmaller(height));
        // The second bar's right edge: after the first bar and the gap, its own drawn width.
        const float right = b.X + (b.Width + b.Gap) * k * kAspect + b.Width * k * kAspect * kWidthScale;
        if (b.X >= 0.0f && right > 1.0f)
            add("Bars", named("Bars", "X"),
                "the meter bars" + (b.X >= 1.0f ? std::string(" lie past ") : std::string(" reach past ")) +
                    "the screen's right edge on a 4:3 screen, to " + ScreenFraction(right) +
                    " of its width" + at + "; write a smaller X or Scale");
    }

    const HudSettingsRecord::IconSection& icon = check.used.Icon;
    if (icon.Enabled != 0 && icon.Height > 0.0f) {
        if (set("Icon", "Y") && icon.Y >= 0.0f && icon.Y + icon.Height > 1.0f)
            add("Icon", "Y",
                "the stance icon" + past(icon.Y) + "the screen's bottom edge: from Y " + usedText("Icon", "Y") + " it is " +
                    ScreenFraction(icon.Height) + " of the screen high; write a Y of " +
                    ScreenFraction(1.0f - icon.Height) + " or less");
        const float right = icon.X + icon.Height * 0.5f * kWidthScale;
        if (set("Icon", "X") && icon.X >= 0.0f && right > 1.0f)
            add("Icon", "X",
                "the stance icon" + past(icon.X) + "the screen's right edge on a 4:3 screen, to " + ScreenFraction(right) +
                    " of its width; write an X of " + ScreenFraction(1.0f - icon.Height * 0.5f * kWidthScale) +
                    " or less");
    }
}

}  // namespace

SettingsCheck CheckSettingsFile(const std::string& givenPath) {
    SettingsCheck check;
    std::string path, bytes;
    bool folder = false;
    if (!ReadSettingsFile(givenPath, check, path, folder, bytes)) return check;
    check.readable = true;
    std::vector<LoadedValue> loaded;
    check.used = LoadWithPlugin(path, loaded);
    check.rows = UsedRows(check.used);
    if (folder) {
        check.findings.push_back({SettingWarning::Folder, 0, "", "",
                                  "is a folder, not a settings file: the plug-in uses its defaults"});
        return check;
    }
    const IniText ini = ReadIniText(bytes);
    check.findings = ini.encoding;
    SettingsLineWalk walk(path, check, loaded);
    for (const IniLine& line : ini.lines) walk.Line(line);
    walk.CompareWithServiceLists();
    AddThresholdOrder(check);
    AddNothingDrawn(check);
    AddPastTheEdge(check);
    if (!walk.knownSection() && ini.decoded) {
        std::string sections;
        auto name = [&](const char* section) { sections += (sections.empty() ? "[" : ", [") + std::string(section) + "]"; };
        for (uint32_t s = 0; s < kStartupSections.count; ++s) name(kStartupSections.names[s]);
        for (const PerWeaponSectionRow& row : kPerWeaponSections) name(row.name);
        check.findings.push_back({SettingWarning::NoKnownSection, 0, "", "",
                                  "no section of the file is one the plug-in reads (" + sections +
                                      "): every value is the default"});
    }
    std::stable_sort(check.findings.begin(), check.findings.end(),
                     [](const SettingFinding& a, const SettingFinding& b) { return a.line < b.line; });
    return check;
}

std::string SettingFindingText(const SettingFinding& f) {
    std::string out = f.line == 0 ? std::string("file: ") : "line " + std::to_string(f.line) + ": ";
    if (!f.section.empty()) out += "[" + Utf8OfAnsi(f.section) + "]" + (f.key.empty() ? ": " : " ");
    if (!f.key.empty()) out += Utf8OfAnsi(f.key) + ": ";
    return out + Utf8OfAnsi(f.message);
}

Verdict SettingsVerdict(const std::string& path, const SettingsCheck& check) {
    Verdict verdict;
    if (!check.readable) {
        verdict.cannot = check.error;
        return verdict;
    }
    verdict.problems = static_cast<int>(check.findings.size());
    if (!check.findings.empty()) verdict.first = path + ", " + SettingFindingText(check.findings.front());
    verdict.allWell = "every key of " + path + " is read as written";
    for (const SettingFinding& note : check.notes) verdict.notes.push_back(note.message);
    // A file of an older version (or one written by hand) lacks keys of this one: they keep
    // their defaults, and the upgrade writes them into this version's file with their comments.
    const size_t lacking = static_cast<size_t>(
        std::count_if(check.rows.begin(), check.rows.end(), [](const SettingRow& row) { return !row.present; }));
    if (lacking > 0)
        verdict.notes.push_back(std::to_string(lacking) + (lacking == 1 ? " key" : " keys") +
                                " of this version not in the file, at the default: hud_check --upgrade " +
                                NameOf(path) + (lacking == 1 ? " writes it in under its comment"
                                                             : " writes them in, each under its comment"));
    return verdict;
}

namespace {

// The characters of a UTF-8 text.
size_t Characters(const std::string& utf8) {
    size_t n = 0;
    // Counts the bytes that do not continue a character, that is, all but those of the form
    // 10xxxxxx: C3 B6 counts as one.
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& utf8, size_t count) {
    size_t end = 0;
    for (size_t seen = 0; end < utf8.size(); ++end) {
        // Stops at the first byte of the character after the last one wanted, so no character is
        // cut in two. For C3 B6 62 and a count of 1, the first byte raises seen to 1, the second
        // is passed over and the third ends the loop with two bytes kept.
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return utf8.substr(0, end);
}

}  // namespace

// The report is UTF-8: the findings' and rows' texts, which are the ANSI code page's as the
// plug-in reads them, are converted.
std::string FormatSettingsReport(const std::string& path, const SettingsCheck& check, KeyTable table) {
    if (!check.readable) return "Settings file " + path + ": error: " + check.error + "\n";
    std::string out = "Settings file " + path + ": ";
    if (check.findings.empty())
        out += "every key is read as written.\n";
    else
        out += std::to_string(check.findings.size()) + (check.findings.size() == 1 ? " warning.\n" : " warnings.\n");
    for (const SettingFinding& f : check.findings) out += "  " + SettingFindingText(f) + "\n";
    for (const SettingFinding& f : check.notes) out += "  note: " + SettingFindingText(f) + "\n";
    if (table == KeyTable::Left) return out;
    size_t widths[4] = {3, 13, 4, 7};
    for (const SettingRow& row : check.rows) {
        widths[0] = std::max(widths[0], row.key.size());
        widths[1] = std::max(widths[1], std::min<size_t>(Characters(Utf8OfAnsi(row.raw)) + 2, 40));
        widths[2] = std::max(widths[2], Characters(Utf8OfAnsi(row.used)));
    }
    auto cell = [](std::string text, size_t width) {
        if (Characters(text) > width) text = FirstCharacters(text, width - 3) + "...";
        return text + std::string(width - Characters(text) + 2, ' ');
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
            const std::string raw = row.present ? Quoted(Utf8OfAnsi(row.raw)) : std::string("(absent)");
            out += "  " + cell(row.key, widths[0]) + cell(raw, widths[1]) + cell(Utf8OfAnsi(row.used), widths[2]) +
                   (row.isDefault ? "= default" : row.defaultValue) + "\n";
        }
    }
    return out;
}
