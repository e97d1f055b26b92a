// The plug-in in a hostile host: a seeded generator changes the host's state at random
// before every frame (pointers null, small, unreadable, too short or usable at every level
// the plug-in tests; NaN, infinities and huge values in the host's rectangles and meters;
// slot numbers and font slots out of range; empty, long and non-Latin host texts; host
// texts and internal names that end exactly where readable memory ends, with and without
// their zero; the hooks entered in any order and number), and every frame is checked for what the plug-in
// promises the host: no fault, the host's font table and text style as the host left them,
// at most one fallback box, only the host's own textures drawn, no text longer than its
// buffer, and no size or text scale of the plug-in's own that is NaN or infinite.
//
// The test command runs 100,000 frames from a fixed seed. Any number and seed:
//   HUD_SOAK_FRAMES=1000000 HUD_SOAK_SEED=7 build/mingw/wine-run build/mingw/bin/hud_tests.exe
//   --gtest_filter='HostileHostSoak.*'
// The seed is printed first, so that a fault (which ends the program) can be replayed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "tests/host_test.h"

namespace {

using sim::map::kSlotHudDraw;
using sim::map::kSlotWeaponHud;

uint32_t EnvironmentNumber(const char* name, uint32_t otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? static_cast<uint32_t>(std::strtoul(value, nullptr, 0)) : otherwise;
}

// Settings that send every path through the per-weapon sections and the font override.
const char* const kSoakIni =
    "[Weapon]\nFont=font2\n"
    "[VrelKeys]\ngrenade=VKGREN\nshotgun(ct)=VKSHOT\n"
    "[Names]\ncolt=Colt Python\nglock_torch=\n"
    "[Icons]\ncolt=iconcolt\nsickle__=iconsickle\nmolotov=iconmissing\n";

// The narrowing's cap of host texts, and the bytes in which an internal name's zero is
// searched for.
constexpr uint32_t kWeaponTextUnits = 39;
constexpr uint32_t kInternalNameBytes = 256;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kHostileFloats[] = {
    std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), kInf, -kInf,
    3.4e38f, -3.4e38f, 1e-42f, 0.0f, -0.0f, 0.5f, 0.1f, 1.0f, 2.0f, -1.0f, 100.0f, 0.003f,
};
const int32_t kHostileIntegers[] = {0, 1, -1, 3, 16, 100, INT32_MAX, INT32_MIN, 1000000000, 7};

// Everything the generator hands out, made once: the host's arena is not grown by frames.
class HostileHost {
public:
    explicit HostileHost(uint32_t seed) : random_(seed) {
        for (int i = 0; i < 2; ++i) {
            players_.push_back(sim::NewPlayer());
            healthRecords_.push_back(players_.back().healthInfo());
        }
        inventories_.push_back(players_[0].inventory());
        inventories_.push_back(players_[1].inventory());
        slotArrays_.push_back(players_[0].slots());
        slotArrays_.push_back(players_[1].slots());

        const std::string names[] = {
            "", "glock_silenced", "glock_torch", "grenade", "molotov", "C_nightstick_(CT)", "c_Baseball_Bat_CT",
            "shotgun(ct)", "sickle__", "C_", "_CT", "Glock_Torch_CT", "colt", std::string(60, 'n'),
            std::string(1000, 'L') + "_CT", "\xE9p\xE9\x01\x7F",
        };
        for (const std::string& n : names) internalNames_.push_back(const_cast<char*>(sim::HostString(n)));

        const std::wstring texts[] = {
            L"", L"Handgun", L"Gr\u00E9nade", L"\u0416\u4E2D\uFFFF", std::wstring(45, L'w'),
            std::wstring(1000, L'q'), L"GLCKSI", L"GRNADE", L"VKGREN", L"x",
        };
        for (const std::wstring& t : texts) hostTexts_.push_back(sim::HostWideString(t));

        for (int i = 0; i < 8; ++i) {
            sim::Weapon w = sim::NewWeapon("colt", 1, 6, 12);
            weapons_.push_back(w);
            infos_.push_back(w.info());
            ammos_.push_back(w.ammo());
        }
        for (int i = 0; i < 6; ++i) spriteTextures_.push_back(sim::NewTexture("tex" + std::to_string(i)));
        const std::string fontNames[] = {
            "font0", "font1", "font2", "font3", " font", std::string(40, 'F'), "\x7F" "bad", std::string(39, 'g'),
        };
        for (const std::string& f : fontNames) fonts_.push_back(sim::NewTexture(f));
        for (int i = 0; i < 3; ++i) dictionaries_[i] = sim::Dictionary(i);
        movement_ = players_[0].movement();
        insane_ = sim::NewInsaneState(1);
        shortInsane_ = sim::ReadableOnly(200);
        shortObject_ = sim::ReadableOnly(10);
        shortWeapon_ = sim::ReadableOnly(300);
        // Pages of readable memory followed by one that is not; their texts are written
        // anew before every frame so that they end where the readable memory ends.
        for (int i = 0; i < kEdgePages; ++i) {
            textPageEnds_[i] = static_cast<uint8_t*>(sim::ReadableOnly(kPage)) + kPage;
            namePageEnds_[i] = static_cast<uint8_t*>(sim::ReadableOnly(kPage)) + kPage;
        }
    }

