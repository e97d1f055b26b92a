#include "tools/check/exe_check.h"

#include "core/host_interface.h"
#include "core/hud_log.h"
#include "tools/common/number_text.h"

namespace {

// Reads one value at a virtual address through the section table.
void ReadBuildValue(ByteSource& file, const PeHeaders& headers, BuildValueCheck& v) {
    const PeValue read = ReadPeValue(file, headers, v.address, v.width);
    v.found = read.found;
    v.value = read.value;
    v.where = read.where;
}

// The game's own values at the patch sites, in the plug-in's order.
std::vector<PatchSiteCheck> PatchSites() {
    auto slot = [](int step, const char* what, uintptr_t address, uintptr_t routine) {
        PatchSiteCheck s;
        s.step = step;
        s.what = what;
        s.address = static_cast<uint32_t>(address);
        s.values = {{static_cast<uint32_t>(address), 4, static_cast<uint32_t>(routine), "the slot", false, 0, ""}};
        return s;
    };
    auto instruction = [](int step, const char* what, uintptr_t address, uint8_t opcode, uint32_t operand) {
        PatchSiteCheck s;
        s.step = step;
        s.what = what;
        s.address = static_cast<uint32_t>(address);
        s.values = {{static_cast<uint32_t>(address), 1, opcode, "the opcode", false, 0, ""},
                    {static_cast<uint32_t>(address + 1), 4, operand, "the operand", false, 0, ""}};
        return s;
    };
    return {
        slot(1, "frame slot", kHudSlotHudDraw, kHostHudDrawAddress),
        slot(2, "hand icon slot", kHudSlotHandDraw, kHostHandDrawAddress),
        slot(3, "weapon HUD slot", kHudSlotWeaponHudDraw, kHostWeaponHudDrawAddress),
        slot(4, "swapper slot", kHudSlotSwapperDraw, kHostSwapperDrawAddress),
        // E8 rel32: call HostDrawSprite, the game's weapon sprite.
        instruction(5, "weapon sprite call", kWeaponSpriteCallSite, kOpcodeCallRel32, kExpectedSpriteCallDisplacement),
        // E8 rel32: call HostEndSprites.
        instruction(6, "end-of-sprites call", kWeaponEndSpritesCallSite, kOpcodeCallRel32,
                    kExpectedEndSpritesCallDisplacement),
        // 68 imm32: push offset of the game's slot colour table.
        instruction(7, "first slot colour push", kSlotColourPushSite1, kOpcodePushImm32,
                    static_cast<uint32_t>(kHostSlotColourTable)),
        instruction(8, "second slot colour push", kSlotColourPushSite2, kOpcodePushImm32,
                    static_cast<uint32_t>(kHostSlotColourTable)),
    };
}

}  // namespace

bool PatchSiteCheck::matches() const {
    if (values.empty()) return false;
    for (const BuildValueCheck& v : values)
        if (!v.matches()) return false;
    return true;
}

bool ExecutableCheck::supported() const {
    if (!valid || values.empty()) return false;
    for (const BuildValueCheck& v : values)
        if (!v.matches()) return false;
    return true;
}

bool ExecutableCheck::sitesHold() const {
    if (!valid || sites.empty()) return false;
    for (const PatchSiteCheck& s : sites)
        if (!s.matches()) return false;
    return true;
}

ExecutableCheck CheckExecutable(ByteSource& file) {
    ExecutableCheck check;
    check.readable = true;
    for (const HostBuildSignatureValue& expected : kHostBuildSignature)
        check.values.push_back({static_cast<uint32_t>(expected.address), expected.width, expected.value,
                                expected.what, false, 0, ""});
    const PeHeaders headers = ReadPeHeaders(file);
    check.imageBase = headers.imageBase;
    check.dll = headers.dll;
    if (!headers.valid) {
        check.error = headers.error;
        return check;
    }
    check.valid = true;
    for (BuildValueCheck& v : check.values) ReadBuildValue(file, headers, v);
    check.sites = PatchSites();
    for (PatchSiteCheck& s : check.sites)
        for (BuildValueCheck& v : s.values) ReadBuildValue(file, headers, v);
    check.version = ReadVersionResource(file, headers);
    return check;
}

