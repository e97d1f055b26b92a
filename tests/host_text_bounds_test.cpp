// Host texts and internal names read only as far as memory was found readable: texts that
// end exactly where readable memory ends, with and without their zero, and texts that run
// across a page boundary, drawn through the host's call and through the fallback; and the
// number of readability tests an ordinary frame costs.
#include <functional>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "tests/host_test.h"

namespace {

using sim::Fn;

class HostTextBoundsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, kFistsTexture, "mansneak", "manrun", "manuse", "manpickup",
                                 "mandrop"}) {
            void* texture = sim::AddTexture(0, name);
            if (std::string(name) == kBoxTexture) box_ = texture;
        }
        player_ = sim::NewPlayer();
        sim::CurrentSlot() = 2;
        sim::SlotIcon(2) = sim::NewTexture("slot2icon");
    }
    sim::Weapon Give(const std::string& internalName, int32_t type = 3) {
        sim::Weapon weapon = sim::NewWeapon(internalName, type, 12, 48);
        player_.slot(2) = weapon.base;
        return weapon;
    }
    size_t BoxSprites() const {
        size_t n = 0;
        for (const sim::Sprite& s : sim::Sprites()) n += s.texture == sim::Address(box_);
        return n;
    }
    sim::Player player_;
    void* box_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// Texts that end where readable memory ends. The weapon in slot 2 has the internal name
// "pistol" and the type name "Handgun" unless a case says otherwise; a text the plug-in
// cannot read to its zero or to its cap counts as missing, and the next source is shown.

struct BoundsCase {
    const char* name;
    const char* ini;
    std::function<void(sim::Weapon&)> host;
    const char* shown;  // the name printed; null: none
    // Without a weapon in the slot the frame hook's fallback draws the empty hand, before
    // the host's weapon routine runs, with the type name of no weapon and no ammunition.
    bool armed = true;
};
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class TextAtReadableEndTest : public HostTextBoundsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(TextAtReadableEndTest, DrawsTheBoxWithTheDocumentedName) {
    const BoundsCase& c = GetParam();
    Load(c.ini);
    sim::Weapon weapon = Give("pistol");
    sim::SetTypeName(3, L"Handgun");
    c.host(weapon);
    if (!c.armed) player_.slot(2) = nullptr;
    const std::vector<bool> paths = c.armed ? std::vector<bool>{true, false} : std::vector<bool>{false};
    for (bool hostsCall : paths) {
        SCOPED_TRACE(hostsCall ? "the host's call" : "the fallback");
        sim::Scene().weaponHudReachesSpriteCall = hostsCall;
        sim::ClearCalls();
        sim::RunFrame();
        EXPECT_EQ(BoxSprites(), 1u);
        EXPECT_EQ(sim::CountOf(Fn::SetBlendMode), hostsCall ? 0u : 1u) << "drawn by the path asked for";
        std::vector<std::string> printed;
        for (const sim::Print& p : sim::Prints()) printed.push_back(p.text);
        std::vector<std::string> expected;
        if (c.shown != nullptr) expected.push_back(c.shown);
        if (c.armed) expected.push_back("12/48");
        EXPECT_EQ(printed, expected);
    }
}

