// The settings rules and the colour parser (settings/setting_rules.cpp,
// settings/setting_colour.cpp), as the checker and the plug-in call them on any text a
// settings file holds. The first byte picks the group, the second a key of the settings
// table or a buffer size; the rest is the text:
//   0 a key's value: the rules found, and each rule's message written into buffers of
//     1, of the chosen and of 512 bytes, cut and terminated within each;
//   1 the colour parser against a reading of its format made here;
//   2 a section and key name (split at the first '=', no key without one): the rule
//     against the settings table, the name suggested, the message;
//   3 a per-weapon entry (section, key and value split at '='): its rules and messages;
//   4 the name distance of two names: symmetric, 0 exactly for names equal without
//     regard to case, never above the longer name's length.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_driver.h"
#include "settings/hud_settings.h"
#include "settings/setting_colour.h"
#include "settings/setting_rules.h"

namespace {

// A text in a heap block of exactly its size, so that a read past its zero is caught.
struct ExactText {
    explicit ExactText(const std::string& text) : block(new char[text.size() + 1]) {
        std::memcpy(block, text.c_str(), text.size() + 1);
    }
    ~ExactText() { delete[] block; }
    ExactText(const ExactText&) = delete;
    ExactText& operator=(const ExactText&) = delete;
    char* block;
};

// Writes a message with `describe` into buffers of several sizes: each result is the
// length of what was written, within the buffer and terminated.
template <typename Describe>
void CheckMessage(uint32_t chosen, Describe describe) {
    uint32_t whole = 0;
    for (const uint32_t capacity : {1u, chosen, 512u}) {
        if (capacity == 0) continue;
        char* out = new char[capacity];
        std::memset(out, 'x', capacity);
        const uint32_t n = describe(out, capacity);
        FUZZ_CHECK(n < capacity, "%u characters written into %u bytes", n, capacity);
        FUZZ_CHECK(out[n] == '\0' && std::strlen(out) == n, "the message of %u characters is not terminated there", n);
        if (capacity == 512u) whole = n;
        delete[] out;
    }
    FUZZ_CHECK(whole > 0, "an empty message");
}

constexpr uint32_t kValueRules =
    SettingRuleBit(SettingRule::NumberCut) | SettingRuleBit(SettingRule::InlineComment) |
    SettingRuleBit(SettingRule::NumberText) | SettingRuleBit(SettingRule::IntegerCut) |
    SettingRuleBit(SettingRule::NotPositive) | SettingRuleBit(SettingRule::OffScreen) |
    SettingRuleBit(SettingRule::TooLarge) | SettingRuleBit(SettingRule::TextCut) | SettingRuleBit(SettingRule::BadColour) |
    SettingRuleBit(SettingRule::OutOfRange) | SettingRuleBit(SettingRule::BadRatio);
constexpr uint32_t kWeaponRules = SettingRuleBit(SettingRule::TextCut) | SettingRuleBit(SettingRule::WeaponKeyLong);

void CheckValue(const SettingKey& key, const std::string& raw, uint32_t chosen) {
    const ExactText text(raw);
    const uint32_t rules = CheckSettingValue(key, text.block);
    FUZZ_CHECK((rules & ~kValueRules) == 0, "rules %#x for a value of [%s] %s", rules, key.section, key.key);
    FUZZ_CHECK(!raw.empty() || rules == 0, "rules %#x for an empty value", rules);
    if (key.kind == SettingKind::Colour && !raw.empty()) {
        // As the loader reads a colour: its first 31 characters.
        const ExactText loaded(raw.substr(0, kSettingNumberTextLimit));
        SettingColour colour{};
        const bool parsed = ParseSettingColour(loaded.block, &colour);
        FUZZ_CHECK(parsed == ((rules & SettingRuleBit(SettingRule::BadColour)) == 0),
                   "colour \"%s\": parsed %d, rules %#x", raw.c_str(), parsed, rules);
    }
    for (uint32_t bit = 0; bit < kSettingRuleCount; ++bit) {
        if ((rules & (1u << bit)) == 0) continue;
        CheckMessage(chosen, [&](char* out, uint32_t capacity) {
            return DescribeSettingValue(static_cast<SettingRule>(bit), key, text.block, out, capacity);
        });
    }
}

// The colour format read here on its own: three parts split at ',', each spaces, one to
// three digits of a value up to 255, spaces.
bool ReadColourHere(const std::string& text, int (&rgb)[3]) {
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        if ((i < 2) != (comma != std::string::npos)) return false;
        std::string part = text.substr(start, i < 2 ? comma - start : std::string::npos);
        start = comma + 1;
        const size_t first = part.find_first_not_of(' ');
        if (first == std::string::npos) return false;
        part = part.substr(first, part.find_last_not_of(' ') - first + 1);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        rgb[i] = std::stoi(part);
        if (rgb[i] > 255) return false;
    }
    return true;
}

void CheckColour(const std::string& raw) {
    const ExactText text(raw);
    SettingColour colour{1, 2, 3, 0};
    const bool parsed = ParseSettingColour(text.block, &colour);
    int rgb[3] = {};
    const bool expected = ReadColourHere(raw, rgb);
    FUZZ_CHECK(parsed == expected, "\"%s\": parsed %d, expected %d", raw.c_str(), parsed, expected);
    if (parsed) {
        FUZZ_CHECK(colour.red == rgb[0] && colour.green == rgb[1] && colour.blue == rgb[2] && colour.written == 1,
                   "\"%s\" read as %u,%u,%u", raw.c_str(), colour.red, colour.green, colour.blue);
    } else {
        FUZZ_CHECK(colour.red == 1 && colour.green == 2 && colour.blue == 3 && colour.written == 0,
                   "\"%s\" changed the colour it did not parse", raw.c_str());
    }
}