ExecutableCheck CheckExecutableBytes(const std::vector<uint8_t>& bytes) {
    MemorySource file(bytes.data(), bytes.size());
    return CheckExecutable(file);
}

uint32_t StepsLeftOutBySite(int step) {
    switch (step) {
        case 1:  // the build check's own slot: nothing is patched at all
            return 0x1FEu;
        case 5:
        case 7:
        case 8:  // the weapon routine's test compares these three together
            return (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8);
        default:  // 2, 3, 4 and 6 are compared each on its own
            return 1u << step;
    }
}

uint32_t StepsLeftOut(const ExecutableCheck& check) {
    uint32_t steps = 0;
    for (const PatchSiteCheck& s : check.sites)
        if (!s.matches()) steps |= StepsLeftOutBySite(s.step);
    return steps;
}

std::string StepList(uint32_t steps) {
    std::vector<int> list;
    for (int step = 1; step <= 8; ++step)
        if ((steps & (1u << step)) != 0) list.push_back(step);
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += i + 1 == list.size() ? " and " : ", ";
        out += std::to_string(list[i]);
    }
    return out;
}

Verdict ExecutableVerdict(const std::string& path, const ExecutableCheck& check) {
    Verdict verdict;
    // A file that was read but is no executable of the game is another build; only one
    // that cannot be opened cannot be checked.
    if (!check.readable) {
        verdict.cannot = path + ": " + check.error;
    } else if (!check.valid) {
        verdict.problems = 1;
        verdict.first = path + " is not the game's executable: " + check.error;
    } else if (!check.supported()) {
        verdict.problems = 1;
        verdict.first = path + " is not the game build the plug-in supports, so the plug-in does nothing in it; " +
                        std::string(HUD_REFUSED_BUILD_NEXT_STEP);
    } else if (!check.sitesHold()) {
        const std::string steps = StepList(StepsLeftOut(check));
        verdict.problems = 1;
        verdict.first = path + " is the supported build, but another mod changed it on disk: the plug-in leaves out " +
                        (steps.find(' ') == std::string::npos ? "patch " : "patches ") + steps +
                        "; reinstall the game's executable or take that mod out to have them all";
    } else {
        verdict.allWell = path + " is the supported game build, unchanged";
    }
    return verdict;
}

std::string FormatExecutableReport(const std::string& path, const ExecutableCheck& check) {
    std::string out = "Game executable: " + path + "\n";
    if (!check.valid) return out + "error: " + check.error + "\n";
    out += "  image base " + Hex(check.imageBase) + "\n";
    for (const BuildValueCheck& v : check.values) {
        out += "  " + Hex(v.address) + " (" + std::to_string(v.width * 8) + " bits, " + v.what + "): expected " +
               Hex(v.expected) + ", ";
        out += v.found ? "found " + Hex(v.value) : std::string("not readable");
        out += " [" + v.where + "]" + (v.matches() ? " ok" : " DIFFERS") + "\n";
    }
    if (!check.supported()) {
        out += "Not the supported game build; differs:";
        for (const BuildValueCheck& v : check.values)
            if (!v.matches()) out += " " + Hex(v.address);
        out += ".\nThe plug-in will stay loaded and do nothing in this game.\nNext step: " HUD_REFUSED_BUILD_NEXT_STEP ".\n";
        return out;
    }
    out += "This is the game build the plug-in supports.\n";
    if (check.sitesHold()) return out + "The eight places the plug-in patches hold the game's own values.\n";
    for (const PatchSiteCheck& s : check.sites) {
        if (s.matches()) continue;
        out += "  patch " + std::to_string(s.step) + " (" + s.what + ") at " + Hex(s.address) + ":";
        for (const BuildValueCheck& v : s.values) {
            if (v.matches()) continue;
            out += " " + std::string(v.what) + " " + (v.found ? Hex(v.value) : "not readable") + ", expected " +
                   Hex(v.expected) + ";";
        }
        out.back() = '\n';
    }
    const std::string steps = StepList(StepsLeftOut(check));
    out += "The file is changed at these places (another mod patched it on disk): the plug-in leaves out " +
           std::string(steps.find(' ') == std::string::npos ? "patch " : "patches ") + steps + ".\n";
    return out;
}
