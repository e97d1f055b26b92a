// The simulated host's routines, its objects, its call log and the frame driver.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iomanip>

#include "hostsim/host_functions.h"
#include "hostsim/hostsim.h"

namespace sim {
namespace {

// The single record behind the simulated host: the Sim routines append to the call log and take
// their answers from the maps here, while the test-side setters, NewPlayer, NewWeapon and
// ResetHostKeeping fill those maps and the scene. The maps are keyed by an object's 32-bit address
// or by a name or code, so an answer belongs to a place in the arena and not to the contents of
// the object.
struct HostState {
    std::vector<Call> calls;
    bool recording = true;
    Scenario scene;
    std::map<uint32_t, int32_t> walking, weaponTypes, ammoKinds;
    std::map<int32_t, const wchar_t*> typeNames;
    std::map<std::string, const wchar_t*> lookupTexts;
    std::map<uint32_t, std::map<std::string, void*>> dictionaryTextures;
    void* dictionaries[3] = {};
    void* hud = nullptr;
    uint32_t colourTables[2] = {};
    std::vector<void*> blocks;  // VirtualAlloc'd memory, freed at reset
    uint8_t* arena = nullptr;
    uint32_t arenaUsed = 0;
};

// Built on the first call and shared by everything in this file, so a routine may use it without
// any set-up order between static objects.
HostState& State() {
    static HostState state;
    return state;
}

constexpr uint32_t kArenaSize = 32u << 20;

// The length of a text the plug-in handed over. While recording, every character is
// tested readable first, so that a test whose plug-in passes a bad pointer fails on its
// assertions rather than faulting in the host. With recording off (the benchmark) the
// host does the least work, like the game: a plain bounded scan.
size_t BoundedLength(const char* text, size_t limit) {
    if (text == nullptr) return 0;
    // This path trusts the pointer: with recording off, a non-null text that cannot be read faults
    // here instead of counting as empty.
    if (!State().recording) return strnlen(text, limit);
    if (IsBadReadPtr(text, 1)) return 0;
    size_t n = 0;
    while (n < limit && !IsBadReadPtr(text + n, 1) && text[n] != '\0') ++n;
    return n;
}

// Null becomes an empty string, and a longer text is cut at 4096 characters. The lookups use this
// directly, because they need the key even when nothing is being logged.
std::string CopyText(const char* text) { return std::string(text ? text : "", BoundedLength(text, 4096)); }
// The text kept in the log: copied only while recording, so that the benchmark's frames
// do not pay for a copy that nothing reads.
std::string RecordedText(const char* text) { return State().recording ? CopyText(text) : std::string(); }

// Adds one entry and hands it back so that the caller can fill in the text and fonts. The
// reference holds only until the next Record, since growing the vector may move its entries. With
// recording off a shared scratch entry is returned, so callers write to it without a test and the
// log stays as it was. The number of arguments is not checked against the size of args;
// SimDrawSprite passes twelve.
Call& Record(Fn fn, uint32_t object, std::initializer_list<uint32_t> args) {
    static Call scratch;
    HostState& s = State();
    if (!s.recording) return scratch;
    s.calls.emplace_back();
    s.calls.back().fn = fn;
    Call& call = s.calls.back();
    call.object = object;
    int i = 0;
    for (uint32_t a : args) call.args[i++] = a;
    return call;
}

// Keeps the float's bits and not its rounded value, so that the log gives back exactly what was
// passed: 1.0f is stored as 0x3F800000.
uint32_t W(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
uint32_t W(int32_t i) { return static_cast<uint32_t>(i); }
uint32_t W(const void* p) { return Address(p); }

// Takes a snapshot of the font globals at the moment of the call, so that later writes to them do
// not change what the log says the text was drawn with.
void NoteFonts(Call& call) {
    for (int i = 0; i < 4; ++i) call.fontTable[i] = Address(FontTable(i));
    call.textStyle = TextStyle();
    for (int i = 0; i < 2; ++i) call.textStyleParams[i] = TextStyleParam(i);
}

int32_t Answer(const std::map<uint32_t, int32_t>& answers, const void* object, int32_t otherwise) {
    auto it = answers.find(Address(object));
    return it == answers.end() ? otherwise : it->second;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Host routines.

void HOST_CDECL SimDrawSprite(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, void* texture, int32_t i1, int32_t i2, int32_t i3) {
    Record(Fn::DrawSprite, 0, {W(x), W(y), W(w), W(h), W(r), W(g), W(b), W(a), W(texture), W(i1), W(i2), W(i3)});
}

void HOST_FASTCALL SimHudDraw(void* hud, void*) {
    // Logged before the scene's callback runs, so calls made by the callback follow this entry in
    // the log.
    Record(Fn::HudDraw, Address(hud), {});
    if (State().scene.duringHudDraw) State().scene.duringHudDraw();
}

uint8_t HOST_FASTCALL SimHudActive(void* hud, void*) {
    Record(Fn::HudActive, Address(hud), {});
    return State().scene.hudActive;
}

// The game's weapon HUD routine: takes its slot colours through its two push
// instructions, opens a run of sprites and, when it gets that far, draws the weapon
// sprite and closes the run through the two call instructions the plug-in may rewrite.
void HOST_FASTCALL SimWeaponHudDraw(void* hud, void*) {
    HostState& s = State();
    // The colour tables are taken anew on each draw by running the push sites, so a changed
    // operand shows up both in the log and in LastColourTable.
    s.colourTables[0] = ExecuteColourPush(map::kColourPushSite1);
    s.colourTables[1] = ExecuteColourPush(map::kColourPushSite2);
    Record(Fn::WeaponHudDraw, Address(hud), {s.colourTables[0], s.colourTables[1]});
    if (s.scene.duringWeaponHudDraw) s.scene.duringWeaponHudDraw();
    // Called through its address in the host's map and not as SimBeginSprites directly, so the
    // call goes to whatever code stands at that address.
    reinterpret_cast<void(HOST_CDECL*)()>(map::kBeginSprites)();
    if (!s.scene.weaponHudReachesSpriteCall) {
        reinterpret_cast<void(HOST_CDECL*)()>(map::kEndSprites)();
        return;
    }
    const int32_t slot = CurrentSlot();
    const int32_t* colours = reinterpret_cast<const int32_t*>(s.colourTables[0]);
    // The table's first integer is skipped and each slot has three after it: slot 3 reads elements
    // 7, 8 and 9. A slot outside 1 to 4 takes the colours of slot 1.
    const int32_t* triple = colours + 1 + 3 * ((slot >= 1 && slot <= 4) ? slot - 1 : 0);
    void* texture = s.scene.weaponSpriteTexture;
    // The slot's icon replaces the scene's own texture here, and a slot outside 1 to 4 gives a
    // null texture.
    if (s.scene.weaponSpriteUsesSlotIcon) texture = (slot >= 1 && slot <= 4) ? SlotIcon(slot) : nullptr;
    const Rect rect = WeaponRect();
    const int32_t* extra = s.scene.weaponSpriteExtras;
    CallWeaponSpriteSite(rect.x, rect.y, rect.w, rect.h, triple[0], triple[1], triple[2], 255, texture,
                         extra[0], extra[1], extra[2]);
}

int32_t HOST_FASTCALL SimMovementWalking(void* movement, void*) {
    Record(Fn::MovementWalking, Address(movement), {});
    return Answer(State().walking, movement, 0);
}

int32_t HOST_FASTCALL SimWeaponType(void* weapon, void*) {
    Record(Fn::WeaponType, Address(weapon), {});
    return Answer(State().weaponTypes, weapon, 0);
}

const wchar_t* HOST_CDECL SimWeaponTypeName(int32_t code) {
    Record(Fn::WeaponTypeName, 0, {W(code)});
    auto it = State().typeNames.find(code);
    return it == State().typeNames.end() ? nullptr : it->second;
}

const wchar_t* HOST_FASTCALL SimLookupText(void* table, void*, const char* key, int32_t zero) {
    Record(Fn::LookupText, Address(table), {W(key), W(zero)}).text = RecordedText(key);
    auto it = State().lookupTexts.find(CopyText(key));
    return it == State().lookupTexts.end() ? nullptr : it->second;
}

int32_t HOST_FASTCALL SimAmmoKind(void* ammo, void*) {
    Record(Fn::AmmoKind, Address(ammo), {});
    return Answer(State().ammoKinds, ammo, 0);
}

void* HOST_FASTCALL SimFindTexture(void* dictionary, void*, const char* name) {
    Record(Fn::FindTexture, Address(dictionary), {W(name)}).text = RecordedText(name);
    auto& byDictionary = State().dictionaryTextures;
    auto d = byDictionary.find(Address(dictionary));
    // A dictionary is known once it has an entry in the map, which the reset makes even for an
    // empty one. Any other pointer finds nothing.
    if (d == byDictionary.end()) return nullptr;
    auto t = d->second.find(CopyText(name));
    // A registered name wins over the scene's settings below, even when the pointer registered for
    // it is null; that is how a test can make one texture missing while findEveryTexture is on.
    if (t != d->second.end()) return t->second;
    const Scenario& scene = State().scene;
    if (!scene.findEveryTexture || CopyText(name).empty()) return nullptr;
    if (std::find(scene.texturesLeftMissing.begin(), scene.texturesLeftMissing.end(), CopyText(name)) !=
        scene.texturesLeftMissing.end())
        return nullptr;
    void* made = NewTexture(CopyText(name));
    // Remembered so that a second search for the same name returns the same pointer instead of
    // taking more of the arena.
    d->second[CopyText(name)] = made;
    return made;
}

void HOST_CDECL SimBeginSprites() { Record(Fn::BeginSprites, 0, {}); }
void HOST_CDECL SimEndSprites() { Record(Fn::EndSprites, 0, {}); }
void HOST_CDECL SimSetBlendMode(int32_t source, int32_t destination) {
    Record(Fn::SetBlendMode, 0, {W(source), W(destination)});
}

float HOST_CDECL SimMeasureText(const char* text, float scale, int32_t font, int32_t zero) {
    Call& call = Record(Fn::MeasureText, 0, {W(text), W(scale), W(font), W(zero)});
    call.text = RecordedText(text);
    NoteFonts(call);
    if (State().scene.measureText) return State().scene.measureText(CopyText(text), scale, font);
    // The width grows evenly with the length: with textWidthPerCharacter at 10, six characters at
    // scale 0.5 measure 30. A measureText function in the scene replaces this rule.
    return static_cast<float>(BoundedLength(text, 4096)) * scale * State().scene.textWidthPerCharacter;
}

void HOST_CDECL SimSetTextColour(int32_t r, int32_t g, int32_t b, int32_t a) {
    Record(Fn::SetTextColour, 0, {W(r), W(g), W(b), W(a)});
}

void HOST_CDECL SimPrintText(const char* text, float x, float y, float scale, float secondScale,
                             int32_t zero, int32_t font) {
    Call& call = Record(Fn::PrintText, 0, {W(text), W(x), W(y), W(scale), W(secondScale), W(zero), W(font)});
    call.text = RecordedText(text);
    NoteFonts(call);
}

void HOST_FASTCALL SimHandDraw(void* hud, void*) { Record(Fn::HandDraw, Address(hud), {}); }
void HOST_FASTCALL SimSwapperDraw(void* hud, void*) { Record(Fn::SwapperDraw, Address(hud), {}); }

// ---------------------------------------------------------------------------------------
// Memory and objects.

void* Allocate(uint32_t bytes) {
    HostState& s = State();
    if (s.arena == nullptr) {
        s.arena = static_cast<uint8_t*>(VirtualAlloc(nullptr, kArenaSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    // Rounds the start up to a multiple of 16: after 20 used bytes the next object begins at 32.
    // Fresh pages are zero and the reset clears the used part, so new objects start out zeroed.
    const uint32_t start = (s.arenaUsed + 15u) & ~15u;
    // An exhausted arena ends the process with exit code 4; callers in this file use the result
    // without testing it.
    if (start + bytes > kArenaSize) ExitProcess(4);
    s.arenaUsed = start + bytes;
    return s.arena + start;
}

void* ReadableOnly(uint32_t bytes) {
    // The result ends exactly where the unreadable page begins. For 10 bytes, readable is 4096 and
    // the pointer is block + 4086, so reading an eleventh byte faults. For 0 bytes the pointer is
    // already on the unreadable page.
    const uint32_t readable = (bytes + 4095u) & ~4095u;
    uint8_t* block = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, readable + 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(block + readable, 4096, PAGE_NOACCESS, &old);
    // The block's base is kept, not the pointer returned, because VirtualFree with MEM_RELEASE
    // accepts only the base of the allocation.
    State().blocks.push_back(block);
    return block + readable - bytes;
}

void* Unreadable() {
    // One page serves all callers and is not listed in blocks, so it outlives a reset and its
    // address may be held across tests.
    static void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
    return page;
}

// Unterminated, the text's last character is the last readable byte, so a reader that looks one
// further for a zero faults.
const char* HostStringAtReadableEnd(const std::string& text, bool terminated) {
    const uint32_t bytes = static_cast<uint32_t>(text.size() + (terminated ? 1 : 0));
    char* p = static_cast<char*>(ReadableOnly(bytes));
    std::memcpy(p, text.data(), bytes);  // the zero of c_str() when terminated
    return p;
}

const wchar_t* HostWideStringAtReadableEnd(const std::wstring& text, bool terminated) {
    const uint32_t bytes = static_cast<uint32_t>((text.size() + (terminated ? 1 : 0)) * 2);
    wchar_t* p = static_cast<wchar_t*>(ReadableOnly(bytes));
    std::memcpy(p, text.c_str(), bytes);
    return p;
}

namespace {

// Two readable pages followed by one that cannot be read; the place `bytesBefore` bytes
// before the second readable page.
void* BeforePageBoundary(uint32_t bytesBefore) {
    uint8_t* block = static_cast<uint8_t*>(VirtualAlloc(nullptr, 3 * 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(block + 2 * 4096, 4096, PAGE_NOACCESS, &old);
    State().blocks.push_back(block);
    // bytesBefore may be at most 4096, and a text placed here has bytesBefore + 4096 readable
    // bytes, its zero included, before the page that faults.
    return block + 4096 - bytesBefore;
}

}  // namespace

const char* HostStringAcrossPages(const std::string& text, size_t unitsBefore) {
    char* p = static_cast<char*>(BeforePageBoundary(static_cast<uint32_t>(unitsBefore)));
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

const wchar_t* HostWideStringAcrossPages(const std::wstring& text, size_t unitsBefore) {
    // Units are doubled into bytes: with unitsBefore 3 the text starts 6 bytes before the
    // boundary, and its fourth character is the first on the second page.
    wchar_t* p = static_cast<wchar_t*>(BeforePageBoundary(static_cast<uint32_t>(unitsBefore * 2)));
    std::memcpy(p, text.c_str(), (text.size() + 1) * 2);
    return p;
}

// The copy lives in the arena and stays valid until the next reset, whatever becomes of the string
// passed in.
const char* HostString(const std::string& text) {
    char* p = static_cast<char*>(Allocate(static_cast<uint32_t>(text.size() + 1)));
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

const wchar_t* HostWideString(const std::wstring& text) {
    wchar_t* p = static_cast<wchar_t*>(Allocate(static_cast<uint32_t>((text.size() + 1) * 2)));
    std::memcpy(p, text.c_str(), (text.size() + 1) * 2);
    return p;
}

// The newest player becomes the one the host's global points to. Whatever is not set here stays
// zero, so the five slot entries start empty until a test fills them.
Player NewPlayer() {
    Player p{Allocate(map::player::kSize)};
    p.healthInfo() = Allocate(map::health_info::kSize);
    p.maxHealth() = 100;
    p.health() = 100.0f;
    p.movement() = Allocate(64);
    p.inventory() = Allocate(map::inventory::kSize);
    p.slots() = Allocate(5 * 4);
    PlayerGlobal() = p.base;
    return p;
}

Weapon NewWeapon(const std::string& internalName, int32_t type, int32_t before, int32_t after) {
    Weapon w{Allocate(map::weapon::kSize)};
    w.info() = Allocate(map::weapon_info::kSize);
    // An empty name leaves both the name pointer and the hasName flag at zero, which gives a
    // weapon without a name.
    if (!internalName.empty()) {
        w.internalName() = HostString(internalName);
        w.hasName() = 1;
    }
    w.ammo() = Allocate(map::ammo::kSize);
    w.countBeforeSlash() = before;
    w.countAfterSlash() = after;
    // The type and ammo kind are not stored in the objects: they are the answers SimWeaponType and
    // SimAmmoKind give for these addresses. Without an entry the answer would be 0.
    SetWeaponType(w.base, type);
    SetAmmoKind(w.ammo(), 3);
    return w;
}

void* NewTexture(const std::string& name) {
    // The name is stored inside the object at kName, so a long name needs more room than the
    // texture's usual size.
    const uint32_t size = std::max<uint32_t>(map::texture::kSize, map::texture::kName + name.size() + 1);
    void* t = Allocate(size);
    std::memcpy(static_cast<char*>(t) + map::texture::kName, name.c_str(), name.size() + 1);
    return t;
}

// The dictionary index runs from 0 to 2, and the dictionaries exist only after a reset. Adding a
// name again replaces its texture.
void* AddTexture(int dictionary, const std::string& name) {
    void* t = NewTexture(name);
    State().dictionaryTextures[Address(State().dictionaries[dictionary])][name] = t;
    return t;
}

// The pointer is stored as given and never read here, so it may be null or point to unreadable
// memory.
void AddTexturePointer(int dictionary, const std::string& name, void* texture) {
    State().dictionaryTextures[Address(State().dictionaries[dictionary])][name] = texture;
}

void* NewInsaneState(int32_t count) {
    void* s = Allocate(map::insane_state::kSize);
    Field<int32_t>(s, map::insane_state::kCount) = count;
    InsaneState() = s;
    return s;
}

void SetWalking(void* movement, int32_t answer) { State().walking[Address(movement)] = answer; }
void SetWeaponType(void* weapon, int32_t type) { State().weaponTypes[Address(weapon)] = type; }
void SetAmmoKind(void* ammo, int32_t kind) { State().ammoKinds[Address(ammo)] = kind; }
void SetTypeName(int32_t code, const std::wstring& text) { State().typeNames[code] = HostWideString(text); }
// Stored without a copy, unlike SetTypeName: the caller keeps the text alive, and may pass null or
// a text at the end of readable memory.
void SetTypeNamePointer(int32_t code, const wchar_t* text) { State().typeNames[code] = text; }
void SetLookupText(const std::string& key, const std::wstring& text) {
    State().lookupTexts[key] = HostWideString(text);
}
void SetLookupTextPointer(const std::string& key, const wchar_t* text) { State().lookupTexts[key] = text; }

void* DictionaryObject(int i) { return State().dictionaries[i]; }
void* HudObject() { return State().hud; }
Scenario& Scene() { return State().scene; }
// Index 0 or 1, for the first or second push site, as of the latest weapon HUD draw; 0 when none
// has run since the reset.
uint32_t LastColourTable(int pushSite) { return State().colourTables[pushSite]; }

// ---------------------------------------------------------------------------------------
// Reset.

void ResetHost() { ResetHostKeeping(false); }

void ResetHostKeepingImage() { ResetHostKeeping(true); }

// Objects and texts handed out before this call are invalid after it: the guarded blocks are
// freed, and the arena is cleared and used again from its start.
void ResetHostKeeping(bool image) {
    HostState& s = State();
    for (void* block : s.blocks) VirtualFree(block, 0, MEM_RELEASE);
    s.blocks.clear();
    // Makes sure the arena exists before it is cleared, since on the first reset nothing has been
    // allocated yet.
    Allocate(0);
    std::memset(s.arena, 0, s.arenaUsed);
    s.arenaUsed = 0;
    s.calls.clear();
    s.recording = true;
    s.scene = Scenario{};
    // The answers must go together with the arena: its addresses are handed out again, and an old
    // entry would otherwise answer for a new object at the same place.
    s.walking.clear();
    s.weaponTypes.clear();
    s.ammoKinds.clear();
    s.typeNames.clear();
    s.lookupTexts.clear();
    s.dictionaryTextures.clear();
    s.colourTables[0] = s.colourTables[1] = 0;

    // The globals below are written in either case, after the image, so keeping the image does not
    // keep a test's values for them.
    if (!image) ResetHostImage();

    s.hud = Allocate(256);
    for (int i = 0; i < 3; ++i) {
        s.dictionaries[i] = Allocate(64);
        Dictionary(i) = s.dictionaries[i];
        // The bare index creates an empty entry, by which SimFindTexture recognises the
        // dictionary.
        s.dictionaryTextures[Address(s.dictionaries[i])];
    }
    ScreenWidth() = 1920;
    ScreenHeight() = 1080;
    RadarRect() = {0.03f, 0.7f, 0.22f, 0.25f};
    WeaponRect() = {0.82f, 0.84f, 0.12f, 0.1f};
    HealthRect() = {0.1f, 0.01f};
    MeterRect() = {0.1f, 0.01f};
    FrameTime() = 16;
    CurrentSlot() = 1;
    for (int i = 0; i < 4; ++i) {
        FontSlot(i) = i;
        FontTable(i) = NewTexture("font" + std::to_string(i));
    }
}

// ---------------------------------------------------------------------------------------
// The call log.

const char* FnName(Fn fn) {
    // Indexed by the enum's value, so the names must stand in the order of Fn, and a new routine
    // needs its name at the matching place.
    static const char* const names[] = {
        "DrawSprite", "HudDraw", "HudActive", "WeaponHudDraw", "MovementWalking", "WeaponType",
        "WeaponTypeName", "LookupText", "AmmoKind", "FindTexture", "BeginSprites", "EndSprites",
        "SetBlendMode", "MeasureText", "SetTextColour", "PrintText", "HandDraw", "SwapperDraw",
    };
    return names[static_cast<int>(fn)];
}

// The live log, not a copy: it changes with each recorded call and is emptied by a reset, whereas
// CallsOf returns copies that stay as they were.
const std::vector<Call>& Calls() { return State().calls; }

std::vector<Call> CallsOf(Fn fn) {
    std::vector<Call> out;
    for (const Call& c : State().calls)
        if (c.fn == fn) out.push_back(c);
    return out;
}

size_t CountOf(Fn fn) {
    size_t n = 0;
    for (const Call& c : State().calls) n += c.fn == fn;
    return n;
}

void ClearCalls() { State().calls.clear(); }
// Off also switches BoundedLength to its unchecked scan. A reset turns recording back on, so a
// benchmark must switch it off after resetting.
void SetRecording(bool on) { State().recording = on; }

bool Sprite::operator==(const Sprite& o) const {
    // Compares bits, not values: 0.0f and -0.0f count as different, and a NaN equals one with the
    // same bits.
    return std::memcmp(this, &o, sizeof(Sprite)) == 0;
}

std::ostream& operator<<(std::ostream& os, const Sprite& s) {
    // Nine significant digits are enough to tell any two different floats apart, so sprites that
    // differ in a coordinate also print differently.
    return os << std::setprecision(9) << "Sprite{" << s.x << ", " << s.y << ", " << s.w << ", " << s.h
              << ", rgba " << s.r << " " << s.g << " " << s.b << " " << s.a << ", tex 0x" << std::hex
              << s.texture << std::dec << ", " << s.i1 << " " << s.i2 << " " << s.i3 << "}";
}

std::vector<Sprite> Sprites() {
    std::vector<Sprite> out;
    for (const Call& c : State().calls) {
        if (c.fn != Fn::DrawSprite) continue;
        // The indices follow the order in which SimDrawSprite passes its arguments to Record; a
        // change there has to be made here too.
        out.push_back({c.F(0), c.F(1), c.F(2), c.F(3), c.I(4), c.I(5), c.I(6), c.I(7), c.args[8], c.I(9),
                       c.I(10), c.I(11)});
    }
    return out;
}

std::vector<Print> Prints() {
    std::vector<Print> out;
    for (const Call& c : State().calls) {
        if (c.fn != Fn::PrintText) continue;
        // Argument 0, the text's address, is left out in favour of the copy made at the call,
        // since the buffer may have been rewritten since.
        Print p{c.text, c.F(1), c.F(2), c.F(3), c.F(4), c.I(5), c.I(6), {}, c.textStyle};
        std::memcpy(p.fontTable, c.fontTable, sizeof(p.fontTable));
        out.push_back(p);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Frames.

void CallHudSlot(uint32_t slotAddress) {
    using HudMethod = void(HOST_FASTCALL*)(void*, void*);
    // The routine's address is read from the slot at each call, so a pointer written over the slot
    // takes effect from the next call on.
    HudMethod routine = At<HudMethod>(slotAddress);
    routine(State().hud, nullptr);
}

void RunFrame() {
    // Runs the scene's slots in their listed order, which is therefore the order their calls have
    // in the log.
    for (uint32_t slot : State().scene.frameSlots) CallHudSlot(slot);
}

void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

}  // namespace sim
