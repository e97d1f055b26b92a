// The simulated host: a stand-in for the game in the test programs' own address space.
// It puts the game's code, tables and globals at their addresses, hands out host objects
// with the game's field offsets, records every call of a host function in one ordered
// log, and drives frames through the HUD draw table the way the game does.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "hostsim/host_memory_map.h"

namespace sim {

// ---------------------------------------------------------------------------------------
// Raw access to host memory.

template <typename T>
T& At(uint32_t address) {
    return *reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}
template <typename T>
T& Field(void* object, uint32_t offset) {
    return *reinterpret_cast<T*>(static_cast<uint8_t*>(object) + offset);
}
inline uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// ---------------------------------------------------------------------------------------
// The image.

// Puts the whole host back as the game build holds it at start-up: code, table slots,
// instruction bytes, globals (a 1920x1080 screen, a radar, no player), the three texture
// dictionaries (empty), the call log emptied, the scenario at its defaults and every host
// object freed.
void ResetHost();

// The same with the image's code, tables and instruction bytes left as they are: for the
// simulated game's program, whose image is filled before its imports load, so that a
// plug-in an ASI loader loaded before its main has patched it already.
void ResetHostKeepingImage();

// A copy of the host image, for comparing before and after.
std::vector<uint8_t> SnapshotImage();

// Writes into the host's code or read-only data as another program would, protection
// lifted and put back.
void HostWrite8(uint32_t address, uint8_t value);
void HostWrite32(uint32_t address, uint32_t value);

// ---------------------------------------------------------------------------------------
// Host memory for objects. Everything is freed by ResetHost.

void* Allocate(uint32_t bytes);  // zeroed, readable and writable
// A block of which exactly `bytes` are readable, followed by a page that is not.
void* ReadableOnly(uint32_t bytes);
// A pointer to a page that cannot be read (PAGE_NOACCESS: IsBadReadPtr on a guard page
// crashes the process under Wine).
void* Unreadable();
// Non-null but below the range of usable host pointers.
inline void* SmallPointer() { return reinterpret_cast<void*>(static_cast<uintptr_t>(0x10000)); }

// 8-bit and UTF-16 host texts in host memory.
const char* HostString(const std::string& text);
const wchar_t* HostWideString(const std::wstring& text);
// The same, placed so that they end exactly where readable memory ends: their last unit
// (their zero when `terminated`, else their last character) is followed by a page that
// cannot be read.
const char* HostStringAtReadableEnd(const std::string& text, bool terminated);
const wchar_t* HostWideStringAtReadableEnd(const std::wstring& text, bool terminated);
// The same with their zero, placed so that their first `unitsBefore` units lie at the end
// of one readable page and the rest, at most a page, at the start of the next readable one
// (after which comes a page that cannot be read).
const char* HostStringAcrossPages(const std::string& text, size_t unitsBefore);
const wchar_t* HostWideStringAcrossPages(const std::wstring& text, size_t unitsBefore);

// ---------------------------------------------------------------------------------------
// Host objects with the game's field offsets.

struct Player {
    void* base = nullptr;
    float& health() { return Field<float>(base, map::player::kHealth); }
    void*& healthInfo() { return Field<void*>(base, map::player::kHealthInfo); }
    int32_t& maxHealth() { return Field<int32_t>(healthInfo(), map::health_info::kMaxHealth); }
    int32_t& tintSelect() { return Field<int32_t>(base, map::player::kTintSelect); }
    void*& inventory() { return Field<void*>(base, map::player::kInventory); }
    void*& movement() { return Field<void*>(base, map::player::kMovement); }
    int32_t& moveMode() { return Field<int32_t>(base, map::player::kMoveMode); }
    uint8_t& statusFlags() { return Field<uint8_t>(base, map::player::kStatusFlags); }
    float& secondMeter() { return Field<float>(base, map::player::kSecondMeter); }
    int32_t& contextState() { return Field<int32_t>(base, map::player::kContextState); }
    // The inventory's array of five weapon pointers.
    void*& slots() { return Field<void*>(inventory(), map::inventory::kSlots); }
    void*& slot(int n) { return static_cast<void**>(slots())[n]; }
};

struct Weapon {
    void* base = nullptr;
    void*& info() { return Field<void*>(base, map::weapon::kInfo); }
    void*& ammo() { return Field<void*>(base, map::weapon::kAmmo); }
    const char*& internalName() { return Field<const char*>(info(), map::weapon_info::kInternalName); }
    uint16_t& hasName() { return Field<uint16_t>(info(), map::weapon_info::kHasName); }
    int32_t& countBeforeSlash() { return Field<int32_t>(ammo(), map::ammo::kBeforeSlash); }
    int32_t& countAfterSlash() { return Field<int32_t>(ammo(), map::ammo::kAfterSlash); }
};

// A player with health 100 of 100, a movement object (not walking), an inventory and its
// slot array (all slots empty); made the host's player.
Player NewPlayer();
// A weapon with an info record holding `internalName` (none when empty) and an ammo
// record of kind 3 holding the two counts.
Weapon NewWeapon(const std::string& internalName, int32_t type, int32_t before = 0, int32_t after = 0);
// A texture object named `name`, held by none of the dictionaries.
void* NewTexture(const std::string& name);
// A texture named `name` put into dictionary 0, 1 or 2 (found there by name).
void* AddTexture(int dictionary, const std::string& name);
// Makes dictionary 0, 1 or 2 answer `texture` (any pointer, also an unusable one) for `name`.
void AddTexturePointer(int dictionary, const std::string& name, void* texture);
// An insane-state object with the given count, made the host's insane state.
void* NewInsaneState(int32_t count);

// What the host's methods answer for a given object.
void SetWalking(void* movement, int32_t answer);
void SetWeaponType(void* weapon, int32_t type);
void SetAmmoKind(void* ammo, int32_t kind);
// Host texts: the type name for a code and the text for a key (any pointer, also an
// unreadable or small one; by default both answer null).
void SetTypeName(int32_t code, const std::wstring& text);
void SetTypeNamePointer(int32_t code, const wchar_t* text);
void SetLookupText(const std::string& key, const std::wstring& text);
void SetLookupTextPointer(const std::string& key, const wchar_t* text);

// ---------------------------------------------------------------------------------------
// Globals.

inline void*& PlayerGlobal() { return At<void*>(map::kPlayer); }
inline int32_t& ScreenWidth() { return At<int32_t>(map::kScreenWidth); }
inline int32_t& ScreenHeight() { return At<int32_t>(map::kScreenHeight); }
struct Rect {
    float x, y, w, h;
};
inline Rect& WeaponRect() { return At<Rect>(map::kWeaponRect); }
inline Rect& RadarRect() { return At<Rect>(map::kRadarRect); }
struct Size {
    float w, h;
};
inline Size& HealthRect() { return At<Size>(map::kHealthRect); }
inline Size& MeterRect() { return At<Size>(map::kMeterRect); }
inline uint32_t& FrameTime() { return At<uint32_t>(map::kFrameTime); }
inline void*& InsaneState() { return At<void*>(map::kInsaneState); }
inline uint8_t& HudHidden() { return At<uint8_t>(map::kHudHidden); }
inline int32_t& CurrentSlot() { return At<int32_t>(map::kCurrentSlot); }
inline void*& SlotIcon(int slot) { return At<void*>(map::kSlotIcons + 4 * slot); }
inline void*& Dictionary(int i) { return At<void*>(map::kTextureDictionaries + 4 * i); }
inline int32_t& FontSlot(int k) { return At<int32_t>(map::kFontSlots + 4 * k); }
inline void*& FontTable(int i) { return At<void*>(map::kFontTable + 4 * i); }
inline int32_t& TextStyle() { return At<int32_t>(map::kTextStyle); }
inline float& TextStyleParam(int i) { return At<float>(map::kTextStyleParams + 4 * i); }
inline uint32_t Slot(uint32_t slotAddress) { return At<uint32_t>(slotAddress); }

// The dictionary objects ResetHost puts in place (the globals may be changed by tests).
void* DictionaryObject(int i);
// The HUD object passed to the HUD draw routines.
void* HudObject();

// ---------------------------------------------------------------------------------------
// The call log.

enum class Fn {
    DrawSprite, HudDraw, HudActive, WeaponHudDraw, MovementWalking, WeaponType, WeaponTypeName,
    LookupText, AmmoKind, FindTexture, BeginSprites, EndSprites, SetBlendMode, MeasureText,
    SetTextColour, PrintText, HandDraw, SwapperDraw,
};
const char* FnName(Fn fn);

struct Call {
    Fn fn = Fn::DrawSprite;
    uint32_t object = 0;    // ECX of a method
    uint32_t args[12] = {};  // stack arguments as raw words
    std::string text;       // the 8-bit text argument (key, name, printed text)
    uint32_t fontTable[4] = {};  // HostFontTable while measuring or printing
    int32_t textStyle = 0;       // HostTextStyle while measuring or printing
    float textStyleParams[2] = {};  // HostTextStyleParams while measuring or printing
    float F(int i) const { float f; std::memcpy(&f, &args[i], 4); return f; }
    int32_t I(int i) const { return static_cast<int32_t>(args[i]); }
};

const std::vector<Call>& Calls();
std::vector<Call> CallsOf(Fn fn);
size_t CountOf(Fn fn);
void ClearCalls();
// Stops or resumes recording (the benchmark measures without it).
void SetRecording(bool on);

struct Sprite {
    float x, y, w, h;
    int32_t r, g, b, a;
    uint32_t texture;
    int32_t i1, i2, i3;
    bool operator==(const Sprite& o) const;
};
std::ostream& operator<<(std::ostream& os, const Sprite& s);
std::vector<Sprite> Sprites();

struct Print {
    std::string text;
    float x, y, scale, secondScale;
    int32_t zero, font;
    uint32_t fontTable[4];
    int32_t textStyle;
};
std::vector<Print> Prints();

// ---------------------------------------------------------------------------------------
// Scenario: how the host behaves.

struct Scenario {
    uint8_t hudActive = 1;  // HostHudActive's answer
    // Whether the weapon HUD routine reaches its weapon sprite call this frame.
    bool weaponHudReachesSpriteCall = true;
    // The texture and trailing integers of the weapon sprite; by default the current
    // slot's icon (slots 1 to 4) and 1, 0, 0.
    bool weaponSpriteUsesSlotIcon = true;
    void* weaponSpriteTexture = nullptr;
    int32_t weaponSpriteExtras[3] = {1, 0, 0};
    // HostMeasureText: characters x scale x this.
    float textWidthPerCharacter = 0.01f;
    // When set, HostMeasureText answers with this instead (text, scale, font number), so
    // that a program that draws the printed texts can measure them the way it draws them.
    std::function<float(const std::string& text, float scale, int32_t font)> measureText;
    // When set, HostFindTexture makes a texture for any name that no dictionary holds yet
    // (in the dictionary asked), so that every texture the plug-in names is found.
    bool findEveryTexture = false;
    // Names that findEveryTexture leaves missing (the plug-in's behaviour without them).
    std::vector<std::string> texturesLeftMissing;
    // The HUD table slots the host calls in one frame, in order.
    std::vector<uint32_t> frameSlots = {map::kSlotHudDraw, map::kSlotReturnOnly, map::kSlotHand,
                                        map::kSlotWeaponHud, map::kSlotSwapper};
    // What the host's own HUD routine changes while it runs (its player, its rectangles);
    // nothing by default.
    std::function<void()> duringHudDraw;
    // What the host's weapon HUD routine changes while it runs (its player, whether the
    // HUD is hidden), before it opens its sprites; nothing by default.
    std::function<void()> duringWeaponHudDraw;
};
Scenario& Scene();

// The slot colour table pointers the weapon HUD routine took from its two push
// instructions in its last run.
uint32_t LastColourTable(int pushSite);
// Words of the host's own slot colour table.
extern const int32_t kHostSlotColourWords[13];

// ---------------------------------------------------------------------------------------
// Frames.

// Calls the slots of Scene().frameSlots through the HUD draw table, each as a method of
// the HUD object, the way the game enters whatever stands in them.
void RunFrame();
void RunFrames(int count);
// Calls one HUD table slot as the game does.
void CallHudSlot(uint32_t slotAddress);

// ---------------------------------------------------------------------------------------
// The plug-in.

struct LoadedPlugin {
    void* module = nullptr;
    std::string path;  // the copy's Windows path, UTF-8
    std::string folder;
    std::string logPath;  // where its load log is, by the settings file's rule with "log"
    std::string Log() const;  // the log's text as it is now; empty when there is none
    // How long the load took, in microseconds of the performance counter: the system's
    // load with its process attach, or for the loaders that fill the imports by hand, the
    // process attach alone.
    double attachMicroseconds = 0.0;
};

// The load log's path for a plug-in path: everything after the last '.' replaced by
// "log", or ".log" appended when there is no '.'.
std::string LogPathFor(const std::string& pluginPath);
// Whether a module mapped into this program is a copy of the plug-in: its version
// resource names the product.
bool IsPluginModule(void* module);
// From now on, every copy of the plug-in mapped into this program is noted, however it is
// loaded (the loader's own notification; a copy is a module whose version resource names
// the product): through the functions below, LoadLibraryA of a test or the preview's stage.
void WatchPluginLoads();
// The paths of those copies, in the order of their loads.
std::vector<std::string> PluginLoads();
// Those of them whose log does not start with the plug-in's title and version now, unless
// ExpectNoLog was called for them.
std::vector<std::string> LoadsWithoutVersionedLog();
// This load is meant to leave no log (Log=0, or a log that cannot be created).
void ExpectNoLog(const LoadedPlugin& plugin);

// Copies the built plug-in into a new folder as `fileName` and loads it there, with
// `iniText` written beside it as `iniName` (the copy's name with "ini" for its extension
// when empty; no file at all when iniText is null).
LoadedPlugin LoadPlugin(const char* iniText = "", const std::string& fileName = "hud.asi",
                        const std::string& iniName = "");
// The same for another DLL of the build folder (the benchmark's stand-in plug-in).
LoadedPlugin LoadPluginCopy(const std::string& sourceDll, const char* iniText, const std::string& fileName,
                            const std::string& iniName = "");
// The same in a folder of the caller's (made already), for a path of a chosen length.
LoadedPlugin LoadPluginIn(const std::string& folder, const std::string& sourceDll, const char* iniText,
                          const std::string& fileName, const std::string& iniName = "");
// Loads a fresh copy whose calls of VirtualProtect fail for every range that starts at one
// of `failingStarts`: the copy is mapped without its imports, its import table is filled
// by hand with that one function replaced, and its entry point is then called for the
// process attach as the loader would.
LoadedPlugin LoadPluginWithFailingProtect(const char* iniText, const std::vector<uint32_t>& failingStarts);
// Loads a fresh copy the same way with any of its KERNEL32 imports replaced by name.
struct ImportReplacement {
    const char* name;
    const void* function;
};
LoadedPlugin LoadPluginReplacingImports(const char* iniText, std::initializer_list<ImportReplacement> replacements);
// What the plug-in copy of LoadPluginCountingSettingsAccess asked of the file system: the
// section of each GetPrivateProfileStringW call, in order (as UTF-8), and the number of
// GetFileAttributesExW calls. Both calls are passed on to Windows.
struct SettingsAccess {
    std::vector<std::string> readSections;
    std::vector<std::string> readKeys;  // the key of each, "" for a read of the section's list of keys
    int attributeQueries = 0;
    size_t ReadsOf(const std::string& section, const std::string& key) const;
    size_t ReadsOf(const std::string& section) const;
};
// Loads a fresh copy the same way as LoadPluginWithFailingProtect, with its imports of
// GetPrivateProfileStringW and GetFileAttributesExW counted into PluginSettingsAccess()
// (emptied before the process attach).
LoadedPlugin LoadPluginCountingSettingsAccess(const char* iniText);
// Loads a fresh copy the same way, with every function it imports from KERNEL32 counted by
// name (each import slot goes through a small thunk that counts and jumps on). `frozenClock` makes its
// GetTickCount answer a constant. Counting starts at zero before the process attach.
// `folderBeside`, when not empty, is a folder made beside the copy before it is loaded.
LoadedPlugin LoadPluginCountingImports(const char* iniText, bool frozenClock, const std::string& folderBeside = "");
// The counts of that copy's calls, by function name (only functions called at least once).
std::map<std::string, uint32_t> ImportCalls();
void ResetImportCalls();
SettingsAccess& PluginSettingsAccess();
// Paths here are UTF-8 throughout, in any script; the wide-character Windows functions take
// them through these two.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// A fresh folder under the test run's temporary folder; empty when none can be made.
std::string NewTempFolder();
// Makes every folder of `path` that is not there yet; false when one cannot be made.
bool MakeFolders(const std::string& path);
// The longest plug-in path of the short form, in UTF-16 units (260 less the zero): the
// longest whose settings file every profile service reads; a longer one goes through the
// long form.
constexpr size_t kLongestPluginPath = 259;
// A nested folder path of exactly `units` UTF-16 units of Cyrillic letters, each level at
// most 100 letters (200 bytes of the Linux file system's 255 under Wine).
std::string CyrillicFolderOfUnits(size_t units);
void WriteFile(const std::string& path, const std::string& contents);
// The whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// A text's lines without their "\r\n" line ends; a last line without one is kept.
std::vector<std::string> SplitLines(const std::string& text);
// Lines joined with "\n" after each, for a failure message.
std::string Joined(const std::vector<std::string>& lines);
// The folder of the running program.
std::string ProgramFolder();

// %USERPROFILE% set to `folder` (left as it is when empty) for the life of one object, then
// put back as it was.
class UserProfileFor {
public:
    explicit UserProfileFor(const std::string& folder);
    ~UserProfileFor();
    UserProfileFor(const UserProfileFor&) = delete;
    UserProfileFor& operator=(const UserProfileFor&) = delete;

private:
    bool had_ = false;
    std::wstring saved_;
};

}  // namespace sim