const std::string k255(255, 'n');
const std::string kNamesOfFirst47 = "[Names]\n" + std::string(47, 'n') + "=Long One\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, TextAtReadableEndTest,
    ::testing::Values(
        // The type name (the internal name "pistol" has no Names entry and no text key).
        BoundsCase{"TypeNameWithoutZero", "",
                   [](sim::Weapon&) { sim::SetTypeNamePointer(3, sim::HostWideStringAtReadableEnd(L"AB", false)); },
                   "PISTOL"},
        BoundsCase{"TypeNameWithZero", "",
                   [](sim::Weapon&) { sim::SetTypeNamePointer(3, sim::HostWideStringAtReadableEnd(L"AB", true)); },
                   "AB"},
        BoundsCase{"TypeNameOf38UnitsWithoutZero", "",
                   [](sim::Weapon&) {
                       sim::SetTypeNamePointer(3, sim::HostWideStringAtReadableEnd(std::wstring(38, L'w'), false));
                   },
                   "PISTOL"},
        BoundsCase{"TypeNameOf39UnitsWithoutZero", "",
                   [](sim::Weapon&) {
                       sim::SetTypeNamePointer(3, sim::HostWideStringAtReadableEnd(std::wstring(39, L'w'), false));
                   },
                   "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
        BoundsCase{"TypeNameOf45UnitsInOrdinaryMemory", "",
                   [](sim::Weapon&) { sim::SetTypeName(3, std::wstring(45, L'w')); },
                   "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
        BoundsCase{"NoWeaponsTypeNameWithoutZero", "",
                   [](sim::Weapon&) { sim::SetTypeNamePointer(16, sim::HostWideStringAtReadableEnd(L"Fists", false)); },
                   nullptr, false},
        BoundsCase{"NoWeaponsTypeNameWithZero", "",
                   [](sim::Weapon&) { sim::SetTypeNamePointer(16, sim::HostWideStringAtReadableEnd(L"Fists", true)); },
                   "FISTS", false},
        // The text key's answer, with the special weapon's fallback name behind it.
        BoundsCase{"KeyAnswerWithoutZero", "",
                   [](sim::Weapon& w) {
                       w.internalName() = sim::HostString("glock_silenced");
                       sim::SetLookupTextPointer("GLCKSI", sim::HostWideStringAtReadableEnd(L"Quiet", false));
                   },
                   "SILENCED HANDGUN"},
        BoundsCase{"KeyAnswerWithZero", "",
                   [](sim::Weapon& w) {
                       w.internalName() = sim::HostString("glock_silenced");
                       sim::SetLookupTextPointer("GLCKSI", sim::HostWideStringAtReadableEnd(L"Quiet", true));
                   },
                   "QUIET"},
        BoundsCase{"KeyAnswerOf39UnitsWithoutZero", "",
                   [](sim::Weapon& w) {
                       w.internalName() = sim::HostString("glock_silenced");
                       sim::SetLookupTextPointer("GLCKSI",
                                                 sim::HostWideStringAtReadableEnd(std::wstring(39, L'q'), false));
                   },
                   "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"},
        // The key's echo: the unit after it cannot be read, or it is the zero.
        BoundsCase{"KeyEchoWithoutZero", "",
                   [](sim::Weapon& w) {
                       w.internalName() = sim::HostString("glock_silenced");
                       sim::SetLookupTextPointer("GLCKSI", sim::HostWideStringAtReadableEnd(L"GLCKSI", false));
                   },
                   "SILENCED HANDGUN"},
        BoundsCase{"KeyEchoWithZero", "",
                   [](sim::Weapon& w) {
                       w.internalName() = sim::HostString("glock_silenced");
                       sim::SetLookupTextPointer("GLCKSI", sim::HostWideStringAtReadableEnd(L"GLCKSI", true));
                   },
                   "SILENCED HANDGUN"},
        // A key of the settings file has no fallback name: the type name is next.
        BoundsCase{"SettingsKeyEchoWithoutZero", "[VrelKeys]\npistol=VKPIS\n",
                   [](sim::Weapon&) {
                       sim::SetLookupTextPointer("VKPIS", sim::HostWideStringAtReadableEnd(L"VKPIS", false));
                   },
                   "HANDGUN"},
        // Internal names: short, exactly at the 256-byte search, over it, and without zero.
        BoundsCase{"InternalNameWithZero", "[Names]\ncolt=Colt Python\n",
                   [](sim::Weapon& w) { w.internalName() = sim::HostStringAtReadableEnd("colt", true); },
                   "Colt Python"},
        BoundsCase{"InternalNameWithoutZero", "[Names]\ncolt=Colt Python\n",
                   [](sim::Weapon& w) { w.internalName() = sim::HostStringAtReadableEnd("colt", false); },
                   "HANDGUN"},
        BoundsCase{"InternalNameOf255CharactersAndZero", kNamesOfFirst47.c_str(),
                   [](sim::Weapon& w) { w.internalName() = sim::HostStringAtReadableEnd(k255, true); }, "Long One"},
        BoundsCase{"InternalNameOf256CharactersAndZero", kNamesOfFirst47.c_str(),
                   [](sim::Weapon& w) { w.internalName() = sim::HostStringAtReadableEnd(k255 + "n", true); },
                   "HANDGUN"},
        BoundsCase{"InternalNameOf256CharactersWithoutZero", kNamesOfFirst47.c_str(),
                   [](sim::Weapon& w) { w.internalName() = sim::HostStringAtReadableEnd(k255 + "n", false); },
                   "HANDGUN"},
        BoundsCase{"InternalNameOf300CharactersInOrdinaryMemory", kNamesOfFirst47.c_str(),
                   [](sim::Weapon& w) { w.internalName() = sim::HostString(std::string(300, 'n')); }, "HANDGUN"},
        // Texts that run on from one readable page into the next are read whole: the first
        // test of each (4 bytes of a text, 2 of a name) lies in the first page, the rest of
        // it only in the next. Read only as far as the first page, each would count as
        // missing and the next source would be shown.
        BoundsCase{"TypeNameAcrossAPageBoundary", "",
                   [](sim::Weapon&) { sim::SetTypeNamePointer(3, sim::HostWideStringAcrossPages(L"LONG HANDGUN", 3)); },
                   "LONG HANDGUN"},
        BoundsCase{"InternalNameAcrossAPageBoundary", "[Names]\nsilenced_colt=Quiet One\n",
                   [](sim::Weapon& w) { w.internalName() = sim::HostStringAcrossPages("silenced_colt", 3); },
                   "Quiet One"},
        BoundsCase{"KeyAnswerAcrossAPageBoundary", "",
                   [](sim::Weapon& w) {
                       w.internalName() = sim::HostString("glock_silenced");
                       sim::SetLookupTextPointer("GLCKSI", sim::HostWideStringAcrossPages(L"Very Quiet", 2));
                   },
                   "VERY QUIET"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Cost: the readability tests of ordinary frames, one count per frame once the caches
// are filled, the same through the host's call and through the fallback as they were
// before texts were bounded by readable memory.

struct OrdinaryFrame {
    const char* name;
    const char* ini;
    std::function<void(sim::Player&)> setUp;
    uint32_t readTestsPerFrame;
};
void PrintTo(const OrdinaryFrame& c, std::ostream* os) { *os << c.name; }

class ReadTestCostTest : public HostTextBoundsTest, public ::testing::WithParamInterface<OrdinaryFrame> {};

TEST_P(ReadTestCostTest, OrdinaryFrameMakesTheSameNumberOfReadabilityTests) {
    const OrdinaryFrame& c = GetParam();
    const sim::LoadedPlugin plugin = sim::LoadPluginCountingImports(c.ini, false);
    ASSERT_NE(plugin.module, nullptr);
    c.setUp(player_);
    sim::RunFrames(3);
    std::vector<uint32_t> perFrame;
    for (int frame = 0; frame < 5; ++frame) {
        sim::ResetImportCalls();
        sim::ClearCalls();
        sim::RunFrame();
        perFrame.push_back(sim::ImportCalls()["IsBadReadPtr"]);
        ASSERT_EQ(BoxSprites(), 1u) << "the frame draws the weapon box";
    }
    EXPECT_EQ(perFrame, std::vector<uint32_t>(5, c.readTestsPerFrame));
}

void Armed(sim::Player& player, bool hostReachesSpriteCall) {
    sim::Weapon weapon = sim::NewWeapon("glock_silenced", 3, 12, 48);
    player.slot(2) = weapon.base;
    sim::SetTypeName(3, L"Handgun");
    sim::SetLookupText("GLCKSI", L"Silenced Handgun");
    sim::Scene().weaponHudReachesSpriteCall = hostReachesSpriteCall;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ReadTestCostTest,
    ::testing::Values(
        OrdinaryFrame{"ArmedHostsCall", "", [](sim::Player& p) { Armed(p, true); }, 20},
        OrdinaryFrame{"ArmedFallback", "", [](sim::Player& p) { Armed(p, false); }, 24},
        OrdinaryFrame{"ArmedWithANamesEntryAndTheWeaponFont", "[Weapon]\nFont=font2\n[Names]\nglock_silenced=Quiet\n",
                      [](sim::Player& p) { Armed(p, true); }, 20},
        OrdinaryFrame{"ArmedInternalNameUnreadable", "",
                      [](sim::Player& p) {
                          Armed(p, true);
                          sim::Weapon{p.slot(2)}.hasName() = 0;
                      },
                      18},
        OrdinaryFrame{"Unarmed", "", [](sim::Player&) { sim::SetTypeName(16, L"Fists"); }, 11}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