    // Changes the host's state for the next frame.
    void Shake() {
        for (int i = 0; i < kEdgePages; ++i) {
            edgeTexts_[i] = WriteEdgeText(textPageEnds_[i]);
            edgeNames_[i] = WriteEdgeName(namePageEnds_[i]);
        }
        sim::PlayerGlobal() = Chance(8) ? nullptr : players_[Below(2)].base;
        for (sim::Player& p : players_) ShakePlayer(p);
        for (size_t i = 0; i < weapons_.size(); ++i) ShakeWeapon(i);
        for (int code : {-1, 0, 1, 2, 3, 16, 99}) sim::SetTypeNamePointer(code, HostText());
        for (const char* key : {"GLCKSI", "GLKTRCH", "GRNADE", "MLTOV", "VKGREN", "VKSHOT"})
            sim::SetLookupTextPointer(key, HostText());

        for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, kFistsTexture, "mansneak", "manrun", "mandrop",
                                 "manuse", "manpickup", "iconcolt", "iconsickle", "wpn_font0", "wpn_font1",
                                 "wpn_font2", "wpn_font3"}) {
            AddTexture(name);
        }
        // The variant of the 40-character font name: "wpn_" and its first 30 characters.
        AddTexture("wpn_" + std::string(30, 'F'));
        // The dictionaries are pointers the host may leave null at any moment.
        for (int i = 0; i < 3; ++i) sim::Dictionary(i) = Chance(6) ? nullptr : dictionaries_[i];
        for (int slot = 1; slot <= 4; ++slot) sim::SlotIcon(slot) = SpriteTexture();
        for (int i = 0; i < 4; ++i) {
            sim::FontSlot(i) = Chance(3) ? kHostileIntegers[Below(10)] - 2 : static_cast<int32_t>(Below(9)) - 2;
            sim::FontTable(i) = FontTexture();
        }
        sim::TextStyle() = kHostileIntegers[Below(10)];
        sim::CurrentSlot() = static_cast<int32_t>(Below(9)) - 2;
        sim::InsaneState() = Pick({nullptr, sim::SmallPointer(), sim::Unreadable(), shortInsane_, insane_});
        sim::Field<int32_t>(insane_, sim::map::insane_state::kCount) = kHostileIntegers[Below(10)];

        ShakeFloats(&sim::WeaponRect().x, 4);
        ShakeFloats(&sim::RadarRect().x, 4);
        ShakeFloats(&sim::HealthRect().w, 2);
        ShakeFloats(&sim::MeterRect().w, 2);
        sim::FrameTime() = Chance(4) ? static_cast<uint32_t>(kHostileIntegers[Below(10)]) : 16;
        if (Chance(8)) {
            sim::ScreenWidth() = kHostileIntegers[Below(10)];
            sim::ScreenHeight() = kHostileIntegers[Below(10)];
        } else {
            sim::ScreenWidth() = 1920;
            sim::ScreenHeight() = Chance(2) ? 1080 : 1440;
        }
        sim::HudHidden() = Chance(10) ? 1 : 0;

        sim::Scenario& scene = sim::Scene();
        scene.hudActive = Chance(10) ? 0 : 1;
        scene.weaponHudReachesSpriteCall = Chance(2);
        scene.weaponSpriteUsesSlotIcon = Chance(2);
        scene.weaponSpriteTexture = SpriteTexture();
        for (int32_t& extra : scene.weaponSpriteExtras) extra = kHostileIntegers[Below(10)];
        // The hooks in any order and number, the frame hook (each call a new frame for the
        // plug-in) among them: none, one or several of each, in any order.
        const uint32_t all[] = {kSlotHudDraw, sim::map::kSlotReturnOnly, sim::map::kSlotHand, kSlotWeaponHud,
                                sim::map::kSlotSwapper};
        scene.frameSlots.clear();
        const uint32_t count = Below(8);
        for (uint32_t i = 0; i < count; ++i) scene.frameSlots.push_back(all[Below(5)]);
    }

    // Every pointer the host handed out as a texture for sprites.
    const std::set<uint32_t>& SpriteTexturesHandedOut() const { return handedOut_; }

