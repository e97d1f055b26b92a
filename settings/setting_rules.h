// The rules for single values and names of the settings file: where a key's text means
// something else than it looks like, where a text will be cut, and which known name lies
// nearest to a section or key that is never read. Pure byte code on zero-terminated
// texts, without heap and without the C runtime, so that the plug-in itself can use it as
// well as the settings checker. Rules about the whole file (line numbers, encodings,
// repeats) are the checker's.
//
// Use: for a key of the settings table and its raw value text (as the profile service
// returns it, or as much of it as the caller read), CheckSettingValue gives the set of
// rules that apply; DescribeSettingValue writes one of them out for players. Names work
// the same way through CheckSettingName and DescribeSettingName.
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/hud_settings.h"
#include "settings/weapon_sections.h"

enum class SettingRule : uint8_t {
    None,
    // A key's value.
    NumberCut,        // a number text longer than the 31 characters the loader reads
    InlineComment,    // a ';' or "//" after a value: it is part of the value, not a comment
    NumberText,       // a number text that the parser reads differently from how it looks
    IntegerCut,       // a whole-number key written with a fraction, or out of range
    NotPositive,      // a size or scale of zero or below
    OffScreen,        // a position or distance below -1 or above 2 screens
    TooLarge,         // a size of more than two screens
    TextCut,          // a text longer than its buffer holds
    WeaponKeyLong,    // a per-weapon key longer than the lookups remember
    BadColour,        // a colour that is not three numbers 0..255: the default is used
    OutOfRange,       // a threshold or palette outside what the key takes (the default is
                      // used), or an opacity outside 0..1 (clamped)
    BadRatio,         // a ratio written badly or not above 0: no area, as with 0
    // A section's or key's name.
    UnknownSection,   // a section the plug-in never reads
    UnknownKey,       // a key the plug-in never reads in this section
    OtherSectionKey,  // a key the plug-in reads, but in another section
    ContextKey,       // a Context key with leading zeros or a state above 13
    Count,            // not a rule: how many there are; loops over the rules run up to it
};
constexpr uint32_t kSettingRuleCount = static_cast<uint32_t>(SettingRule::Count);

// The bit of a rule in the sets that the Check functions return.
constexpr uint32_t SettingRuleBit(SettingRule rule) { return 1u << static_cast<uint32_t>(rule); }
static_assert(kSettingRuleCount <= 32, "a set of rules is a 32-bit mask");

// The longest number text the loader reads (its buffer holds 32 bytes).
constexpr uint32_t kSettingNumberTextLimit = 31;

// A short name of the rule for the settings rules' fuzz target's reports ("number", "text
// cut", "unknown key").
const char* SettingRuleName(SettingRule rule);

// Letter case does not matter in section and key names (ASCII letters).
bool SettingNamesEqual(const char* a, const char* b);
// The key of the settings table with this section and key name, or null.
const SettingKey* FindSettingKey(const char* section, const char* key);
// A section whose keys the plug-in reads at start-up: a section of the key rows.
bool IsStartupSection(const char* section);
// The row of the per-weapon section of this name (Names, Icons, VrelKeys), or null.
const PerWeaponSectionRow* FindPerWeaponSection(const char* section);

// The rules that apply to `raw` as the value of `key`, as a set of SettingRuleBit:
// NumberCut, InlineComment, NumberText, IntegerCut, NotPositive, OffScreen, TooLarge,
// TextCut, BadColour, OutOfRange, BadRatio.
// An empty value gives none.
uint32_t CheckSettingValue(const SettingKey& key, const char* raw);
// The same for an entry of a per-weapon section: TextCut, WeaponKeyLong.
uint32_t CheckWeaponEntry(const char* section, const char* key, const char* value);
// The section that reads a key of this name (the first in the table), or null; `*sections`
// (when not null) receives how many sections read a key of this name.
const char* SectionOfKey(const char* key, uint32_t* sections);
// Whether a section (with key null) or a key of a section is read by the plug-in:
// None, UnknownSection, UnknownKey, OtherSectionKey or ContextKey. `*nearest` (when not
// null) receives the known name the player most likely meant, or null: the nearest
// section for UnknownSection, the nearest key of the section for UnknownKey, the section
// the key belongs in for OtherSectionKey, the state's key written plainly for ContextKey.
// Keys of the per-weapon sections are weapon names: any key is read.
// `*candidates` (when not null) receives how many names `*nearest` was chosen from: for
// UnknownSection and UnknownKey the known names as near as it, for OtherSectionKey the
// sections that read the key, for ContextKey 1; 0 when there is no nearest. Only 1 makes
// the suggestion the one clear meaning.
SettingRule CheckSettingName(const char* section, const char* key, const char** nearest,
                             uint32_t* candidates = nullptr);

