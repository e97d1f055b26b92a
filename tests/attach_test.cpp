// Attach: the build check, the settings path and the installation of every patch with
// its gate and its comparison, all in the simulated host with real loads of the DLL.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host_interface.h"
#include "core/hud_log.h"
#include "settings/load_settings.h"
#include "tests/host_test.h"

namespace {

using sim::map::kColourPushSite1;
using sim::map::kColourPushSite2;
using sim::map::kEndSpritesCallSite;
using sim::map::kSpriteCallSite;

// The word each patch writes, and what the game build holds there.
struct PatchWord {
    const char* name;
    uint32_t address;
    uint32_t original;
};
const PatchWord kPatchWords[8] = {
    {"1 frame slot", sim::map::kSlotHudDraw, sim::map::kHudDraw},
    {"2 hand slot", sim::map::kSlotHand, sim::map::kHandDraw},
    {"3 weapon HUD slot", sim::map::kSlotWeaponHud, sim::map::kWeaponHudDraw},
    {"4 swapper slot", sim::map::kSlotSwapper, sim::map::kSwapperDraw},
    {"5 sprite call", kSpriteCallSite + 1, 0xAF443},
    {"6 end sprites call", kEndSpritesCallSite + 1, 0xADAFB},
    {"7 colour push", kColourPushSite1 + 1, sim::map::kHostSlotColours},
    {"8 colour push", kColourPushSite2 + 1, sim::map::kHostSlotColours},
};

struct PatchWords {
    uint32_t words[8];
};
PatchWords ReadPatchWords() {
    PatchWords w;
    for (int i = 0; i < 8; ++i) w.words[i] = sim::At<uint32_t>(kPatchWords[i].address);
    return w;
}
// The game build's words, before anything was patched.
PatchWords OriginalPatchWords() {
    PatchWords w;
    for (int i = 0; i < 8; ++i) w.words[i] = kPatchWords[i].original;
    return w;
}

// "12345678": which of the eight patch words differ from what they held before.
std::string PatchesMade(const PatchWords& before = OriginalPatchWords()) {
    std::string made;
    for (int i = 0; i < 8; ++i)
        made += sim::At<uint32_t>(kPatchWords[i].address) != before.words[i] ? char('1' + i) : '-';
    return made;
}

const IMAGE_NT_HEADERS32* Headers(void* module) {
    const uint8_t* base = static_cast<const uint8_t*>(module);
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using AttachTest = HostTest;

// The patch rows against the simulated host's own map of the build: each row's word is
// where the map puts it and holds the map's value, and an instruction's opcode is the
// one the simulated host's code has there.
TEST_F(AttachTest, PatchRowsAreThePlacesOfTheSimulatedHostsMap) {
    ASSERT_EQ(kHostPatchCount, 8);
    for (int i = 0; i < kHostPatchCount; ++i) {
        const HostPatchRow& row = kHostPatches[i];
        SCOPED_TRACE(kPatchWords[i].name);
        EXPECT_EQ(row.step, i + 1);
        EXPECT_EQ(PatchWordAddress(row), kPatchWords[i].address);
        EXPECT_EQ(row.expected, kPatchWords[i].original);
        EXPECT_EQ(sim::At<uint32_t>(kPatchWords[i].address), kPatchWords[i].original);
        const bool slot = kPatchWords[i].address == row.address;
        EXPECT_EQ(row.kind == PatchKind::Slot, slot);
        if (!slot) {
            EXPECT_EQ(sim::At<uint8_t>(row.address), PatchOpcode(row.kind));
        }
    }
    EXPECT_EQ(sim::At<uint8_t>(kSpriteCallSite), 0xE8);
    EXPECT_EQ(sim::At<uint8_t>(kColourPushSite1), 0x68);
}

TEST_F(AttachTest, AcceptedBuildWithDefaultsMakesEveryPatchIntoThisModule) {
    const sim::LoadedPlugin plugin = Load();
    EXPECT_EQ(PatchesMade(), "12345678");
    for (uint32_t slot : {sim::map::kSlotHudDraw, sim::map::kSlotHand, sim::map::kSlotWeaponHud, sim::map::kSlotSwapper})
        EXPECT_TRUE(InModule(plugin, sim::Slot(slot))) << std::hex << slot;
    EXPECT_TRUE(InModule(plugin, CallTarget(kSpriteCallSite)));
    EXPECT_TRUE(InModule(plugin, CallTarget(kEndSpritesCallSite)));
    // Only the operands change; the opcodes and the code around them stay.
    EXPECT_EQ(sim::At<uint8_t>(kSpriteCallSite), 0xE8);
    EXPECT_EQ(sim::At<uint8_t>(kEndSpritesCallSite), 0xE8);
    EXPECT_EQ(sim::At<uint8_t>(kColourPushSite1), 0x68);
    EXPECT_EQ(sim::At<uint8_t>(kColourPushSite2), 0x68);
    EXPECT_EQ(sim::At<uint32_t>(kColourPushSite1 + 1), sim::At<uint32_t>(kColourPushSite2 + 1));
    // The host's code stays protected as code after the patches.
    MEMORY_BASIC_INFORMATION info;
    VirtualQuery(reinterpret_cast<void*>(kSpriteCallSite), &info, sizeof(info));
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ));
    VirtualQuery(reinterpret_cast<void*>(sim::map::kSlotHudDraw), &info, sizeof(info));
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY));
}

