#include "tools/check/bar_settings_check.h"

#include <cstddef>

#include "settings/bar_palette.h"
#include "tools/common/number_text.h"

namespace {

#define BARS_FIELD(field) static_cast<uint32_t>(offsetof(HudSettingsRecord, Bars.field))

bool IsKey(const SettingKey& key, uint32_t offset) { return key.offset == offset; }

// The colour drawn for a colour key.
const SettingColour* LookColour(const BarLook& look, const SettingKey& key) {
    if (IsKey(key, BARS_FIELD(HealthHighColour))) return &look.high;
    if (IsKey(key, BARS_FIELD(HealthMidColour))) return &look.mid;
    if (IsKey(key, BARS_FIELD(HealthLowColour))) return &look.low;
    if (IsKey(key, BARS_FIELD(SecondColour))) return &look.second;
    return nullptr;
}

}  // namespace

bool BarsUsedText(const HudSettingsRecord& used, const SettingKey& key, std::string& out) {
    const BarLook look = ResolveBarLook(used.Bars);
    if (key.kind == SettingKind::Colour) {
        const SettingColour* colour = LookColour(look, key);
        if (colour == nullptr) return false;
        out = ColourText(*colour);
        return true;
    }
    if (IsKey(key, BARS_FIELD(HealthMid))) {
        out = UsedNumberText(look.healthMid);
        return true;
    }
    if (IsKey(key, BARS_FIELD(HealthLow))) {
        out = UsedNumberText(look.healthLow);
        return true;
    }
    if (IsKey(key, BARS_FIELD(Palette)) && !look.paletteKnown) {
        out = "0";
        return true;
    }
    return false;
}
