/*
 * Holds the live settings record and reaches fields through the key table's byte offsets, so one
 * routine serves every key of a kind. A compile-time count of the gate keys backs the lookup from
 * a patch gate to its key.
 */
#include "settings/hud_settings.h"

#include <cstring>

HudSettingsRecord HudSettings = kHudSettingsInitial;

namespace {

constexpr bool EachGateHasOneKey() {
    for (uint32_t gate = 1; gate < kPatchGateCount; ++gate) {
        uint32_t keys = 0;
        for (const SettingKey& key : kSettingKeys)
            keys += key.gate == static_cast<PatchGate>(gate) && key.kind == SettingKind::Integer ? 1 : 0;
        if (keys != 1) return false;
    }
    return true;
}
static_assert(EachGateHasOneKey(), "each patch gate is one whole-number key");

}  // namespace

float SettingFloatInRange(const SettingKey& key, float parsed) {
    switch (key.rule) {
        case KeyRule::Threshold:
            // Negated so that a NaN, which fails both comparisons, also gets the initial value;
            // 1.2 gets it too, not 1.
            if (!(parsed >= 0.0f && parsed <= 1.0f)) {
                float initial;
                std::memcpy(&initial, reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset, sizeof(initial));
                return initial;
            }
            break;
        case KeyRule::UnitClamped:
            if (parsed < 0.0f) return 0.0f;
            if (parsed > 1.0f) return 1.0f;
            break;
        case KeyRule::Scale:
            // Written so that a NaN counts as 1 too.
            if (!(parsed > 0.0f)) return 1.0f;
            break;
        default: break;
    }
    return parsed;
}

// Copies four bytes whatever the key's kind, so the caller must pass an Integer key.
int32_t SettingInteger(const SettingKey& key, const HudSettingsRecord& record) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + key.offset, sizeof(value));
    return value;
}

const SettingKey& PatchGateKey(PatchGate gate) {
    for (const SettingKey& key : kSettingKeys)
        if (key.gate == gate) return key;
    // Not reached for gates 1 to kPatchGateCount - 1: the assertion above gives each a key.
    return kSettingKeys[0];
}