private:
    std::mt19937 random_;
    std::vector<sim::Player> players_;
    std::vector<void*> healthRecords_, inventories_, slotArrays_, infos_, ammos_, spriteTextures_, fonts_;
    std::vector<sim::Weapon> weapons_;
    std::vector<void*> internalNames_;
    std::vector<const wchar_t*> hostTexts_;
    void* dictionaries_[3] = {};
    void* movement_ = nullptr;
    void* insane_ = nullptr;
    void* shortInsane_ = nullptr;
    void* shortObject_ = nullptr;
    void* shortWeapon_ = nullptr;
    std::set<uint32_t> handedOut_;
    static constexpr int kEdgePages = 4;
    static constexpr uint32_t kPage = 4096;
    uint8_t* textPageEnds_[kEdgePages] = {};
    uint8_t* namePageEnds_[kEdgePages] = {};
    const wchar_t* edgeTexts_[kEdgePages] = {};
    const char* edgeNames_[kEdgePages] = {};

    uint32_t Below(uint32_t n) { return random_() % n; }
    bool Chance(uint32_t oneIn) { return Below(oneIn) == 0; }
    void* Pick(std::initializer_list<void*> choices) { return choices.begin()[Below(static_cast<uint32_t>(choices.size()))]; }
    template <typename T>
    T* From(const std::vector<T*>& pool) { return pool[Below(static_cast<uint32_t>(pool.size()))]; }
    // A pointer the plug-in must test before it reads: null, small, unreadable, too short
    // to be read as what it stands for, or `usable`.
    void* Tested(void* usable) {
        return Chance(4) ? Pick({nullptr, sim::SmallPointer(), sim::Unreadable(), shortObject_}) : usable;
    }

    // Puts a sprite texture into one of the dictionaries under `name`. The draws are made
    // one statement at a time, so that a seed gives the same frames with either compiler.
    void AddTexture(const std::string& name) {
        const int dictionary = static_cast<int>(Below(3));
        sim::AddTexturePointer(dictionary, name, SpriteTexture());
    }

    void ShakeFloats(float* values, int count) {
        for (int i = 0; i < count; ++i) values[i] = Chance(2) ? kHostileFloats[Below(16)] : 0.01f * Below(100);
    }

    void ShakePlayer(sim::Player& p) {
        // The player's fields and its health record are the host's to keep valid: they
        // are tested for null only.
        p.health() = kHostileFloats[Below(16)];
        p.secondMeter() = kHostileFloats[Below(16)];
        p.healthInfo() = Chance(10) ? nullptr : From(healthRecords_);
        if (p.healthInfo() != nullptr) p.maxHealth() = kHostileIntegers[Below(10)];
        p.tintSelect() = static_cast<int32_t>(Below(2));
        p.moveMode() = static_cast<int32_t>(Below(5));
        p.statusFlags() = static_cast<uint8_t>(random_());
        p.contextState() = Chance(4) ? kHostileIntegers[Below(10)] : static_cast<int32_t>(Below(17)) - 1;
        p.movement() = Pick({nullptr, sim::SmallPointer(), sim::Unreadable(), movement_});
        sim::SetWalking(movement_, static_cast<int32_t>(Below(2)));
        p.inventory() = Tested(From(inventories_));
        for (void* slots : slotArrays_) {
            for (int n = 0; n < 5; ++n) {
                void*& entry = static_cast<void**>(slots)[n];
                entry = Chance(3) ? Pick({nullptr, sim::SmallPointer(), sim::Unreadable(), shortWeapon_})
                                  : weapons_[Below(8)].base;
            }
        }
        void* const inventory = From(inventories_);
        sim::Field<void*>(inventory, sim::map::inventory::kSlots) = Tested(From(slotArrays_));
    }

    void ShakeWeapon(size_t i) {
        sim::Weapon& w = weapons_[i];
        sim::SetWeaponType(w.base, Chance(3) ? 16 : static_cast<int32_t>(Below(5)) - 1);
        w.info() = Tested(infos_[i]);
        sim::Field<const char*>(infos_[i], sim::map::weapon_info::kInternalName) =
            Chance(3) ? edgeNames_[Below(kEdgePages)]
                      : static_cast<const char*>(Pick({nullptr, sim::SmallPointer(), sim::Unreadable(),
                                                       From(internalNames_), From(internalNames_)}));
        sim::Field<uint16_t>(infos_[i], sim::map::weapon_info::kHasName) = Chance(5) ? 0 : static_cast<uint16_t>(random_() | 1);
        w.ammo() = Tested(ammos_[i]);
        sim::Field<int32_t>(ammos_[i], sim::map::ammo::kBeforeSlash) = Chance(2) ? kHostileIntegers[Below(10)] : static_cast<int32_t>(random_());
        sim::Field<int32_t>(ammos_[i], sim::map::ammo::kAfterSlash) = Chance(2) ? kHostileIntegers[Below(10)] : static_cast<int32_t>(random_());
        sim::SetAmmoKind(ammos_[i], Chance(4) ? static_cast<int32_t>(Below(5)) : 3);
    }

    // Host texts: readable to their zero (empty, short, 45 and 1,000 units, units above
    // 255), ending where readable memory ends, or not readable at all.
    const wchar_t* HostText() {
        if (Chance(4)) return static_cast<const wchar_t*>(Pick({nullptr, sim::SmallPointer(), sim::Unreadable()}));
        if (Chance(3)) return edgeTexts_[Below(kEdgePages)];
        return From(hostTexts_);
    }

    // A length for a text at the end of readable memory: around a limit of the plug-in's
    // (`limit` - 1 to `limit` + 1) or anything up to `longest`.
    uint32_t EdgeLength(uint32_t limit, uint32_t longest) {
        if (Chance(2)) return limit - 1 + Below(3);
        return Below(longest + 1);
    }

    // A UTF-16 text whose last unit (its zero, or its last character) is the last readable
    // one: 38 to 40 units or up to 60, or one of the text keys echoed, Latin and other units.
    const wchar_t* WriteEdgeText(uint8_t* end) {
        static const char* const keys[] = {"GLCKSI", "GLKTRCH", "GRNADE", "MLTOV", "VKGREN", "VKSHOT"};
        const bool terminated = Chance(2);
        std::wstring text;
        if (Chance(4)) {
            const char* key = keys[Below(6)];
            for (const char* k = key; *k != '\0'; ++k) text += static_cast<wchar_t>(*k);
        } else {
            const uint32_t length = EdgeLength(kWeaponTextUnits, 60);
            for (uint32_t i = 0; i < length; ++i) {
                const uint32_t kind = Below(8);
                const uint32_t letter = Below(26);
                text += static_cast<wchar_t>(kind == 0 ? 0x100 + letter * 37 : kind == 1 ? 0xC0 + letter : 'a' + letter);
            }
        }
        if (terminated) text += L'\0';
        wchar_t* start = reinterpret_cast<wchar_t*>(end) - text.size();
        std::memcpy(start, text.data(), text.size() * 2);
        return start;
    }

    // An 8-bit internal name whose last byte (its zero, or its last character) is the last
    // readable one: 255 to 257 bytes with the zero, up to 300, or a special weapon's name.
    const char* WriteEdgeName(uint8_t* end) {
        static const char* const names[] = {"glock_silenced", "grenade", "colt", "sickle__", "C_"};
        const bool terminated = Chance(2);
        std::string name;
        if (Chance(4)) {
            name = names[Below(5)];
        } else {
            const uint32_t length = EdgeLength(kInternalNameBytes - 1, 300);
            for (uint32_t i = 0; i < length; ++i) {
                const uint32_t kind = Below(8);
                const uint32_t value = Below(255);
                name += static_cast<char>(kind == 0 ? 1 + value : kind == 1 ? '_' : 'a' + value % 26);
            }
        }
        if (terminated) name += '\0';
        char* start = reinterpret_cast<char*>(end) - name.size();
        std::memcpy(start, name.data(), name.size());
        return start;
    }

    void* SpriteTexture() {
        void* t = Chance(4) ? Pick({nullptr, sim::SmallPointer(), sim::Unreadable(), shortObject_}) : From(spriteTextures_);
        if (t == nullptr) return t;
        handedOut_.insert(sim::Address(t));
        // Font variants are textures of the dictionaries too.
        if (Chance(3)) {
            void* font = From(fonts_);
            handedOut_.insert(sim::Address(font));
            return font;
        }
        return t;
    }

    void* FontTexture() { return Chance(3) ? Pick({nullptr, sim::SmallPointer(), sim::Unreadable(), shortObject_}) : From(fonts_); }
};

