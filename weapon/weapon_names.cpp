#include "weapon/weapon_names.h"

#include <windows.h>

#include "settings/load_settings.h"
#include "settings/profile_text.h"
#include "core/hud_core.h"
#include "core/hud_log.h"
#include "core/text_routines.h"
#include "weapon/box_handover.h"
#include "weapon/frame_markers.h"
#include "core/texture_cache.h"

WeaponNamesRecord WeaponNames = {};

namespace {

constexpr uint32_t kHostTextReadable = 4;
constexpr uint32_t kWeaponInfoReadable = sizeof(HostWeaponInfo);
constexpr uint32_t kInternalNameReadable = 2;
// A narrowed text never holds more units than this.
constexpr size_t kNarrowedUnits = kWeaponTextCapacity - 1;
// The zero of an internal name is searched for in this many bytes at most; a name that
// does not end within them is no name.
constexpr size_t kInternalNameSearch = 256;
// Readability is a property of whole pages: once a byte of a page has been found
// readable, all of that page is.
constexpr uintptr_t kPageSize = 4096;

bool UpperCaseNames() { return HudSettings.Weapon.UpperCaseNames != 0; }

const uint16_t* Units(const wchar_t* text) { return reinterpret_cast<const uint16_t*>(text); }

// The end of the page that holds `address`.
uintptr_t PageEndAfter(uintptr_t address) { return (address | (kPageSize - 1)) + 1; }

// One more page of host memory, tested when a text goes on into it.
uintptr_t ExtendIntoNextPage(uintptr_t end) {
    if (end == 0 || end + kPageSize < end) return end;  // the address space ends here
    return IsBadReadPtr(reinterpret_cast<const void*>(end), kPageSize) == 0 ? end + kPageSize : end;
}

// Measures a host text of `pointer`, usable for `readable` bytes, through as many further
// pages as it goes on into, never past `limit` units. Unusable: TextEnd::Unreadable.
template <typename Unit>
MeasuredText MeasureHostText(const Unit* pointer, uint32_t readable, size_t limit) {
    if (!IsUsableHostPointer(pointer, readable)) return {0, TextEnd::Unreadable};
    ReadableExtent extent = {PageEndAfter(reinterpret_cast<uintptr_t>(pointer) + readable - 1), ExtendIntoNextPage};
    return MeasureText(pointer, limit, extent);
}

// A host text whose readable memory ends before its zero and before the narrowing's cap
// is as unusable as an unreadable pointer; one that reaches the cap is cut there.
struct HostText {
    const uint16_t* units;
    size_t length;  // 39 at most
    bool usable;
    bool terminated;  // its zero was read
};

HostText ReadHostText(const wchar_t* text) {
    const MeasuredText m = MeasureHostText(Units(text), kHostTextReadable, kNarrowedUnits);
    return {Units(text), m.length, m.end != TextEnd::Unreadable, m.end == TextEnd::Zero};
}

// Narrows a host text into `destination` when it is usable and not empty.
bool NarrowUsableHostText(const wchar_t* pointer, char* destination) {
    const HostText text = ReadHostText(pointer);
    return text.usable && NarrowHostText(text.units, text.length, UpperCaseNames(), destination);
}

// The internal name with its length, or null when it is not usable: not readable to a
// zero within the first 256 bytes.
const char* ReadInternalName(const char* pointer, size_t* length) {
    const MeasuredText m = MeasureHostText(pointer, kInternalNameReadable, kInternalNameSearch);
    if (m.end != TextEnd::Zero) return nullptr;
    *length = m.length;
    return pointer;
}

// One entry of a per-weapon section into a buffer of the row's value capacity.
template <PerWeaponSection Section, uint32_t N>
void ReadWeaponSection(const char* key, char (&value)[N]) {
    static_assert(N == PerWeaponSectionOf(Section).valueCapacity, "the buffer of the section's values");
    ReadProfileText(PerWeaponSectionName(Section), key, "", value, N, SettingsFile.path);
}

// The first 47 characters of the internal name, as the caches keep it. The names and keys
// here are all terminated within kInternalNameSearch bytes.
void CopyCacheKey(const char* name, char* key) { BoundedCopy(key, kWeaponKeyCapacity, name, kInternalNameSearch); }

bool IsCachedName(const char* name, const char* key) {
    return name[0] != '\0' && BoundedEqual(name, key, kWeaponKeyCapacity);
}

// Section VrelKeys for the internal name, kept with the name it was read for. A name that
// does not fit the key (or is empty) is read at every drawing, as it cannot be told apart.
void ReadVrelKey(const char* name, size_t nameLength) {
    if (IsCachedName(name, WeaponNames.vrelKeyCacheKey)) return;
    ReadWeaponSection<PerWeaponSection::VrelKeys>(name, WeaponNames.vrelKeyValue);
    if (nameLength < kWeaponKeyCapacity) CopyCacheKey(name, WeaponNames.vrelKeyCacheKey);
    else WeaponNames.vrelKeyCacheKey[0] = '\0';
}

// Where the key text came from, for the log.
struct KeyTextSource {
    const char* key;  // the text key looked up
    bool fallback;    // the host had no text for it: the row's fallback name was taken
};

// The host's text for a text key, or the row's fallback name; false when there is neither.
bool ResolveKeyText(const char* name, size_t nameLength, KeyTextSource& source) {
    ReadVrelKey(name, nameLength);
    const SpecialWeapon* row = nameLength != 0 ? MatchSpecialWeapon(name, nameLength) : nullptr;
    const char* key = nullptr;
    const char* fallback = nullptr;
    if (WeaponNames.vrelKeyValue[0] != '\0') {
        key = WeaponNames.vrelKeyValue;  // a key of the settings file has no fallback name
    } else if (row != nullptr) {
        key = row->textKey;
        fallback = row->fallback;
    } else {
        return false;
    }
    source.key = key;
    source.fallback = false;
    const HostText text = ReadHostText(HostLookupText(key));
    const size_t keyLength = BoundedLength(key, kVrelKeyCapacity);
    // The host answers a key it does not hold with nothing, an empty text or the key
    // itself. The echo is looked for only in the units read, its zero included: a text
    // that would have to be read further is unusable already (the keys are shorter than
    // the cap).
    const bool missing = !text.usable || text.length == 0 ||
                         HostTextEqualsKey(text.units, text.length + (text.terminated ? 1 : 0), key, keyLength);
    if (!missing) return NarrowHostText(text.units, text.length, UpperCaseNames(), WeaponNames.keyText);
    if (fallback == nullptr) return false;
    CopyWeaponText(fallback, UpperCaseNames(), WeaponNames.keyText);
    source.fallback = true;
    return true;
}

// One line for a weapon the first time its name is looked up in section Names: what a
// modder writes there, what is shown now and where that came from.
void LogWeaponName(const char* cacheKey, const char* shown, const char* source, const KeyTextSource* keySource) {
    if (!HudLogOpen() || WeaponNames.loggedNameCount > kLoggedWeaponNamesLimit) return;
    for (int i = 0; i < WeaponNames.loggedNameCount; ++i)
        if (BoundedEqual(WeaponNames.loggedNames[i], cacheKey, kWeaponKeyCapacity)) return;
    HudLogLine line;
    if (WeaponNames.loggedNameCount == kLoggedWeaponNamesLimit) {
        ++WeaponNames.loggedNameCount;  // past the limit: this line is the last about weapons
        LogBegin(line, "no more weapon names are logged: 64 written");
        WriteLogLine(line);
        return;
    }
    BoundedCopy(WeaponNames.loggedNames[WeaponNames.loggedNameCount++], kWeaponKeyCapacity, cacheKey,
                kWeaponKeyCapacity);
    LogBegin(line, "weapon ");
    LogText(line, cacheKey);
    LogText(line, ": shown as \"");
    LogText(line, shown);
    LogText(line, "\", from ");
    LogText(line, source);
    if (keySource != nullptr) {
        LogText(line, keySource->key);
        if (keySource->key == WeaponNames.vrelKeyValue) LogText(line, " of [VrelKeys]");
    }
    WriteLogLine(line);
}

}  // namespace

