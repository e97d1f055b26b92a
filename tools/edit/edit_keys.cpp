/*
 * Joins the settings table with the checker's results and writes them as the JSON the page is
 * built from. For each row of the table it picks a control and a slider range from the key's kind
 * and rule, a group from the pieces the key touches, and the values from two checks, the edited
 * text and the file on disk. Findings are split between two lists: those naming a key of the table
 * go with that key, the rest go out on their own. The drag places are looked up in the same table.
 */
#include "tools/edit/edit_keys.h"

#include <cstdio>

#include "settings/bar_palette.h"
#include "settings/setting_rules.h"
#include "tools/common/number_text.h"
#include "tools/common/wide_text.h"
#include "tools/edit/edit_json.h"

namespace {

// The piece a key is shown with: the first one it places or colours, in this order; keys
// that place none are shown with their section.
struct PieceGroup {
    // Tested with & against SettingKey::pieces, so a key can belong to several pieces.
    uint32_t piece;
    const char* name;
};
// Two entries may share a name: the placing and the colouring keys of the health bar then land in
// one group.
constexpr PieceGroup kPieceGroups[] = {
    {SettingPiece::WeaponBox, "weapon box"},     {SettingPiece::NamePlate, "name plate"},
    {SettingPiece::AmmoPlate, "ammo plate"},     {SettingPiece::WeaponIcon, "weapon icon"},
    {SettingPiece::HealthBar, "health bar"},     {SettingPiece::HealthColours, "health bar"},
    {SettingPiece::SecondMeter, "second meter"}, {SettingPiece::SecondColours, "second meter"},
    {SettingPiece::StanceIcon, "stance icon"},   {SettingPiece::GameHand, "game hand icon"},
    {SettingPiece::GameSwapper, "game weapon swapper"}, {SettingPiece::GameWeaponSprite, "game weapon sprite"},
};

std::string GroupOf(const SettingKey& key) {
    for (const PieceGroup& g : kPieceGroups)
        if ((key.pieces & g.piece) != 0) return g.name;
    return std::string("[") + key.section + "]";
}

const char* KindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Float: return "float";
        case SettingKind::Integer: return "integer";
        case SettingKind::Text: return "text";
        case SettingKind::Colour: return "colour";
        case SettingKind::Ratio: return "ratio";
    }
    return "text";
}

std::string Number(float value) {
    char text[32];
    // Six significant digits hide the float's rounding: 0.001f comes out as 0.001, not
    // 0.00100000005.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// The pointer leads into check.rows and holds only as long as they do.
const SettingRow* RowOf(const SettingsCheck& check, const SettingKey& key) {
    for (const SettingRow& row : check.rows)
        if (SettingNamesEqual(row.section.c_str(), key.section) && SettingNamesEqual(row.key.c_str(), key.key))
            return &row;
    return nullptr;
}

// The places the page lets a piece be dragged to: its across and down keys, and the piece
// whose top the down key sets (the weapon box's Y places the name plate above it).
struct DragPlace {
    const char* piece;
    const char* section;
    const char* across;
    bool fromRight;
    const char* down;
    const char* downOf;
};
// Both bars share one pair of keys: dragging the second meter also sets Bars.X and Bars.Y, with
// the height counted from the health bar's top.
constexpr DragPlace kDragPlaces[] = {
    {"weapon box", "Weapon", "RightMargin", true, "Y", "name plate"},
    {"health bar", "Bars", "X", false, "Y", "health bar"},
    {"second meter", "Bars", "X", false, "Y", "health bar"},
    {"stance icon", "Icon", "X", false, "Y", "stance icon"},
};

// Gives the name as the table spells it, already quoted, or a bare null, so the result goes into
// the JSON as it is.
std::string KeyOrNull(const char* section, const char* key) {
    const SettingKey* row = FindSettingKey(section, key);
    return row == nullptr ? "null" : JsonString(KeyName(*row));
}

}  // namespace