TEST_F(AttachTest, HostRunsThroughTheRewrittenSlotsAndInstructions) {
    const sim::LoadedPlugin plugin = Load();
    sim::Player player = sim::NewPlayer();
    sim::CurrentSlot() = 2;
    sim::HealthRect() = {0.01f, 0.1f};  // not wider than high: the host's own routine draws
    sim::RunFrame();
    // The frame slot reached the plug-in, which let the host's own routine draw.
    ASSERT_EQ(sim::CountOf(sim::Fn::HudDraw), 1u);
    EXPECT_EQ(sim::CallsOf(sim::Fn::HudDraw)[0].object, sim::Address(sim::HudObject()));
    // Hand icon and swapper are hidden.
    EXPECT_EQ(sim::CountOf(sim::Fn::HandDraw), 0u);
    EXPECT_EQ(sim::CountOf(sim::Fn::SwapperDraw), 0u);
    // The weapon HUD routine ran, and the CPU executed both pushes with the new operand:
    // it took the plug-in's slot colours for slot 2.
    ASSERT_EQ(sim::CountOf(sim::Fn::WeaponHudDraw), 1u);
    const uint32_t table = sim::LastColourTable(0);
    EXPECT_TRUE(InModule(plugin, table));
    EXPECT_EQ(sim::LastColourTable(1), table);
    const int32_t expected[13] = {0, 125, 28, 0, 117, 136, 167, 38, 122, 31, 240, 200, 115};
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(table), expected, sizeof(expected)), 0);
    (void)player;
}

TEST_F(AttachTest, OtherEntryReasonsReadAndWriteNothing) {
    const sim::LoadedPlugin plugin = Load();
    sim::ResetHost();
    const std::vector<uint8_t> before = sim::SnapshotImage();
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    const auto entry = reinterpret_cast<Entry>(static_cast<uint8_t*>(plugin.module) +
                                               Headers(plugin.module)->OptionalHeader.AddressOfEntryPoint);
    for (DWORD reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        EXPECT_EQ(entry(static_cast<HINSTANCE>(plugin.module), reason, nullptr), TRUE) << reason;
    }
    EXPECT_TRUE(sim::SnapshotImage() == before);
}