bool LooksLikeAmmoText(const std::string& text) {
    const size_t slash = text.find('/');
    return slash != std::string::npos && slash > 0 && slash + 1 < text.size() &&
           text.find_first_not_of("0123456789/") == std::string::npos;
}

// What the hook just called broke, or empty. `fallbackBoxes` counts the fallback's boxes
// (each opened with its blend mode) in the current frame, one frame being one call of the
// frame hook and everything after it until the next.
std::string CheckHook(const HostileHost& host, const uint32_t (&fontTable)[4], size_t& fallbackBoxes) {
    std::ostringstream broken;
    for (int i = 0; i < 4; ++i) {
        if (sim::Address(sim::FontTable(i)) != fontTable[i])
            broken << "font table entry " << i << " holds 0x" << std::hex << sim::Address(sim::FontTable(i))
                   << ", the host put 0x" << fontTable[i] << std::dec << "; ";
    }
    if (sim::CountOf(sim::Fn::PrintText) > 0 && sim::TextStyle() != 0)
        broken << "text style " << sim::TextStyle() << " after printing; ";
    fallbackBoxes += sim::CountOf(sim::Fn::SetBlendMode);
    if (fallbackBoxes > 1) broken << "the fallback drew " << fallbackBoxes << " boxes in one frame; ";
    for (const sim::Sprite& s : sim::Sprites()) {
        if (s.texture != 0 && host.SpriteTexturesHandedOut().count(s.texture) == 0)
            broken << "sprite with texture 0x" << std::hex << s.texture << std::dec << " the host never handed out; ";
        // Sizes are the plug-in's own (from its settings, its fractions and clamped
        // shapes), never a NaN or infinity of the host's passed through.
        if (!std::isfinite(s.w) || !std::isfinite(s.h)) broken << "sprite of size " << s.w << " x " << s.h << "; ";
    }
    for (const sim::Print& p : sim::Prints()) {
        if (!std::isfinite(p.scale) || !std::isfinite(p.secondScale))
            broken << "text printed at scale " << p.scale << ", " << p.secondScale << "; ";
    }
    for (const sim::Call& c : sim::Calls()) {
        if (c.fn != sim::Fn::PrintText && c.fn != sim::Fn::MeasureText) continue;
        const size_t limit = LooksLikeAmmoText(c.text) ? 23 : 39;
        if (c.text.size() > limit) broken << "text of " << c.text.size() << " characters passed to the host; ";
    }
    return broken.str();
}

