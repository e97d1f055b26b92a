// Per-frame cost of the plug-in in the simulated host, beside its floor: the same frames
// with a stand-in that only calls the host routines it replaces. The host's routines
// record nothing while measuring, so what is timed is the plug-in and the calls it makes.
// Before timing, one frame of each case runs with recording on and its log is checked
// against what the case stands for, so that a broken scenario stops the program instead
// of giving a figure for frames that draw something else.
//
// Then the cost of the attach with the shipped settings file, the load log on and off, for
// the plug-in and for each further DLL of the program's folder named on the command line
// (a build of another version copied there, to compare).
//
//   hud_bench.exe [frames] [other.dll...]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "hostsim/hostsim.h"

namespace {

// What one recorded frame of a case must hold, for the plug-in and for the floor.
struct Drawn {
    // The box's sprites in order, by texture name (kBoxTexture, its plates, its icon); empty:
    // no box drawn.
    std::vector<std::string> box;
    const char* printed;   // the weapon's name printed beside it; null: no text printed
    // The floor: the texture name of the host's own weapon sprite, the only sprite drawn
    // ("" for none); null, with no box: no sprite at all.
    const char* hostSprite;
};

struct Case {
    const char* name;
    void (*setUp)();
    Drawn plugin;
    Drawn floor;
};

void* gBoxTexture = nullptr;

void Textures() {
    for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, kFistsTexture, "mansneak", "manrun", "manuse", "manpickup",
                             "mandrop"}) {
        void* texture = sim::AddTexture(0, name);
        if (std::string(name) == kBoxTexture) gBoxTexture = texture;
    }
}

// The name of a texture object of the simulated host.
std::string TextureName(uint32_t texture) {
    return texture == 0 ? std::string()
                        : std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(texture)) + sim::map::texture::kName);
}

sim::Player ArmedPlayer() {
    Textures();
    sim::Player player = sim::NewPlayer();
    sim::Weapon weapon = sim::NewWeapon("glock_silenced", 3, 12, 48);
    player.slot(2) = weapon.base;
    sim::CurrentSlot() = 2;
    sim::SlotIcon(2) = sim::NewTexture("slot2icon");
    sim::SetTypeName(3, L"Handgun");
    sim::SetLookupText("GLCKSI", L"Silenced Handgun");
    return player;
}

void ArmedHostReachesSprite() {
    ArmedPlayer();
    sim::Scene().weaponHudReachesSpriteCall = true;
}

void ArmedThroughFallback() {
    ArmedPlayer();
    sim::Scene().weaponHudReachesSpriteCall = false;
}

// The same weapon with its internal name unreadable: no per-weapon section is read, and
// the type name is shown.
void ArmedNameUnreadable() {
    sim::Player player = ArmedPlayer();
    sim::Weapon weapon{player.slot(2)};
    weapon.hasName() = 0;
    sim::Scene().weaponHudReachesSpriteCall = true;
}

void Unarmed() {
    Textures();
    sim::NewPlayer();
    sim::CurrentSlot() = 2;
    sim::SetTypeName(16, L"Fists");
}

void NoPlayer() { Textures(); }

const Case kCases[] = {
    {"armed, host reaches its sprite call", ArmedHostReachesSprite,
     {{kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, "slot2icon"}, "SILENCED HANDGUN", nullptr}, {{}, nullptr, "slot2icon"}},
    {"armed, through the fallback", ArmedThroughFallback,
     {{kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, "slot2icon"}, "SILENCED HANDGUN", nullptr}, {{}, nullptr, nullptr}},
    {"armed, internal name unreadable", ArmedNameUnreadable,
     {{kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, "slot2icon"}, "HANDGUN", nullptr}, {{}, nullptr, "slot2icon"}},
    // The fallback draws the empty hand with the host's name for no weapon.
    {"unarmed", Unarmed, {{kBoxTexture, kNamePlateTexture, kFistsTexture}, "FISTS", nullptr}, {{}, nullptr, ""}},
    // The host's own call still draws its weapon HUD: the box, without a name.
    {"no player", NoPlayer, {{kBoxTexture, kFistsTexture}, nullptr, nullptr}, {{}, nullptr, ""}},
};

// Empty when the recorded frame holds what `expected` says, else what differs. The
// plug-in's status pieces (bars, stance icon) may stand around the box.
std::string CheckFrame(const Drawn& expected) {
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    const std::vector<sim::Print> prints = sim::Prints();
    std::vector<std::string> names;
    size_t boxAt = sprites.size(), boxes = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
        names.push_back(TextureName(sprites[i].texture));
        if (sprites[i].texture == sim::Address(gBoxTexture)) boxAt = i, ++boxes;
    }
    std::string all;
    for (const std::string& n : names) all += " [" + n + "]";
    if (!expected.box.empty()) {
        if (boxes != 1 || boxAt + expected.box.size() > names.size() ||
            !std::equal(expected.box.begin(), expected.box.end(), names.begin() + static_cast<long>(boxAt)))
            return "not one box with its plates and icon:" + all;
    } else if (boxes != 0) {
        return "a box is drawn:" + all;
    }
    if (expected.hostSprite != nullptr && (sprites.size() != 1 || names[0] != expected.hostSprite))
        return std::string("the host's weapon sprite [") + expected.hostSprite + "] is not the one sprite:" + all;
    if (expected.box.empty() && expected.hostSprite == nullptr && !sprites.empty()) return "a sprite is drawn:" + all;
    if (expected.printed != nullptr) {
        if (prints.empty() || prints[0].text != expected.printed)
            return std::string("the name printed is not ") + expected.printed;
    } else if (!prints.empty()) {
        return "a text is printed: " + prints[0].text;
    }
    return std::string();
}