// Messages for players, written into `out` (zero-terminated, cut to `capacity` - 1
// characters); the result is the number of characters written. The message names
// neither the section nor the key: the caller puts them in front. Every message about a
// number or colour ends with what to write instead (DescribeSettingAdvice).
uint32_t DescribeSettingValue(SettingRule rule, const SettingKey& key, const char* raw, char* out,
                              uint32_t capacity);
// How sure MeantSettingValue is of the value it gives.
enum class SettingMeaning : uint8_t {
    None,     // nothing to write: a text or ratio key
    Choices,  // a switch or the palette, whose choices the advice names: no one value
    Clear,    // one clear meaning: a decimal comma ("0,3" is 0.3), a switch word ("true" is 1)
    Likely,   // most likely meant: a percentage, three numbers of a colour, the number read
    Default,  // nothing recognisable: the key's default
};
// The value the player most likely meant by `raw` for `key`, written into `out` (zero-
// terminated, as the settings file holds it: "0.3", "1", "64,200,64"; empty for None and
// for Choices without a switch word), and how sure that is. The one place that decides it:
// the advice below names this value, and the checker's mending takes it when it is Clear.
// `capacity` of kSettingNumberWriteCapacity bytes holds every value.
SettingMeaning MeantSettingValue(const SettingKey& key, const char* raw, char* out, uint32_t capacity);
// What to write for the value `raw` of `key`, as "write 0.5", "write 1 for on, 0 for off"
// or "write 64,200,64": MeantSettingValue's value ("50%" and "0,5" give 0.5), else the
// key's default. 0 (nothing written) for a text key.
uint32_t DescribeSettingAdvice(const SettingKey& key, const char* raw, char* out, uint32_t capacity);
// Whether the key is a switch, 1 on and 0 off.
bool IsSwitchKey(const SettingKey& key);
uint32_t DescribeWeaponEntry(SettingRule rule, const char* section, const char* key, const char* value,
                             char* out, uint32_t capacity);
// The rows of the two health thresholds, which the bars use only in order: the finding
// about their order is the low one's.
inline constexpr uint32_t kHealthMidKeyIndex =
    SettingKeyIndexAt(static_cast<uint32_t>(offsetof(HudSettingsRecord, Bars.HealthMid)));
inline constexpr uint32_t kHealthLowKeyIndex =
    SettingKeyIndexAt(static_cast<uint32_t>(offsetof(HudSettingsRecord, Bars.HealthLow)));
static_assert(kHealthMidKeyIndex < kSettingKeyCount && kHealthLowKeyIndex < kSettingKeyCount, "the thresholds have rows");

// The low threshold above the mid one, as loaded: both are replaced by their defaults.
// Writes the message (as DescribeSettingValue does) and answers true; false when they are
// in order.
bool DescribeBarThresholds(const HudSettingsRecord::BarsSection& bars, char* out, uint32_t capacity);
uint32_t DescribeSettingName(SettingRule rule, const char* section, const char* key, const char* nearest,
                             char* out, uint32_t capacity);

// The case-insensitive edit distance of two names (for the suggestions); names longer
// than 63 characters are never near anything and give a large distance.
uint32_t SettingNameDistance(const char* a, const char* b);
