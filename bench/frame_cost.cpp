// Per-frame cost of the plug-in in the simulated host, beside its floor: the same frames
// with a stand-in that only calls the host routines it replaces. The host's routines
// record nothing while measuring, so what is timed is the plug-in and the calls it makes.
//
//   hud_bench.exe [frames]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"

namespace {

struct Case {
    const char* name;
    void (*setUp)();
};

void Textures() {
    for (const char* name : {"wpnbox", "wpnname", "wpnammo", "fists", "mansneak", "manrun", "manuse", "manpickup",
                             "mandrop"})
        sim::AddTexture(0, name);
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

void Unarmed() {
    Textures();
    sim::NewPlayer();
    sim::CurrentSlot() = 2;
    sim::SetTypeName(16, L"Fists");
}

void NoPlayer() { Textures(); }

const Case kCases[] = {
    {"armed, host reaches its sprite call", ArmedHostReachesSprite},
    {"armed, through the fallback", ArmedThroughFallback},
    {"unarmed", Unarmed},
    {"no player", NoPlayer},
};

const char kSettings[] =
    "[Names]\r\nshotgun=Pump Shotgun\r\n[Icons]\r\nshotgun=wpnshotgun\r\n[VrelKeys]\r\nmolotov=MLTOV\r\n";

// Median cost of one frame in microseconds.
double MedianFrameMicroseconds(const char* dll, const Case& c, int frames) {
    sim::ResetHost();
    c.setUp();
    sim::LoadPluginCopy(dll, kSettings, std::string(dll) + ".asi");
    sim::SetRecording(false);
    for (int i = 0; i < 300; ++i) sim::RunFrame();  // caches filled, pages touched
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> costs(frames);
    for (int i = 0; i < frames; ++i) {
        QueryPerformanceCounter(&start);
        sim::RunFrame();
        QueryPerformanceCounter(&end);
        costs[i] = 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    }
    sim::SetRecording(true);
    std::nth_element(costs.begin(), costs.begin() + frames / 2, costs.end());
    return costs[frames / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    std::printf("median cost per frame over %d frames, in microseconds\n", frames);
    std::printf("%-40s %10s %10s %10s %8s\n", "case", "plug-in", "floor", "above", "ratio");
    for (const Case& c : kCases) {
        const double plugin = MedianFrameMicroseconds("hud.dll", c, frames);
        const double floor = MedianFrameMicroseconds("hud_floor.dll", c, frames);
        std::printf("%-40s %10.2f %10.2f %10.2f %8.2f\n", c.name, plugin, floor, plugin - floor,
                    floor > 0 ? plugin / floor : 0.0);
    }
    return 0;
}