class HostileHostSoak : public HostTest {};

TEST_F(HostileHostSoak, EveryFrameKeepsTheHostsState) {
    const uint32_t seed = EnvironmentNumber("HUD_SOAK_SEED", 20261220);
    const uint32_t frames = EnvironmentNumber("HUD_SOAK_FRAMES", 100000);
    std::printf("hostile host soak: HUD_SOAK_SEED=%u HUD_SOAK_FRAMES=%u\n", seed, frames);
    std::fflush(stdout);
    Load(kSoakIni);
    HostileHost host(seed);
    size_t printed = 0, sprites = 0, fallbackBoxes = 0, hooks = 0;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        host.Shake();
        uint32_t fontTable[4];
        for (int i = 0; i < 4; ++i) fontTable[i] = sim::Address(sim::FontTable(i));
        for (uint32_t slot : sim::Scene().frameSlots) {
            if (slot == kSlotHudDraw) fallbackBoxes = 0;
            sim::ClearCalls();
            sim::CallHudSlot(slot);
            const std::string broken = CheckHook(host, fontTable, fallbackBoxes);
            ASSERT_EQ(broken, "") << "frame " << frame << ", hook " << hooks << " (table slot 0x" << std::hex << slot
                                  << std::dec << "); replay with HUD_SOAK_SEED=" << seed
                                  << " HUD_SOAK_FRAMES=" << frame + 1;
            printed += sim::CountOf(sim::Fn::PrintText);
            sprites += sim::Sprites().size();
            ++hooks;
        }
    }
    std::printf("hostile host soak: %u frames, %zu hooks entered, %zu sprites, %zu texts printed\n", frames, hooks,
                sprites, printed);
    // A soak in which little reached the host would prove little.
    EXPECT_GT(printed, frames / 100);
    EXPECT_GT(sprites, frames);
}

}  // namespace
