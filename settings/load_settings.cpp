#include "settings/load_settings.h"

#include <windows.h>

#include <cstring>

#include "core/text_routines.h"
#include "settings/profile_text.h"
#include "settings/setting_colour.h"
#include "settings/setting_number.h"
#include "settings/setting_ratio.h"
#include "settings/setting_rules.h"

SettingsFileRecord SettingsFile = {};
char SettingValueText[kSettingValueTextBytes];

namespace {

// What a key's read gives when the file does not hold the key: no value can be this.
constexpr char kAbsent[] = "\x01\x02";

bool IsAbsent(const char* value) { return value[0] == kAbsent[0] && value[1] == kAbsent[1] && value[2] == '\0'; }

char KeyFindingTexts[kKeyFindingTextBytes];
uint32_t KeyFindingTextsUsed = 0;
KeyFindingNote KeyFindingNotes[kSettingKeyCount];

// The findings of one key's raw value, as messages in the pool.
void NoteKeyFindings(uint32_t index, const SettingKey& key, const char* raw) {
    KeyFindingNote& note = KeyFindingNotes[index];
    note = {static_cast<uint16_t>(KeyFindingTextsUsed), 0, 0};
    const uint32_t found = CheckSettingValue(key, raw);
    for (uint32_t r = 0; r < kSettingRuleCount; ++r) {
        if ((found & (1u << r)) == 0) continue;
        char* at = KeyFindingTexts + KeyFindingTextsUsed;
        const uint32_t room = kKeyFindingTextBytes - KeyFindingTextsUsed;
        // A message of the log holds 399 characters at most, as the findings wrote them.
        constexpr uint32_t kMessageBytes = 400;
        char message[kMessageBytes];
        const uint32_t length = DescribeSettingValue(static_cast<SettingRule>(r), key, raw, message, sizeof(message));
        if (length + 1 > room) {
            note = {note.start, 0, 1};
            KeyFindingTextsUsed = note.start;
            return;
        }
        std::memcpy(at, message, length + 1);
        KeyFindingTextsUsed += length + 1;
        ++note.count;
    }
}

// The first `capacity` - 1 characters of a key's default into `field`, zero-terminated:
// what a read into a buffer of that size gives for a missing key.
void CopyCut(char* field, const char* text, uint32_t capacity) {
    uint32_t i = 0;
    for (; i + 1 < capacity && text[i] != '\0'; ++i) field[i] = text[i];
    field[i] = '\0';
}

}  // namespace

const KeyFindingNote& KeyFindingsOf(uint32_t index) { return KeyFindingNotes[index]; }

void ForgetKeyFindings() {
    for (KeyFindingNote& note : KeyFindingNotes) note = {0, 0, 0};
    KeyFindingTextsUsed = 0;
}

const char* KeyFindingMessage(const KeyFindingNote& note, uint32_t n) {
    const char* message = KeyFindingTexts + note.start;
    for (; n > 0; --n) message += BoundedLength(message, kKeyFindingTextBytes) + 1;
    return message;
}

bool SettingValueTextPresent() { return !IsAbsent(SettingValueText); }

bool ReadSettingValueText(const SettingKey& key) {
    ReadProfileText(key.section, key.key, kAbsent, SettingValueText, sizeof(SettingValueText), SettingsFile.path);
    return !IsAbsent(SettingValueText);
}

void ReadSettingKey(uint32_t index, HudSettingsRecord& record) {
    const SettingKey& key = kSettingKeys[index];
    if (index == 0) KeyFindingTextsUsed = 0;  // a new reading of the whole table
    const bool absent = !ReadSettingValueText(key);
    if (absent) KeyFindingNotes[index] = {static_cast<uint16_t>(KeyFindingTextsUsed), 0, 0};
    else NoteKeyFindings(index, key, SettingValueText);
    char* field = reinterpret_cast<char*>(&record) + key.offset;
    if (key.kind == SettingKind::Text) {
        // A key present with an empty value gives the empty text, not the default.
        if (absent) CopyCut(field, key.textDefault, key.textCapacity);
        else NarrowLastProfileValue(field, key.textCapacity);
        return;
    }
    // Numbers and colours are read as their first 31 characters.
    char value[kSettingNumberTextLimit + 1];
    if (absent) value[0] = '\0';
    else NarrowLastProfileValue(value, sizeof(value));
    if (key.kind == SettingKind::Colour) {
        // Absent, empty or not three numbers 0..255: the initial colour, not written, so
        // that the palette gives it.
        SettingColour colour;
        if (!ParseSettingColour(value, &colour))
            std::memcpy(&colour, reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset, sizeof(colour));
        std::memcpy(field, &colour, sizeof(colour));
    } else if (key.kind == SettingKind::Ratio) {
        if (value[0] == '\0') return;  // keeps its initial value
        // Written badly or not above 0: no area, as with 0.
        float ratio;
        ParseSettingRatio(value, &ratio);
        std::memcpy(field, &ratio, sizeof(ratio));
    } else if (key.kind == SettingKind::Float) {
        if (value[0] == '\0') return;  // keeps its initial value
        const float number = SettingFloatInRange(key, static_cast<float>(ParseSettingNumber(value)));
        std::memcpy(field, &number, sizeof(number));
    } else {
        const int32_t number =
            value[0] == '\0' ? key.integerDefault : SettingNumberToInteger(ParseSettingNumber(value));
        std::memcpy(field, &number, sizeof(number));
    }
}

bool SettingsFileRefused() {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The initial record holds every row's default, texts and whole numbers included.
void LoadSettingDefaults(HudSettingsRecord& record) { record = kHudSettingsInitial; }

bool LoadHudSettings(void (*afterEachRead)()) {
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        SetLastError(0);
        ReadSettingKey(i, HudSettings);
        if (afterEachRead != nullptr) {
            const DWORD error = GetLastError();  // the read's, which the refusal is told by
            afterEachRead();
            SetLastError(error);
        }
        if (!SettingsFileRefused()) continue;
        LoadSettingDefaults(HudSettings);
        ForgetKeyFindings();
        return false;
    }
    return true;
}