KeyControl ControlOf(const SettingKey& key) {
    switch (key.kind) {
        // The range left out stays 0, as the fields' defaults have it.
        case SettingKind::Colour: return {"colour"};
        case SettingKind::Text:
        case SettingKind::Ratio: return {"text"};
        case SettingKind::Integer:
            if (key.rule == KeyRule::Switch) return {"switch", 0, 1, 1};
            // Palettes are numbered from 0, so the last one is the count less one.
            if (key.rule == KeyRule::Palette) return {"palette", 0, static_cast<float>(kBarPaletteCount - 1), 1};
            return {"integer", 0, 10, 1};
        case SettingKind::Float: break;
    }
    // A float's slider covers what its rule takes on the screen; the number beside it takes any value.
    // Every rule is named, so that a new one gets its range here.
    switch (key.rule) {
        case KeyRule::UnitClamped:
        case KeyRule::Threshold: return {"number", 0, 1, 0.01f};
        case KeyRule::Position: return {"number", 0, 1, 0.001f};
        case KeyRule::PositionOrNegative: return {"number", -1, 1, 0.001f};
        case KeyRule::Scale: return {"number", 0, 3, 0.01f};
        case KeyRule::Positive:
            // With any unit but Other the slider ends at 1 and moves in the finer steps of a
            // position.
            return key.unit == KeyUnit::Other ? KeyControl{"number", 0, 3, 0.01f} : KeyControl{"number", 0, 1, 0.001f};
        case KeyRule::Any:
        case KeyRule::Palette:
        case KeyRule::Switch: break;
    }
    return {"number", -0.1f, 0.1f, 0.001f};  // gaps and offsets: small fractions either way
}

std::string KeyName(const SettingKey& key) { return std::string(key.section) + "." + key.key; }

const SettingKey* KeyNamed(const std::string& name) {
    // Splits at the first dot: "Weapon.BoxWidth" looks up BoxWidth in section Weapon.
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return nullptr;
    return FindSettingKey(name.substr(0, dot).c_str(), name.substr(dot + 1).c_str());
}

// `changed` is searched by exact name, so it must hold names as KeyName spells them.
std::string KeysJson(const SettingsCheck& edited, const SettingsCheck& onDisk, const std::set<std::string>& changed) {
    std::string out = "[";
    for (const SettingKey& key : kSettingKeys) {
        const std::string name = KeyName(key);
        const KeyControl control = ControlOf(key);
        const SettingRow* row = RowOf(edited, key);
        const SettingRow* disk = RowOf(onDisk, key);
        std::string finding;
        // A key can have several findings; they are joined with a space.
        for (const SettingFinding& f : edited.findings)
            if (SettingNamesEqual(f.section.c_str(), key.section) && SettingNamesEqual(f.key.c_str(), key.key))
                finding += (finding.empty() ? "" : " ") + Utf8OfAnsi(f.message);
        // More than the opening bracket means an entry came before.
        if (out.size() > 1) out += ",";
        // A key its text does not write has an empty "value" or "file", while "used" and "default"
        // come through whenever the check has a row for it; the page then shows "used" as a text
        // field's hint.
        out += "{\"name\":" + JsonString(name) + ",\"section\":" + JsonString(key.section) +
               ",\"key\":" + JsonString(key.key) + ",\"kind\":" + JsonString(KindName(key.kind)) +
               ",\"control\":" + JsonString(control.control) + ",\"min\":" + Number(control.min) +
               ",\"max\":" + Number(control.max) + ",\"step\":" + Number(control.step) +
               ",\"piece\":" + JsonString(GroupOf(key)) + ",\"help\":" + JsonString(key.description) +
               ",\"present\":" + (row != nullptr && row->present ? "true" : "false") +
               ",\"value\":" + JsonString(row != nullptr && row->present ? Utf8OfAnsi(row->raw) : "") +
               ",\"file\":" + JsonString(disk != nullptr && disk->present ? Utf8OfAnsi(disk->raw) : "") +
               ",\"used\":" + JsonString(row != nullptr ? Utf8OfAnsi(row->used) : "") +
               ",\"default\":" + JsonString(row != nullptr ? Utf8OfAnsi(row->defaultValue) : "") +
               ",\"changed\":" + (changed.count(name) != 0 ? "true" : "false") +
               ",\"finding\":" + JsonString(finding) + "}";
    }
    return out + "]";
}

std::string FileFindingsJson(const SettingsCheck& edited) {
    std::string out = "[";
    for (const SettingFinding& f : edited.findings) {
        // Findings on a known key are already in KeysJson.
        if (FindSettingKey(f.section.c_str(), f.key.c_str()) != nullptr) continue;
        if (out.size() > 1) out += ",";
        out += JsonString(Utf8OfAnsi(SettingFindingText(f)));
    }
    return out + "]";
}

std::string DragJson() {
    std::string out = "[";
    for (const DragPlace& d : kDragPlaces) {
        if (out.size() > 1) out += ",";
        out += "{\"piece\":" + JsonString(d.piece) + ",\"x\":" + KeyOrNull(d.section, d.across) +
               ",\"fromRight\":" + (d.fromRight ? "true" : "false") + ",\"y\":" + KeyOrNull(d.section, d.down) +
               ",\"yOf\":" + JsonString(d.downOf) + "}";
    }
    return out + "]";
}