struct BuildCase {
    const char* name;
    uint32_t address;
    uint32_t value;
    bool byte;
    const char* logLine;  // what the log says about it
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class RefusedBuildTest : public HostTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(RefusedBuildTest, LeavesEveryByteOfTheHostAndStaysLoadedButInert) {
    const BuildCase& c = GetParam();
    if (c.byte) sim::HostWrite8(c.address, static_cast<uint8_t>(c.value));
    else sim::HostWrite32(c.address, c.value);
    const std::vector<uint8_t> before = sim::SnapshotImage();
    // The settings are read before the build check (so that Log=0 is honoured and the log
    // can say why the build was refused), but a refused build makes nothing of them: every
    // gate is on here, and still no byte of the host changes.
    const sim::LoadedPlugin plugin = Load("[Icon]\nHideGameHand=1\n[Weapon]\nEnabled=1\nHideSwapper=1\n");
    EXPECT_NE(plugin.module, nullptr) << "the entry point answers TRUE";
    EXPECT_TRUE(sim::SnapshotImage() == before);
    // The log is the only trace: its version line, the system's, the settings file, the
    // value that differs and what the player can do, with nothing after it.
    const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    ASSERT_EQ(lines.size(), 5u) << sim::Joined(lines);
    EXPECT_EQ(lines[1].rfind("system: Windows ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "settings file: " + plugin.folder + "\\hud.ini, found");
    EXPECT_EQ(lines[3], std::string("game build: refused, the plug-in does nothing in this game: ") + c.logLine);
    EXPECT_EQ(lines[4], "next step: " HUD_REFUSED_BUILD_NEXT_STEP);
    // Nothing was patched, so nothing pins the module: it can be unloaded again.
    EXPECT_TRUE(FreeLibrary(static_cast<HMODULE>(plugin.module)));
    EXPECT_EQ(GetModuleHandleA(plugin.path.c_str()), nullptr);
}

TEST_P(RefusedBuildTest, WithLogOffLeavesNoTraceAtAll) {
    const BuildCase& c = GetParam();
    if (c.byte) sim::HostWrite8(c.address, static_cast<uint8_t>(c.value));
    else sim::HostWrite32(c.address, c.value);
    const std::vector<uint8_t> before = sim::SnapshotImage();
    const sim::LoadedPlugin plugin = Load("[Plugin]\nLog=0\n[Weapon]\nEnabled=1\n");
    sim::ExpectNoLog(plugin);
    EXPECT_TRUE(sim::SnapshotImage() == before);
    EXPECT_EQ(GetFileAttributesA(plugin.logPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(
    EachCheckedValue, RefusedBuildTest,
    ::testing::Values(
        BuildCase{"FrameSlot", sim::map::kSlotHudDraw, 0x556BF1, false, "0x6648F0 holds 0x556BF1, expected 0x556BF0"},
        BuildCase{"ReturnOnlySlot", sim::map::kSlotReturnOnly, 0x4E1160, false,
                  "0x6648FC holds 0x4E1160, expected 0x4E1150"},
        BuildCase{"ReturnInstruction", sim::map::kReturnOnly, 0x90, true,
                  "the byte at 0x4E1150 is 0x90, expected 0xC3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachTest, PatchedModuleIsPinnedForTheHost) {
    const sim::LoadedPlugin plugin = Load();
    FreeLibrary(static_cast<HMODULE>(plugin.module));
    EXPECT_NE(GetModuleHandleA(plugin.path.c_str()), nullptr);
    sim::HealthRect() = {0.01f, 0.1f};  // not wider than high: the host's own routine draws
    sim::RunFrame();  // the host still calls into it
    EXPECT_EQ(sim::CountOf(sim::Fn::HudDraw), 1u);
}

struct GateCase {
    const char* name;
    const char* ini;
    std::function<void()> hostBefore;  // another program's change to the host, before load
    const char* made;
    std::vector<std::string> logLines;  // lines the log must hold, about what differs here
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class GateTest : public HostTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, MakesExactlyThePatchesItsGatesAndTheHostAllow) {
    const GateCase& c = GetParam();
    if (c.hostBefore) c.hostBefore();
    const PatchWords before = ReadPatchWords();
    const sim::LoadedPlugin plugin = Load(c.ini);
    EXPECT_EQ(PatchesMade(before), c.made);
    const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    // One line for each of the eight patches, each saying installed where one was made.
    for (int step = 0; step < 8; ++step) {
        const std::string prefix = "patch " + std::to_string(step + 1) + " (";
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; });
        ASSERT_NE(line, lines.end()) << sim::Joined(lines);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }),
                  1);
        EXPECT_EQ(line->find("): installed") != std::string::npos, c.made[step] != '-') << *line;
    }
    for (const std::string& expected : c.logLines) EXPECT_TRUE(HasLine(lines, expected)) << expected << "\n" << sim::Joined(lines);
    if (c.hostBefore) return;  // the changed host code is not meant to run
    // A frame runs through whatever mix of the plug-in's and the host's routines this left.
    sim::NewPlayer();
    sim::HealthRect() = {0.01f, 0.1f};  // not wider than high: the host's own routine draws
    sim::RunFrame();
    EXPECT_EQ(sim::CountOf(sim::Fn::HudDraw), 1u);
    EXPECT_EQ(sim::CountOf(sim::Fn::WeaponHudDraw), 1u);
    EXPECT_EQ(sim::CountOf(sim::Fn::HandDraw), c.made[1] == '2' ? 0u : 1u);
    EXPECT_EQ(sim::CountOf(sim::Fn::SwapperDraw), c.made[3] == '4' ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, GateTest,
    ::testing::Values(
        GateCase{"Defaults", "", nullptr, "12345678", {"game build: accepted"}},
        GateCase{"NoSettingsFile", nullptr, nullptr, "12345678", {}},
        GateCase{"HandKept", "[Icon]\nHideGameHand=0\n", nullptr, "1-345678",
                 {"patch 2 (hand icon slot): off by its setting, [Icon] HideGameHand=0"}},
        GateCase{"SwapperKept", "[Weapon]\nHideSwapper=0\n", nullptr, "123-5678",
                 {"patch 4 (swapper slot): off by its setting, [Weapon] HideSwapper=0"}},
        GateCase{"WeaponBoxOff", "[Weapon]\nEnabled=0\n", nullptr, "12-4----",
                 {"patch 3 (weapon HUD slot): off by its setting, [Weapon] Enabled=0",
                  "patch 5 (weapon sprite call): off by its setting, [Weapon] Enabled=0",
                  "patch 6 (end-of-sprites call): off by its setting, [Weapon] Enabled=0",
                  "patch 7 (first slot colour push): off by its setting, [Weapon] Enabled=0",
                  "patch 8 (second slot colour push): off by its setting, [Weapon] Enabled=0"}},
        GateCase{"WeaponBoxOffSwapperKept", "[Weapon]\nEnabled=0\nHideSwapper=0\n", nullptr, "12------",
                 {"patch 4 (swapper slot): off by its setting, [Weapon] HideSwapper=0"}},
        GateCase{"NegativeFlagIsSet", "[Weapon]\nEnabled=-1\n", nullptr, "12345678", {}},
        GateCase{"EnabledYesReadsAsZero", "[Weapon]\nEnabled=yes\n", nullptr, "12-4----",
                 {"patch 3 (weapon HUD slot): off by its setting, [Weapon] Enabled=0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The log's lines when the weapon routine's test fails on `difference`.
std::vector<std::string> Group(const std::string& difference) {
    return {"patch 5 (weapon sprite call): not tried: the weapon routine's test failed: " + difference,
            "patch 6 (end-of-sprites call): not tried: the weapon routine's test failed (patch 5)",
            "patch 7 (first slot colour push): not tried: the weapon routine's test failed (patch 5)",
            "patch 8 (second slot colour push): not tried: the weapon routine's test failed (patch 5)"};
}

// Another plug-in (or another build) already changed a place: that place and what depends
// on it are left alone, everything else is still made.
INSTANTIATE_TEST_SUITE_P(
    HostHoldsAnotherValue, GateTest,
    ::testing::Values(
        GateCase{"HandSlot", "", [] { sim::HostWrite32(sim::map::kSlotHand, 0x556D11); }, "1-345678",
                 {"patch 2 (hand icon slot): skipped, 0x664970 holds 0x556D11, expected 0x556D10; another plug-in may have changed it"}},
        GateCase{"WeaponHudSlot", "", [] { sim::HostWrite32(sim::map::kSlotWeaponHud, 0x12345678); }, "12-45678",
                 {"patch 3 (weapon HUD slot): skipped, 0x664F10 holds 0x12345678, expected 0x55BC80; another plug-in may have changed it"}},
        GateCase{"SwapperSlot", "", [] { sim::HostWrite32(sim::map::kSlotSwapper, 0x555EB1); }, "123-5678",
                 {"patch 4 (swapper slot): skipped, 0x664864 holds 0x555EB1, expected 0x555EB0; another plug-in may have changed it"}},
        GateCase{"SpriteCallOpcode", "", [] { sim::HostWrite8(kSpriteCallSite, 0xE9); }, "1234----",
                 Group("the byte at 0x55B9E8 is 0xE9, expected 0xE8")},
        GateCase{"SpriteCallDisplacement", "", [] { sim::HostWrite32(kSpriteCallSite + 1, 0x1000); }, "1234----",
                 Group("0x55B9E9 holds 0x1000, expected 0xAF443")},
        GateCase{"FirstPushOpcode", "", [] { sim::HostWrite8(kColourPushSite1, 0x90); }, "1234----",
                 Group("the byte at 0x55BAD4 is 0x90, expected 0x68")},
        GateCase{"FirstPushOperand", "", [] { sim::HostWrite32(kColourPushSite1 + 1, 0x65AF20); }, "1234----",
                 Group("0x55BAD5 holds 0x65AF20, expected 0x65AF1C")},
        GateCase{"SecondPushOpcode", "", [] { sim::HostWrite8(kColourPushSite2, 0x90); }, "1234----",
                 Group("the byte at 0x55BB7A is 0x90, expected 0x68")},
        GateCase{"SecondPushOperand", "", [] { sim::HostWrite32(kColourPushSite2 + 1, 0x65AF20); }, "1234----",
                 Group("0x55BB7B holds 0x65AF20, expected 0x65AF1C")},
        GateCase{"EndSpritesOpcode", "", [] { sim::HostWrite8(kEndSpritesCallSite, 0xE9); }, "12345-78",
                 {"patch 6 (end-of-sprites call): skipped, the byte at 0x55B9F0 is 0xE9, expected 0xE8; another plug-in may have changed it"}},
        GateCase{"EndSpritesDisplacement", "", [] { sim::HostWrite32(kEndSpritesCallSite + 1, 0x1000); }, "12345-78",
                 {"patch 6 (end-of-sprites call): skipped, 0x55B9F1 holds 0x1000, expected 0xADAFB; another plug-in may have changed it"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProtectCase {
    const char* name;
    std::vector<uint32_t> failingStarts;  // ranges whose protection cannot be lifted
    const char* made;
    std::vector<std::string> logLines;  // lines the log must hold
};

// "patch N (name): skipped, the memory protection could not be changed (error 5)"
std::string ProtectLine(const char* patch) {
    return std::string("patch ") + patch + "): skipped, the memory protection could not be changed (error 5)";
}
const char* const kGroupEnded[3] = {
    "patch 6 (end-of-sprites call): not tried: patch 5 was not made, which ends the group",
    "patch 7 (first slot colour push): not tried: patch 5 was not made, which ends the group",
    "patch 8 (second slot colour push): not tried: patch 5 was not made, which ends the group",
};

void PrintTo(const ProtectCase& c, std::ostream* os) { *os << c.name; }

class FailingProtectTest : public HostTest, public ::testing::WithParamInterface<ProtectCase> {};

TEST_P(FailingProtectTest, LeavesThatPatchOutAndGoesOnAsFarAsItMay) {
    const ProtectCase& c = GetParam();
    const std::vector<uint8_t> before = sim::SnapshotImage();
    const sim::LoadedPlugin plugin = sim::LoadPluginWithFailingProtect("", c.failingStarts);
    ASSERT_NE(plugin.module, nullptr);
    EXPECT_EQ(PatchesMade(), c.made);
    const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    for (const std::string& expected : c.logLines) EXPECT_TRUE(HasLine(lines, expected)) << expected << "\n" << sim::Joined(lines);
    if (std::string(c.made) == "--------") {
        EXPECT_TRUE(sim::SnapshotImage() == before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Attach, FailingProtectTest,
    ::testing::Values(
        ProtectCase{"None", {}, "12345678", {"patch 1 (frame slot): installed"}},
        ProtectCase{"FrameSlot", {sim::map::kSlotHudDraw}, "-2345678", {ProtectLine("1 (frame slot")}},
        ProtectCase{"HandSlot", {sim::map::kSlotHand}, "1-345678", {ProtectLine("2 (hand icon slot")}},
        ProtectCase{"WeaponHudSlot", {sim::map::kSlotWeaponHud}, "12-45678", {ProtectLine("3 (weapon HUD slot")}},
        ProtectCase{"SwapperSlot", {sim::map::kSlotSwapper}, "123-5678", {ProtectLine("4 (swapper slot")}},
        // The sprite call is the anchor of the routine's patches: without it none are made.
        ProtectCase{"SpriteCall", {kSpriteCallSite}, "1234----",
                    {ProtectLine("5 (weapon sprite call"), kGroupEnded[0], kGroupEnded[1], kGroupEnded[2]}},
        ProtectCase{"EndSpritesCall", {kEndSpritesCallSite}, "12345-78", {ProtectLine("6 (end-of-sprites call")}},
        ProtectCase{"FirstPush", {kColourPushSite1}, "123456-8", {ProtectLine("7 (first slot colour push")}},
        ProtectCase{"SecondPush", {kColourPushSite2}, "1234567-", {ProtectLine("8 (second slot colour push")}},
        ProtectCase{"Everything",
                    {sim::map::kSlotHudDraw, sim::map::kSlotHand, sim::map::kSlotWeaponHud, sim::map::kSlotSwapper,
                     kSpriteCallSite, kEndSpritesCallSite, kColourPushSite1, kColourPushSite2},
                    "--------",
                    {ProtectLine("1 (frame slot"), ProtectLine("4 (swapper slot"), ProtectLine("5 (weapon sprite call"),
                     kGroupEnded[2]}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachTest, SecondCopyAtAnotherBasePatchesWithItsOwnAddresses) {
    const sim::LoadedPlugin first = Load();
    const uint32_t firstFrameHook = sim::Slot(sim::map::kSlotHudDraw);
    sim::ResetHost();
    const sim::LoadedPlugin second = Load();
    ASSERT_NE(first.module, second.module);
    EXPECT_NE(Headers(second.module)->OptionalHeader.ImageBase, 0u);
    EXPECT_TRUE(InModule(second, sim::Slot(sim::map::kSlotHudDraw)));
    EXPECT_FALSE(InModule(second, firstFrameHook));
    EXPECT_TRUE(InModule(second, CallTarget(kSpriteCallSite)));
    EXPECT_TRUE(InModule(second, sim::At<uint32_t>(kColourPushSite1 + 1)));
    // The relocated copy runs: the frame reaches the host's routine through it, and the
    // weapon HUD routine through its slot and its rewritten calls.
    sim::NewPlayer();
    sim::HealthRect() = {0.01f, 0.1f};  // not wider than high: the host's own routine draws
    sim::RunFrame();
    EXPECT_EQ(sim::CountOf(sim::Fn::HudDraw), 1u);
    EXPECT_EQ(sim::CountOf(sim::Fn::WeaponHudDraw), 1u);
}

// ---------------------------------------------------------------------------------------
// The settings file's place. A copy's settings hide the hand icon only when they are
// read, so the hand slot shows which file was read.

struct PathCase {
    const char* name;
    const char* pluginFile;  // under a new folder
    const char* iniFile;     // where its settings file must be
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SettingsPathTest : public HostTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SettingsPathTest, ReadsTheFileBesideThePluginNamedByItsLastDot) {
    const PathCase& c = GetParam();
    const sim::LoadedPlugin plugin = sim::LoadPlugin("[Icon]\r\nHideGameHand=0\r\n", c.pluginFile, c.iniFile);
    ASSERT_NE(plugin.module, nullptr);
    EXPECT_EQ(sim::Slot(sim::map::kSlotHand), sim::map::kHandDraw) << "settings not read from " << c.iniFile;
    EXPECT_NE(sim::Slot(sim::map::kSlotHudDraw), sim::map::kHudDraw);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsPathTest,
    ::testing::Values(PathCase{"Dll", "plugins\\hud.dll", "plugins\\hud.ini"},
                      PathCase{"Asi", "hud.asi", "hud.ini"},
                      PathCase{"LongerExtension", "hud.plugin", "hud.ini"},
                      PathCase{"TwoDots", "hud.v2.asi", "hud.v2.ini"},
                      PathCase{"NoExtensionDotInFolder", "my.game\\hud", "my.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Folders in any script. The ANSI code page here is 1252: a narrow path holds '?' for every
// Cyrillic or Japanese character, and the plug-in would read no settings and write no log.
// Each copy reads a key at start (the hand slot keeps the host's routine), a weapon's name
// at draw time, and both again after an edit; its log shows every path readable in UTF-8.

using sim::CyrillicFolderOfUnits;
using sim::kLongestPluginPath;

// Under a new folder: `folder`, or a Cyrillic one that makes the plug-in's path `units` long.
std::string PluginFileIn(const std::string& newFolder, const char* folder, size_t units) {
    if (folder != nullptr) return std::string(folder) + "\\hud.asi";
    const size_t fixed = sim::Wide(newFolder).size() + std::strlen("\\") + std::strlen("\\hud.asi");
    return CyrillicFolderOfUnits(units - fixed) + "\\hud.asi";
}

struct ScriptFolderCase {
    const char* name;
    const char* folder;       // under a new folder; null: filled to the longest path
    const char* userProfile;  // set as %USERPROFILE% for the load (under the new folder), or null
};

void PrintTo(const ScriptFolderCase& c, std::ostream* os) { *os << c.name; }

std::string GamePath() {
    wchar_t path[MAX_PATH];
    return sim::Utf8(std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH)));
}

class ScriptFolderTest : public HostTest, public ::testing::WithParamInterface<ScriptFolderCase> {
protected:
    // The texts the frame printed.
    static std::vector<std::string> Printed() {
        std::vector<std::string> printed;
        for (const sim::Print& p : sim::Prints()) printed.push_back(p.text);
        return printed;
    }
    static bool FramePrints(const std::string& text) {
        sim::ClearCalls();
        sim::RunFrame();
        const std::vector<std::string> printed = Printed();
        return std::find(printed.begin(), printed.end(), text) != printed.end();
    }
};

TEST_P(ScriptFolderTest, ReadsItsSettingsAndWritesAUtf8LogThere) {
    const ScriptFolderCase& c = GetParam();
    const std::string folder = sim::NewTempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string file = PluginFileIn(folder, c.folder, kLongestPluginPath);
    const std::string profile = c.userProfile != nullptr ? folder + "\\" + c.userProfile : "";
    sim::LoadedPlugin plugin;
    {
        const sim::UserProfileFor user(profile);
        // Café in the ANSI code page, as a player's editor saves it.
        plugin = sim::LoadPluginIn(folder, "hud.dll", "[Icon]\r\nHideGameHand=0\r\n[Names]\r\nglock=Caf\xE9 Glock\r\n",
                                   file);
    }
    ASSERT_NE(plugin.module, nullptr) << plugin.path;
    if (c.folder == nullptr) {
        ASSERT_EQ(sim::Wide(plugin.path).size(), kLongestPluginPath);
    }
    EXPECT_EQ(sim::Slot(sim::map::kSlotHand), sim::map::kHandDraw) << "settings not read";
    sim::Scene().findEveryTexture = true;
    sim::Player player = sim::NewPlayer();
    player.slot(2) = sim::NewWeapon("glock", 3, 1, 2).base;
    sim::CurrentSlot() = 2;
    EXPECT_TRUE(FramePrints("Caf\xE9 Glock")) << ::testing::PrintToString(Printed());

    // The log: every path as it is, in UTF-8; the profile folder shown by its name.
    const std::string shown = profile.empty() ? plugin.path : "%USERPROFILE%" + plugin.path.substr(profile.size());
    const std::string shownIni = shown.substr(0, shown.size() - 3) + "ini";
    const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    ASSERT_GE(lines.size(), 4u) << sim::Joined(lines);
    EXPECT_EQ(lines[0], "HUD plug-in " HUD_VERSION ": " + shown + ", game " + GamePath());
    EXPECT_EQ(lines[1].rfind("system: Windows ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "settings file: " + shownIni + ", found");
    EXPECT_EQ(lines[3], "game build: accepted");
    EXPECT_TRUE(HasLine(sim::SplitLines(plugin.Log()), "weapon glock: shown as \"Caf\u00E9 Glock\", from [Names]")) << sim::Joined(sim::SplitLines(plugin.Log()));

    // An edit is seen by the look at the file every 250 ms and drawn.
    sim::WriteFile(plugin.folder + "\\" + file.substr(0, file.size() - 3) + "ini", "[Names]\r\nglock=Edited\r\n");
    bool drawn = false;
    for (const DWORD start = GetTickCount(); !drawn && GetTickCount() - start < 10000;) {
        Sleep(10);
        drawn = FramePrints("Edited");
    }
    EXPECT_TRUE(drawn) << ::testing::PrintToString(Printed());
    EXPECT_EQ(sim::Slot(sim::map::kSlotHand), sim::map::kHandDraw) << "a patch key keeps its start value";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ScriptFolderTest,
    ::testing::Values(ScriptFolderCase{"Latin1", "Jeux vidéo\\Forêt", nullptr},
                      ScriptFolderCase{"Dot", "Game v1.2", nullptr},
                      ScriptFolderCase{"Cyrillic", "Игры\\Город", nullptr},
                      ScriptFolderCase{"Japanese", "ゲーム\\街", nullptr},
                      ScriptFolderCase{"CyrillicUserFolder", "Пользователи\\Иван\\Игры", "Пользователи\\Иван"},
                      ScriptFolderCase{"LongestPath", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A plug-in path of 260 units or more: its settings file is looked for through the long
// form of its path. Where the profile service takes that, the settings are read; where it
// does not (Wine 8's does not), the log, written through the long form, and the start
// notice say why, with the path's length, and the defaults are used.
TEST_F(AttachTest, LongPathReadsItsSettingsOrSaysWhyNot) {
    for (size_t units : {kLongestPluginPath + 1, size_t{300}}) {
        SCOPED_TRACE(units);
        sim::ResetHost();
        const std::string folder = sim::NewTempFolder();
        const std::string file = PluginFileIn(folder, nullptr, units);
        const sim::LoadedPlugin plugin = sim::LoadPluginIn(folder, "hud.dll", "[Icon]\r\nHideGameHand=0\r\n", file);
        ASSERT_NE(plugin.module, nullptr) << plugin.path;
        ASSERT_EQ(sim::Wide(plugin.path).size(), units);
        const std::string ini = plugin.path.substr(0, plugin.path.size() - 3) + "ini";
        const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
        ASSERT_GE(lines.size(), 3u) << plugin.Log();
        EXPECT_EQ(lines[0].rfind("HUD plug-in " HUD_VERSION ": " + plugin.path + ", game ", 0), 0u) << lines[0];
        if (PatchesMade() == "1-345678") {
            EXPECT_EQ(lines[2], "settings file: " + ini + ", found");
            continue;
        }
        EXPECT_EQ(PatchesMade(), "12345678") << "neither read nor the defaults";
        EXPECT_EQ(lines[2], "settings file: " + ini + ", found, not read: its path is " + std::to_string(units) +
                                HUD_SETTINGS_PATH_TOO_LONG);
        sim::NewPlayer();
        sim::ClearCalls();
        sim::RunFrame();
        std::vector<std::string> printed;
        for (const sim::Print& p : sim::Prints()) printed.push_back(p.text);
        EXPECT_EQ(printed, (std::vector<std::string>{"hud.ini: not read, its path is too long (" + std::to_string(units) +
                                                     " characters): defaults used, see hud.log"}));
    }
}

// The game's path as the loader gives one that does not fit: the buffer filled, cut.
DWORD WINAPI GamePathTooLong(HMODULE module, LPWSTR path, DWORD size) {
    if (module != nullptr) return GetModuleFileNameW(module, path, size);
    for (DWORD i = 0; i < size; ++i) path[i] = L'x';
    path[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

TEST_F(AttachTest, GamePathLongerThanItsBufferIsSaidSoNotCut) {
    const sim::LoadedPlugin plugin = sim::LoadPluginReplacingImports(
        "[Icon]\r\nHideGameHand=0\r\n", {{"GetModuleFileNameW", reinterpret_cast<const void*>(&GamePathTooLong)}});
    ASSERT_NE(plugin.module, nullptr);
    const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "HUD plug-in " HUD_VERSION ": " + plugin.path +
                            ", game (its path is not known)");
    EXPECT_EQ(lines[2], "settings file: " + plugin.folder + "\\hud.ini, found");
    EXPECT_EQ(sim::Slot(sim::map::kSlotHand), sim::map::kHandDraw) << "its own settings were read";
}

// The plug-in's own path as the loader answers one that does not fit even the long form's
// 32,768 units: the buffer's size, "did not fit". What the buffer holds is the start of the
// real path, so that a plug-in that used it anyway would read the settings beside it.
DWORD WINAPI PluginPathTooLong(HMODULE module, LPWSTR path, DWORD size) {
    const DWORD length = GetModuleFileNameW(module, path, size);
    if (module == nullptr) return length;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// Cut, the path would name another file: neither its settings file nor a log beside it is
// used, and the defaults are.
TEST_F(AttachTest, PluginPathLongerThanItsBufferIsRefusedNotCut) {
    const sim::LoadedPlugin plugin = sim::LoadPluginReplacingImports(
        "[Icon]\r\nHideGameHand=0\r\n", {{"GetModuleFileNameW", reinterpret_cast<const void*>(&PluginPathTooLong)}});
    ASSERT_NE(plugin.module, nullptr);
    sim::ExpectNoLog(plugin);
    EXPECT_EQ(PatchesMade(), "12345678") << "defaults: the settings beside it were not read";
    EXPECT_EQ(GetFileAttributesW(sim::Wide(plugin.logPath).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(AttachTest, PathWithoutAnyDotReadsThePluginFileItself) {
    // A folder on a drive whose path has no '.', and a plug-in file without extension:
    // the settings path is the plug-in's own path. Settings text appended to the DLL (the
    // loader ignores what follows the image) is then what the plug-in reads.
    const std::string folder = "C:\\hudtest" + std::to_string(GetCurrentProcessId()) + "x" +
                               std::to_string(GetTickCount());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string path = folder + "\\hud";
    ASSERT_TRUE(CopyFileA((sim::ProgramFolder() + "\\hud.dll").c_str(), path.c_str(), FALSE));
    FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("\r\n[Icon]\r\nHideGameHand=0\r\n", f);
    std::fclose(f);
    ASSERT_NE(LoadLibraryA((path + ".").c_str()), nullptr);
    EXPECT_EQ(sim::Slot(sim::map::kSlotHand), sim::map::kHandDraw);
    EXPECT_NE(sim::Slot(sim::map::kSlotHudDraw), sim::map::kHudDraw);
}

}  // namespace