void ForgetWeaponSectionValues() { WeaponNames.vrelKeyCacheKey[0] = WeaponNames.namesCacheKey[0] = WeaponNames.iconsCacheKey[0] = '\0'; }

HostTexture* LookupWeaponIcon(const char* internalName) {
    if (!IsCachedName(internalName, WeaponNames.iconsCacheKey)) {
        CopyCacheKey(internalName, WeaponNames.iconsCacheKey);
        WeaponNames.iconsCacheValue[0] = '\0';
        ReadWeaponSection<PerWeaponSection::Icons>(WeaponNames.iconsCacheKey, WeaponNames.iconsCacheValue);
    }
    if (WeaponNames.iconsCacheValue[0] == '\0') return nullptr;
    return FindHudTexture(WeaponNames.iconsCacheValue);
}

WeaponNameAndIcon ResolveWeaponNameAndIcon(const WeaponWalk& walk) {
    switch (walk.outcome) {
        case WeaponWalkOutcome::NoInventory:
        case WeaponWalkOutcome::NoWeapon:
            // Only the fallback names an empty hand, with the host's name for "no weapon".
            if (BoxFrame.inFallbackDraw != 0 &&
                NarrowUsableHostText(HostWeaponTypeName(kHostNoWeaponType), WeaponNames.typeText))
                return {WeaponNames.typeText, nullptr};
            return {nullptr, nullptr};
        case WeaponWalkOutcome::UnusableEntry:
            return {nullptr, nullptr};
        case WeaponWalkOutcome::Weapon:
            break;
    }
    HostWeapon* weapon = walk.weapon;
    const bool hasTypeName = NarrowUsableHostText(HostWeaponTypeName(HostWeaponType(weapon)), WeaponNames.typeText);

    const HostWeaponInfo* info = weapon->info;
    size_t nameLength = 0;
    const char* name = nullptr;
    if (IsUsableHostPointer(info, kWeaponInfoReadable) && info->hasName != 0)
        name = ReadInternalName(info->internalName, &nameLength);
    if (name == nullptr) return {hasTypeName ? WeaponNames.typeText : nullptr, nullptr};

    KeyTextSource keySource = {nullptr, false};
    const bool hasKeyText = ResolveKeyText(name, nameLength, keySource);

    const bool namesRead = !IsCachedName(name, WeaponNames.namesCacheKey);
    if (namesRead) {
        CopyCacheKey(name, WeaponNames.namesCacheKey);
        ReadWeaponSection<PerWeaponSection::Names>(WeaponNames.namesCacheKey, WeaponNames.namesCacheValue);
        WeaponNames.namesCacheHit = WeaponNames.namesCacheValue[0] != '\0' ? 1 : 0;
        if (WeaponNames.namesCacheHit == 0)
            CleanWeaponName(name, BoundedLength(WeaponNames.namesCacheKey, kWeaponKeyCapacity),
                            WeaponNames.namesCacheValue);
    }

    const char* displayName = WeaponNames.namesCacheValue;  // the Names value, or the cleaned internal name
    if (WeaponNames.namesCacheHit == 0) {
        if (hasKeyText) displayName = WeaponNames.keyText;
        else if (hasTypeName) displayName = WeaponNames.typeText;
    }
    if (namesRead) {
        if (WeaponNames.namesCacheHit != 0) LogWeaponName(WeaponNames.namesCacheKey, displayName, "[Names]", nullptr);
        else if (hasKeyText)
            LogWeaponName(WeaponNames.namesCacheKey, displayName,
                          keySource.fallback ? "the fallback name of text key " : "text key ", &keySource);
        else if (hasTypeName) LogWeaponName(WeaponNames.namesCacheKey, displayName, "the type name", nullptr);
        else LogWeaponName(WeaponNames.namesCacheKey, displayName, "the cleaned internal name", nullptr);
    }
    return {displayName, LookupWeaponIcon(name)};
}
