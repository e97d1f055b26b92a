/*
 * Reports the settings values that the plug-in replaces with others. CheckReplacedValue judges the
 * text of one key by its kind and appends a finding, and CheckBarsTogether does the same for the
 * pair of health thresholds. What is drawn instead comes from ResolveBarLook, applied to the
 * record as loaded. Findings are added to the caller's list, and nothing is taken out of it.
 */
#include "tools/bar_settings_check.h"

#include <cstddef>

#include "settings/bar_palette.h"
#include "settings/setting_colour.h"
#include "settings/setting_number.h"
#include "tools/float_text.h"

namespace {

// The longest value text the loader reads for a number or a colour (its buffer holds 32).
constexpr size_t kValueTextLimit = 31;

// Keys are told apart by the place of their field in the record, not by section and name; the cast
// gives the offset the type IsKey takes.
#define BARS_FIELD(field) static_cast<uint32_t>(offsetof(HudSettingsRecord, Bars.field))

bool IsKey(const SettingKey& key, uint32_t offset) { return key.offset == offset; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The colour drawn for a colour key.
const SettingColour* LookColour(const BarLook& look, const SettingKey& key) {
    // The pointer leads into `look`, so the caller has to keep that object for as long as it uses
    // the colour.
    if (IsKey(key, BARS_FIELD(HealthHighColour))) return &look.high;
    if (IsKey(key, BARS_FIELD(HealthMidColour))) return &look.mid;
    if (IsKey(key, BARS_FIELD(HealthLowColour))) return &look.low;
    if (IsKey(key, BARS_FIELD(SecondColour))) return &look.second;
    return nullptr;
}

}  // namespace

std::string ColourText(const SettingColour& colour) {
    return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue);
}

// `out` is written only when the result is true. The thresholds and the four colours give true
// even where the drawn value equals the loaded one.
bool BarsUsedText(const HudSettingsRecord& used, const SettingKey& key, std::string& out) {
    const BarLook look = ResolveBarLook(used.Bars);
    if (key.kind == SettingKind::Colour) {
        const SettingColour* colour = LookColour(look, key);
        if (colour == nullptr) return false;
        out = ColourText(*colour);
        return true;
    }
    if (IsKey(key, BARS_FIELD(HealthMid))) {
        out = FloatText(look.healthMid);
        return true;
    }
    if (IsKey(key, BARS_FIELD(HealthLow))) {
        out = FloatText(look.healthLow);
        return true;
    }
    if (IsKey(key, BARS_FIELD(Palette)) && !look.palettePlain) {
        out = "0";
        return true;
    }
    return false;
}

void CheckReplacedValue(const SettingKey& key, const std::string& raw, const HudSettingsRecord& used,
                        std::vector<SettingFinding>& out) {
    // Judged as the loader sees it: of a value of 40 characters the last 9 play no part.
    const std::string read = raw.substr(0, kValueTextLimit);
    auto add = [&](SettingWarning kind, const std::string& message) {
        out.push_back({kind, key.section, key.key, message});
    };
    if (key.kind == SettingKind::Colour) {
        SettingColour colour;
        if (ParseSettingColour(read.c_str(), &colour)) return;
        std::string instead;
        BarsUsedText(used, key, instead);
        std::string message = Quoted(read) + " is not a colour (three whole numbers 0 to 255, separated by commas)";
        // Said only when something was cut, since the part left out may be what made the colour
        // complete.
        if (raw.size() > kValueTextLimit) message += "; only the first 31 characters are read";
        add(SettingWarning::BadColour, message + ": " + instead + " is used instead");
        return;
    }
    if (IsKey(key, BARS_FIELD(Palette))) {
        // Looks at the number loaded, not at the text, so the finding agrees with what the plug-in
        // has in hand.
        if (used.Bars.Palette >= 0 && used.Bars.Palette < kBarPaletteCount) return;
        add(SettingWarning::OutOfRange, Quoted(read) + " names no palette (0 classic, 1 colour-blind safe): "
                                                       "the classic palette, 0, is used instead");
        return;
    }
    if (key.kind != SettingKind::Float || key.range == SettingRange::Any) return;
    // Narrowed to float before the comparison, so that rounding alone is not reported as a
    // replaced value.
    const float parsed = static_cast<float>(ParseSettingNumber(read.c_str()));
    const float kept = SettingFloatInRange(key, parsed);
    if (kept == parsed) return;
    // Two ways to bring a value back: this rule falls back to the key's default, the other moves
    // it to the nearer end, so that 1.5 becomes 1.
    if (key.range == SettingRange::UnitOrInitial)
        add(SettingWarning::OutOfRange,
            Quoted(read) + " is outside 0 to 1: the default, " + FloatText(kept) + ", is used instead");
    else
        add(SettingWarning::OutOfRange, Quoted(read) + " is outside 0 to 1: it is clamped to " + FloatText(kept));
}

// Needs both values, so it cannot be found key by key. The message gives the loaded pair from
// `used` and the drawn pair from `look`; a wrong order puts back both, not just the lower one.
void CheckBarsTogether(const HudSettingsRecord& used, std::vector<SettingFinding>& out) {
    const BarLook look = ResolveBarLook(used.Bars);
    if (look.thresholdsKept) return;
    out.push_back({SettingWarning::ThresholdOrder, "Bars", "HealthLow",
                   "HealthLow " + FloatText(used.Bars.HealthLow) + " is above HealthMid " +
                       FloatText(used.Bars.HealthMid) + ": both keep their defaults, HealthMid " +
                       FloatText(look.healthMid) + " and HealthLow " + FloatText(look.healthLow)});
}