const char kSettings[] =
    "[Names]\r\nshotgun=Pump Shotgun\r\n[Icons]\r\nshotgun=wpnshotgun\r\n[VrelKeys]\r\nmolotov=MLTOV\r\n";

// Frames are timed in runs of this many: a frame costs about a microsecond, and the clock
// under Wine steps by 0.1 µs.
constexpr int kFramesPerSample = 32;
// Each case is measured this many times, and the lowest median kept: on a shared machine
// the noise only ever adds time.
constexpr int kRounds = 3;

// Median cost of one frame in microseconds, or a negative value when the case's recorded
// frame does not hold what it should (the reason is printed).
double MedianFrameMicroseconds(const char* dll, const Case& c, const Drawn& expected, int frames) {
    sim::ResetHost();
    c.setUp();
    if (sim::LoadPluginCopy(dll, kSettings, std::string(dll) + ".asi").module == nullptr) {
        std::printf("%s: %s could not be loaded\n", c.name, dll);
        return -1;
    }
    sim::RunFrame();  // the first frame reads the per-weapon sections and fills the caches
    sim::ClearCalls();
    sim::RunFrame();
    const std::string fault = CheckFrame(expected);
    if (!fault.empty()) {
        std::printf("%s, %s: %s\n", c.name, dll, fault.c_str());
        return -1;
    }
    sim::SetRecording(false);
    for (int i = 0; i < 300; ++i) sim::RunFrame();  // caches filled, pages touched
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    const int samples = std::max(1, frames / kFramesPerSample);
    std::vector<double> costs(samples);
    for (int i = 0; i < samples; ++i) {
        QueryPerformanceCounter(&start);
        for (int k = 0; k < kFramesPerSample; ++k) sim::RunFrame();
        QueryPerformanceCounter(&end);
        costs[i] = 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                   static_cast<double>(frequency.QuadPart) / kFramesPerSample;
    }
    sim::SetRecording(true);
    std::nth_element(costs.begin(), costs.begin() + samples / 2, costs.end());
    return costs[samples / 2];
}

double LowestMedian(const char* dll, const Case& c, const Drawn& expected, int frames) {
    double best = -1;
    for (int round = 0; round < kRounds; ++round) {
        const double median = MedianFrameMicroseconds(dll, c, expected, frames);
        if (median < 0) return median;
        if (best < 0 || median < best) best = median;
    }
    return best;
}

// The shipped settings file with Plugin.Log set to `log`.
std::string ShippedWithLog(char log) {
    std::string text = sim::ReadWholeFile(HUD_DIST_INI);
    const size_t at = text.find("\nLog=1");
    if (at != std::string::npos) text[at + 5] = log;
    return text;
}

// The median time of a load and its process attach, in milliseconds, over loads with the
// log on and off taken in turns.
constexpr int kAttaches = 21;
bool PrintAttachCost(const char* dll) {
    std::vector<double> on, off;
    for (int i = 0; i < kAttaches; ++i) {
        for (char log : {'1', '0'}) {
            sim::ResetHost();
            const std::string ini = ShippedWithLog(log);
            const sim::LoadedPlugin plugin = sim::LoadPluginCopy(dll, ini.c_str(), std::string(dll) + ".asi");
            if (plugin.module == nullptr) {
                std::printf("%s could not be loaded\n", dll);
                return false;
            }
            if (log == '0') sim::ExpectNoLog(plugin);
            (log == '1' ? on : off).push_back(plugin.attachMicroseconds / 1000.0);
        }
    }
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    std::printf("%-22s %12.1f %12.1f %12.2f   (fastest %.1f / %.1f)\n", dll, on[kAttaches / 2], off[kAttaches / 2],
                on[kAttaches / 2] / off[kAttaches / 2], on[0], off[0]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    std::printf("cost per frame in microseconds: median over runs of %d frames (%d frames a case), lowest of %d rounds\n",
                kFramesPerSample, frames, kRounds);
    std::printf("%-40s %10s %10s %10s %8s\n", "case", "plug-in", "floor", "above", "ratio");
    constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);
    double plugin[kCaseCount] = {};
    for (int i = 0; i < kCaseCount; ++i) {
        const Case& c = kCases[i];
        plugin[i] = LowestMedian("hud.dll", c, c.plugin, frames);
        const double floor = LowestMedian("hud_floor.dll", c, c.floor, frames);
        if (plugin[i] < 0 || floor < 0) return 1;
        std::printf("%-40s %10.2f %10.2f %10.2f %8.2f\n", c.name, plugin[i], floor, plugin[i] - floor,
                    floor > 0 ? plugin[i] / floor : 0.0);
    }
    // The target: an armed frame costs at most 1.2 times an unarmed one.
    std::printf("plug-in, armed / unarmed: %.2f (host's sprite call), %.2f (fallback)\n", plugin[0] / plugin[3],
                plugin[1] / plugin[3]);
    std::printf("plug-in, armed / armed with its internal name unreadable: %.2f\n", plugin[0] / plugin[2]);
    std::printf("\nattach with the shipped settings file, milliseconds: median of %d loads each, log on and off in turns\n",
                kAttaches);
    std::printf("%-22s %12s %12s %12s\n", "DLL", "log on", "log off", "on / off");
    if (!PrintAttachCost("hud.dll")) return 1;
    for (int i = 2; i < argc; ++i)
        if (!PrintAttachCost(argv[i])) return 1;
    return 0;
}
