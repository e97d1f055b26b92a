// The cost of reading the settings file, beside the per-frame bench: for the shipped file
// and for it with 100, 400 and 1,000 entries each in [Names] and [Icons], the plug-in's
// profile calls at attach, the attach's time, and after a save (the look every 250 ms,
// then the reading and the findings spread over frames at 60 frames a second, the log
// on) the time until the new value is drawn and until the findings reached the file's
// end, the frames that read and the slowest frame until then (the whole frame, the
// drawing with its texture lookups after the reload included); each beside one profile
// call and one whole-file read of the same file, the least any reading costs. A save
// not drawn, or not checked to the file's end, within 5 s counts as 5,000 ms.
//
//   hud_reading_bench.exe [other.dll]
//
// With a DLL of the program's folder named (a build of another version copied there), the
// same for it, after the plug-in's own rows.
#include <windows.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"

namespace {

constexpr int kRounds = 5;        // attaches and saves per file, their medians printed
constexpr double kReadingFrame = 50.0;  // µs: a frame above this read (an idle frame costs ~1 µs)

double Now() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1e6 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string LastName(int version) { return "last_weapon_" + std::to_string(version); }

// The shipped file with BoxWidth set, `entries` entries in each per-weapon section, and
// at the end of [Names] one whose name is too long, a finding new to the log in each
// version (`version`), so that the log tells when the findings reached the file's end.
std::string FileWith(int entries, int boxWidthHundredths, int version) {
    std::string text = sim::ReadWholeFile(HUD_DIST_INI);
    const size_t at = text.find("\nBoxWidth=");
    const size_t end = text.find_first_of("\r\n", at + 1);
    text.replace(at, end - at, "\nBoxWidth=0." + std::to_string(boxWidthHundredths));
    // The notice, drawn for 4 s after each save, would count as frames that read.
    const size_t notices = text.find("\nNotices=1");
    if (notices != std::string::npos) text[notices + 9] = '0';
    text += "\r\n[Names]\r\n";
    for (int i = 0; i < entries; ++i) text += "weapon_" + std::to_string(i) + "=Weapon number " + std::to_string(i) + "\r\n";
    text += LastName(version) + "=A name longer than the plate's forty characters\r\n";
    text += "[Icons]\r\n";
    for (int i = 0; i < entries; ++i) text += "weapon_" + std::to_string(i) + "=icon_" + std::to_string(i) + "\r\n";
    return text;
}

// One profile call of a key of the file, as the plug-in makes one per key: median of 21.
double ProfileCallMicroseconds(const std::string& path) {
    std::vector<double> times;
    wchar_t value[256];
    for (int i = 0; i < 21; ++i) {
        const double start = Now();
        GetPrivateProfileStringW(L"Weapon", L"BoxWidth", L"", value, 256, sim::Wide(path).c_str());
        times.push_back(Now() - start);
    }
    return Median(times);
}

// One open and read of the whole file, as the least a reading of it can cost: median of 21.
double WholeFileReadMicroseconds(const std::string& path) {
    std::vector<double> times;
    std::vector<char> bytes(1 << 22);
    for (int i = 0; i < 21; ++i) {
        const double start = Now();
        const HANDLE file = CreateFileW(sim::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD read = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        times.push_back(Now() - start);
    }
    return Median(times);
}

void* gBox = nullptr;

void Scene() {
    sim::ResetHost();
    for (const char* name : {"wpnbox", "wpnname", "wpnammo", "fists", "mansneak", "manrun", "manpickup"}) {
        void* texture = sim::AddTexture(0, name);
        if (std::string(name) == "wpnbox") gBox = texture;
    }
    sim::NewPlayer();  // unarmed: the frame's fallback draws the box
    sim::CurrentSlot() = 2;
    sim::SetTypeName(16, L"Fists");
}

// The box's width in the last frame, or -1 when none was drawn.
float BoxWidthDrawn() {
    for (const sim::Sprite& s : sim::Sprites())
        if (s.texture == sim::Address(gBox)) return s.w;
    return -1.0f;
}

struct SaveCost {
    double drawn;      // ms from the save until the new width is drawn
    double settled;    // ms from the save until the findings reached the file's end
    int frames;        // frames until then that read (above kReadingFrame)
    double worst;      // ms, the slowest frame until then
};

// One save of the loaded copy's file, then frames at 60 a second until the findings have
// logged the new version's last entry (5 s at most).
SaveCost MeasureSave(const sim::LoadedPlugin& plugin, const std::string& text, int version) {
    sim::ClearCalls();
    sim::RunFrame();
    const float before = BoxWidthDrawn();
    sim::WriteFile(plugin.folder + "\\hud.ini", text);
    const double saved = Now();
    SaveCost cost = {-1, -1, 0, 0};
    const std::string logged = "] " + LastName(version) + ": ";
    while (cost.settled < 0 && Now() - saved < 5000000.0) {
        Sleep(16);
        sim::ClearCalls();
        const double start = Now();
        sim::RunFrame();
        const double end = Now();
        if (cost.drawn < 0 && BoxWidthDrawn() != before) cost.drawn = (end - saved) / 1000.0;
        cost.worst = std::max(cost.worst, (end - start) / 1000.0);
        if (end - start > kReadingFrame) ++cost.frames;
        if (plugin.Log().find(logged) != std::string::npos) cost.settled = (end - saved) / 1000.0;
    }
    return cost;
}

// The rows of one DLL; false when it could not be loaded or a save was not read.
bool MeasureDll(const char* dll) {
    struct FileCase {
        const char* name;
        int entries;
    };
    const FileCase files[] = {{"shipped", 0}, {"100 + 100", 100}, {"400 + 400", 400}, {"1000 + 1000", 1000}};
    std::printf("%-12s %6s %6s %10s %9s %9s %9s %7s %9s %9s\n", "file", "KB", "calls", "attach ms", "1 call ms",
                "1 read ms", "drawn ms", "frames", "worst ms", "done ms");
    double shippedAttach = 0;
    for (const FileCase& f : files) {
        const std::string text = FileWith(f.entries, 24, 0);
        // The profile calls of one attach, counted in a copy of the plug-in whose imports are
        // counted (the program's own hud.dll only: -1 for another).
        int profileCalls = -1;
        if (std::string(dll) == "hud.dll") {
            Scene();
            const sim::LoadedPlugin counted = sim::LoadPluginCountingImports(text.c_str(), false);
            if (counted.module == nullptr) {
                std::printf("%s: the plug-in could not be loaded\n", f.name);
                return false;
            }
            std::map<std::string, uint32_t> calls = sim::ImportCalls();
            profileCalls = static_cast<int>(calls["GetPrivateProfileStringW"] + calls["GetPrivateProfileSectionNamesW"]);
        }
        std::vector<double> attach, drawn, settled, frames, worst;
        double wholeRead = 0, profileCall = 0;
        for (int round = 0; round < kRounds; ++round) {
            Scene();
            const sim::LoadedPlugin plugin = sim::LoadPluginCopy(dll, text.c_str(), "hud.asi");
            if (plugin.module == nullptr) {
                std::printf("%s: the plug-in could not be loaded\n", f.name);
                return false;
            }
            attach.push_back(plugin.attachMicroseconds / 1000.0);
            const std::string ini = plugin.folder + "\\hud.ini";
            if (round == 0) {
                wholeRead = WholeFileReadMicroseconds(ini) / 1000.0;
                profileCall = ProfileCallMicroseconds(ini) / 1000.0;
            }
            for (int i = 0; i < 20; ++i) sim::RunFrame();
            SaveCost cost = MeasureSave(plugin, FileWith(f.entries, 30 + round, round + 1), round + 1);
            // Not drawn, or not checked to the end, within 5 s: counted as 5 s.
            if (cost.drawn < 0) cost.drawn = 5000.0;
            if (cost.settled < 0) cost.settled = 5000.0;
            drawn.push_back(cost.drawn);
            settled.push_back(cost.settled);
            frames.push_back(cost.frames);
            worst.push_back(cost.worst);
        }
        const double attachMs = Median(attach);
        if (f.entries == 0) shippedAttach = attachMs;
        const std::string callText = profileCalls < 0 ? std::string("-") : std::to_string(profileCalls);
        std::printf("%-12s %6.1f %6s %10.2f %9.3f %9.3f %9.1f %7.0f %9.2f %9.1f\n", f.name, text.size() / 1024.0,
                    callText.c_str(), attachMs, profileCall, wholeRead, Median(drawn), Median(frames), Median(worst),
                    Median(settled));
        if (f.entries != 0) std::printf("%-12s attach / shipped file's: %.2f\n", "", attachMs / shippedAttach);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("reading the settings file: attach and saves, medians of %d rounds each (log on)\n", kRounds);
    for (int i = 0; i < (argc > 1 ? 2 : 1); ++i) {
        const char* dll = i == 0 ? "hud.dll" : argv[1];
        std::printf("%s%s\n", i == 0 ? "" : "\n", dll);
        if (!MeasureDll(dll)) return 1;
    }
    return 0;
}
