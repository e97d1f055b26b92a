/*
 * Compares an executable's bytes with the values the plug-in expects, and words the result as a
 * verdict and as a detailed report. CheckExecutable fills an ExecutableCheck in stages: the
 * expected values, the headers, then the values found, the patch sites and the version resource.
 * supported() and sitesHold() judge that data, and StepsLeftOut turns differing sites into a set
 * of patch steps. ExecutableVerdict and FormatExecutableReport read from the same check, so both
 * follow the same order of tests.
 */
#include "tools/check/exe_check.h"

#include <cstring>

#include "core/host_interface.h"
#include "core/hud_log.h"
#include "tools/common/number_text.h"

namespace {

// The text Wine writes into the DOS stub of each DLL of its own, at the stub's start.
constexpr char kWineBuiltinMarker[] = "Wine builtin DLL";
// The DOS header takes 0x40 bytes, and the stub follows it.
constexpr uint64_t kWineBuiltinMarkerOffset = 0x40;

// Reads one value at a virtual address through the section table.
void ReadBuildValue(ByteSource& file, const PeHeaders& headers, BuildValueCheck& v) {
    // Address and width must be set beforehand; the expected value is left alone, so matches() can
    // compare afterwards.
    const PeValue read = ReadPeValue(file, headers, v.address, v.width);
    v.found = read.found;
    v.value = read.value;
    v.where = read.where;
}

// The game's own values at the patch sites, in the plug-in's order: a slot's word, or an
// instruction's opcode and operand.
std::vector<PatchSiteCheck> PatchSites() {
    std::vector<PatchSiteCheck> sites;
    for (const HostPatchRow& row : kHostPatches) {
        PatchSiteCheck s;
        s.step = row.step;
        s.what = row.name;
        s.address = static_cast<uint32_t>(row.address);
        if (row.kind == PatchKind::Slot) {
            // The trailing false, 0 and "" mean not read yet; CheckExecutable fills them in later.
            s.values = {{s.address, 4, row.expected, "the slot", false, 0, ""}};
        } else {
            // An instruction gives two values, one byte of opcode and four of operand, and a
            // difference in either makes the site differ.
            s.values = {{s.address, 1, PatchOpcode(row.kind), "the opcode", false, 0, ""},
                        {static_cast<uint32_t>(PatchWordAddress(row)), 4, row.expected, "the operand", false, 0, ""}};
        }
        sites.push_back(s);
    }
    return sites;
}

}  // namespace

bool PatchSiteCheck::matches() const {
    // A site without values was never filled in, so it must not pass as matching.
    if (values.empty()) return false;
    for (const BuildValueCheck& v : values)
        if (!v.matches()) return false;
    return true;
}

// Judges the build by its signature values alone. An executable whose patch sites were changed on
// disk still counts as supported; sitesHold() tells that case apart.
bool ExecutableCheck::supported() const {
    if (!valid || values.empty()) return false;
    for (const BuildValueCheck& v : values)
        if (!v.matches()) return false;
    return true;
}

bool ExecutableCheck::sitesHold() const {
    // The sites are filled only for a valid file, so an empty list means they were not looked at,
    // not that they hold.
    if (!valid || sites.empty()) return false;
    for (const PatchSiteCheck& s : sites)
        if (!s.matches()) return false;
    return true;
}

ExecutableCheck CheckExecutable(ByteSource& file) {
    ExecutableCheck check;
    check.readable = true;
    // Listed before the headers are read, so a file that fails there still carries the expected
    // values, marked as not found.
    for (const HostBuildSignatureValue& expected : kHostBuildSignature)
        check.values.push_back({static_cast<uint32_t>(expected.address), expected.width, expected.value,
                                expected.what, false, 0, ""});
    const PeHeaders headers = ReadPeHeaders(file);
    check.imageBase = headers.imageBase;
    check.dll = headers.dll;
    // Sized without the terminator: the marker is 16 characters, so 16 bytes are read and
    // compared. This comes before the test for valid headers, so it is known for files that fail
    // that test too.
    char stub[sizeof(kWineBuiltinMarker) - 1] = {};
    check.wineBuiltin = file.Read(kWineBuiltinMarkerOffset, stub, sizeof(stub)) &&
                        std::memcmp(stub, kWineBuiltinMarker, sizeof(stub)) == 0;
    if (!headers.valid) {
        check.error = headers.error;
        return check;
    }
    check.valid = true;
    for (BuildValueCheck& v : check.values) ReadBuildValue(file, headers, v);
    // The sites are read through the section table, so they have to wait until the headers are
    // known to be valid.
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

// The set can hold more than the step asked for, as one differing site may rule out others. A step
// not in the table gives the empty set.
uint32_t StepsLeftOutBySite(int step) {
    for (const HostPatchRow& row : kHostPatches)
        if (row.step == step) return PatchesLeftOutByDifference(row);
    return 0;
}

uint32_t StepsLeftOut(const ExecutableCheck& check) {
    uint32_t steps = 0;
    // Combining with OR counts a step once even when several sites rule it out.
    for (const PatchSiteCheck& s : check.sites)
        if (!s.matches()) steps |= StepsLeftOutBySite(s.step);
    return steps;
}

std::string StepList(uint32_t steps) {
    std::vector<int> list;
    // The order is that of the patch table. The steps are gathered first because the word before
    // the last one depends on how many there are: "3", "3 and 5", "3, 5 and 6".
    for (const HostPatchRow& row : kHostPatches)
        if ((steps & PatchStepBit(row.step)) != 0) list.push_back(row.step);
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
        // The tests run from the least known to the most: each branch relies on the ones before it
        // having been ruled out.
        verdict.cannot = path + ": " + check.error;
    } else if (!check.valid) {
        verdict.problems = 1;
        verdict.first = path + " is not the game's executable: " + check.error;
    } else if (!check.supported()) {
        verdict.problems = 1;
        verdict.first = path + " is not the game build the plug-in supports, so the plug-in does nothing in it; " +
                        std::string(kAnotherExecutable);
    } else if (!check.sitesHold()) {
        const std::string steps = StepList(StepsLeftOut(check));
        verdict.problems = 1;
        // A space in the list means more than one step, as in "3 and 5", and so picks the plural.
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
        // The width is held in bytes and shown in bits: 4 becomes 32 and 1 becomes 8.
        out += "  " + Hex(v.address) + " (" + std::to_string(v.width * 8) + " bits, " + v.what + "): expected " +
               Hex(v.expected) + ", ";
        out += v.found ? "found " + Hex(v.value) : std::string("not readable");
        out += " [" + v.where + "]" + (v.matches() ? " ok" : " DIFFERS") + "\n";
    }
    // For another build the report ends here, without the patch sites, whose expected values
    // belong to the supported build.
    if (!check.supported()) {
        out += "Not the supported game build; differs:";
        for (const BuildValueCheck& v : check.values)
            if (!v.matches()) out += " " + Hex(v.address);
        out += ".\nThe plug-in will stay loaded and do nothing in this game.\nNext step: " + std::string(kAnotherExecutable) +
               ".\n";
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
        // Turns the semicolon after the last differing value into the line end.
        out.back() = '\n';
    }
    const std::string steps = StepList(StepsLeftOut(check));
    out += "The file is changed at these places (another mod patched it on disk): the plug-in leaves out " +
           std::string(steps.find(' ') == std::string::npos ? "patch " : "patches ") + steps + ".\n";
    return out;
}