void CheckName(const std::string& sectionText, const std::string* keyText, uint32_t chosen) {
    const ExactText section(sectionText);
    const ExactText key(keyText != nullptr ? *keyText : std::string());
    const char* keyName = keyText != nullptr ? key.block : nullptr;
    const char* nearest = "unset";
    const SettingRule rule = CheckSettingName(section.block, keyName, &nearest);
    const bool weaponSection = FindPerWeaponSection(section.block) != nullptr;
    const bool startup = IsStartupSection(section.block);
    const bool known =
        weaponSection || (startup && (keyName == nullptr || FindSettingKey(section.block, keyName) != nullptr));
    FUZZ_CHECK((rule == SettingRule::None) == known, "[%s] %s: rule %s", section.block, keyName ? keyName : "-",
               SettingRuleName(rule));
    FUZZ_CHECK((rule == SettingRule::UnknownSection) == (!weaponSection && !startup), "[%s]: rule %s", section.block,
               SettingRuleName(rule));
    switch (rule) {
        case SettingRule::None:
        case SettingRule::UnknownSection:
        case SettingRule::UnknownKey:
        case SettingRule::OtherSectionKey:
        case SettingRule::ContextKey:
            break;
        default:
            FUZZ_CHECK(false, "a name gave the rule %s", SettingRuleName(rule));
    }
    if (rule == SettingRule::None) FUZZ_CHECK(nearest == nullptr, "a name suggested for a known name");
    if (rule == SettingRule::OtherSectionKey)
        FUZZ_CHECK(nearest != nullptr && FindSettingKey(nearest, keyName) != nullptr,
                   "%s suggested in [%s], which has no such key", keyName, nearest ? nearest : "(null)");
    if (rule == SettingRule::UnknownKey && nearest != nullptr)
        FUZZ_CHECK(FindSettingKey(section.block, nearest) != nullptr, "%s suggested, not a key of [%s]", nearest,
                   section.block);
    if (rule == SettingRule::UnknownSection && nearest != nullptr)
        FUZZ_CHECK(IsStartupSection(nearest) || FindPerWeaponSection(nearest) != nullptr, "[%s] suggested", nearest);
    if (rule != SettingRule::None)
        CheckMessage(chosen, [&](char* out, uint32_t capacity) {
            return DescribeSettingName(rule, section.block, keyName, nearest, out, capacity);
        });
}

void CheckWeapon(const std::string& sectionText, const std::string& keyText, const std::string& valueText,
                 uint32_t chosen) {
    const ExactText section(sectionText), key(keyText), value(valueText);
    const uint32_t rules = CheckWeaponEntry(section.block, key.block, value.block);
    FUZZ_CHECK((rules & ~kWeaponRules) == 0, "rules %#x for a per-weapon entry", rules);
    if (FindPerWeaponSection(section.block) == nullptr) FUZZ_CHECK(rules == 0, "rules %#x outside a per-weapon section", rules);
    for (uint32_t bit = 0; bit < kSettingRuleCount; ++bit) {
        if ((rules & (1u << bit)) == 0) continue;
        CheckMessage(chosen, [&](char* out, uint32_t capacity) {
            return DescribeWeaponEntry(static_cast<SettingRule>(bit), section.block, key.block, value.block, out,
                                       capacity);
        });
    }
}

void CheckDistance(const std::string& aText, const std::string& bText) {
    const ExactText a(aText), b(bText);
    const uint32_t ab = SettingNameDistance(a.block, b.block), ba = SettingNameDistance(b.block, a.block);
    FUZZ_CHECK(ab == ba, "distance %u one way, %u the other", ab, ba);
    if (aText.size() > 63 || bText.size() > 63) return;
    FUZZ_CHECK((ab == 0) == SettingNamesEqual(a.block, b.block), "\"%s\" and \"%s\": distance %u", a.block, b.block,
               ab);
    FUZZ_CHECK(ab <= (aText.size() > bText.size() ? aText.size() : bText.size()), "distance %u above the length", ab);
}

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char* text) {
    if (size < 2) return;
    const size_t length = std::strlen(text);
    const std::string rest = length > 2 ? std::string(text + 2, length - 2) : std::string();
    const uint32_t chosen = data[1];
    const size_t equals = rest.find('=');
    const std::string before = rest.substr(0, equals);
    const std::string after = equals == std::string::npos ? std::string() : rest.substr(equals + 1);
    switch (data[0] % 5) {
        case 0:
            CheckValue(kSettingKeys[data[1] % kSettingKeyCount], rest, chosen);
            break;
        case 1:
            CheckColour(rest);
            break;
        case 2:
            CheckName(before, equals == std::string::npos ? nullptr : &after, chosen);
            break;
        case 3: {
            const size_t second = after.find('=');
            CheckWeapon(before, after.substr(0, second),
                        second == std::string::npos ? std::string() : after.substr(second + 1), chosen);
            break;
        }
        default:
            CheckDistance(before, after);
            break;
    }
}
