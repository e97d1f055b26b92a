// The game executable check on small PE files made here: the supported values, each of
// the three changed, values outside the file's data, files cut or malformed anywhere, and
// the places the plug-in patches, each changed on disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "tools/check/exe_check.h"
#include "tools/tests/pe_fixture.h"

namespace {

// Where the three build values lie in the file made by MakeExecutable.
constexpr uint32_t kSlotOffset = 0x600 + 0x8F0;        // 0x6648F0 in .data
constexpr uint32_t kReturnSlotOffset = 0x600 + 0x8FC;  // 0x6648FC in .data
constexpr uint32_t kRetOffset = 0x400 + 0x150;         // 0x4E1150 in .text
constexpr uint32_t kFileSize = 0x1600;

void Put16(std::vector<uint8_t>& f, uint32_t at, uint32_t v) {
    f[at] = v & 0xFF;
    f[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& f, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = (v >> (8 * i)) & 0xFF;
}

// A 32-bit PE image based at 0x400000 with two sections: .text at 0x4E1000 (0x200 bytes
// of file data at 0x400) and .data at 0x664000 (0x1000 bytes at 0x600, 0x2000 in memory).
std::vector<uint8_t> MakeExecutable(uint32_t slot = 0x556BF0, uint32_t returnSlot = 0x4E1150, uint8_t ret = 0xC3) {
    std::vector<uint8_t> f(kFileSize, 0);
    f[0] = 'M';
    f[1] = 'Z';
    Put32(f, 0x3C, 0x80);
    std::memcpy(&f[0x80], "PE\0\0", 4);
    Put16(f, 0x84, 0x14C);  // i386
    Put16(f, 0x86, 2);      // sections
    Put16(f, 0x94, 0xE0);   // optional header size
    Put16(f, 0x96, 0x102);  // executable, 32-bit
    Put16(f, 0x98, 0x10B);  // PE32
    Put32(f, 0x98 + 28, 0x400000);
    Put32(f, 0x98 + 32, 0x1000);
    Put32(f, 0x98 + 36, 0x200);
    const uint32_t table = 0x98 + 0xE0;
    const struct {
        const char* name;
        uint32_t virtualSize, rva, rawSize, rawOffset;
    } sections[2] = {{".text", 0x1000, 0xE1000, 0x200, 0x400}, {".data", 0x2000, 0x264000, 0x1000, 0x600}};
    for (int i = 0; i < 2; ++i) {
        const uint32_t at = table + 40 * i;
        std::memcpy(&f[at], sections[i].name, std::strlen(sections[i].name));
        Put32(f, at + 8, sections[i].virtualSize);
        Put32(f, at + 12, sections[i].rva);
        Put32(f, at + 16, sections[i].rawSize);
        Put32(f, at + 20, sections[i].rawOffset);
    }
    Put32(f, kSlotOffset, slot);
    Put32(f, kReturnSlotOffset, returnSlot);
    f[kRetOffset] = ret;
    return f;
}

std::string Matches(const ExecutableCheck& check) {
    std::string s;
    for (const BuildValueCheck& v : check.values) s += v.matches() ? '+' : '-';
    return s;
}

TEST(ExecutableCheckTest, TheSupportedValuesPassAndEachChangedValueIsNamed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* matches;
        const char* differs;  // in the report
    };
    const Case cases[] = {
        {"supported", MakeExecutable(), "+++", nullptr},
        {"HUD draw slot", MakeExecutable(0x556BF1), "-++", "differs: 0x6648F0."},
        {"return-only slot", MakeExecutable(0x556BF0, 0x4E1160), "+-+", "differs: 0x6648FC."},
        {"return byte", MakeExecutable(0x556BF0, 0x4E1150, 0x90), "++-", "differs: 0x4E1150."},
    };
    for (const Case& c : cases) {
        const ExecutableCheck check = CheckExecutableBytes(c.file);
        ASSERT_TRUE(check.valid) << c.what << ": " << check.error;
        EXPECT_EQ(check.imageBase, 0x400000u);
        EXPECT_EQ(Matches(check), c.matches) << c.what;
        EXPECT_EQ(check.supported(), c.differs == nullptr) << c.what;
        const std::string report = FormatExecutableReport("game.exe", check);
        if (c.differs != nullptr) {
            EXPECT_NE(report.find(c.differs), std::string::npos) << c.what << "\n" << report;
            EXPECT_NE(report.find("do nothing"), std::string::npos) << report;
        } else {
            EXPECT_NE(report.find("the game build the plug-in supports"), std::string::npos) << report;
        }
    }
    EXPECT_EQ(CheckExecutableBytes(MakeExecutable()).values[2].where, "section .text, file offset 0x550");
}

TEST(ExecutableCheckTest, ValuesOutsideTheFileDataAreNotTakenForTheBuild) {
    // The .data section with no file data: the slots are zero when the game starts.
    std::vector<uint8_t> noData = MakeExecutable();
    Put32(noData, 0x98 + 0xE0 + 40 + 16, 0);
    ExecutableCheck check = CheckExecutableBytes(noData);
    EXPECT_EQ(Matches(check), "--+");
    EXPECT_EQ(check.values[0].value, 0u);
    // File data that ends in the middle of the slot: its upper half is zero.
    std::vector<uint8_t> halfData = MakeExecutable();
    Put32(halfData, 0x98 + 0xE0 + 40 + 16, 0x8F2);
    check = CheckExecutableBytes(halfData);
    EXPECT_EQ(Matches(check), "--+");
    EXPECT_EQ(check.values[0].value, 0x6BF0u);
    // Another image base moves every address out of the sections.
    std::vector<uint8_t> rebased = MakeExecutable();
    Put32(rebased, 0x98 + 28, 0x10000000);
    check = CheckExecutableBytes(rebased);
    EXPECT_TRUE(check.valid);
    EXPECT_EQ(Matches(check), "---");
    // A section whose file data would lie past the end of the file.
    std::vector<uint8_t> pastEnd = MakeExecutable();
    Put32(pastEnd, 0x98 + 0xE0 + 20, 0xFFFFFF00);
    check = CheckExecutableBytes(pastEnd);
    EXPECT_EQ(Matches(check), "++-");
    EXPECT_FALSE(check.values[2].found);
}

TEST(ExecutableCheckTest, MalformedHeadersAreRejectedWithoutReadingPastTheFile) {
    struct Case {
        const char* what;
        uint32_t offset;
        uint32_t value;
        int width;
    };
    const Case cases[] = {
        {"no MZ", 0, 0x5A4E, 2},
        {"PE header past the end", 0x3C, 0xFFFFFFF0, 4},
        {"PE header at the last bytes", 0x3C, kFileSize - 2, 4},
        {"no PE signature", 0x80, 0x4551, 4},
        {"64-bit optional header", 0x98, 0x20B, 2},
        {"optional header too small", 0x94, 4, 2},
        {"another machine", 0x84, 0x8664, 2},
        {"section table past the end", 0x86, 0xFFFF, 2},
        {"optional header size past the end", 0x94, 0xFFFF, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = MakeExecutable();
        if (c.width == 2) Put16(f, c.offset, c.value);
        else Put32(f, c.offset, c.value);
        const ExecutableCheck check = CheckExecutableBytes(f);
        EXPECT_FALSE(check.valid) << c.what;
        EXPECT_FALSE(check.supported()) << c.what;
        EXPECT_FALSE(check.error.empty()) << c.what;
    }
    // Every prefix of the file: only one that still holds the last value can pass.
    const std::vector<uint8_t> whole = MakeExecutable();
    for (uint32_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        EXPECT_EQ(CheckExecutableBytes(cut).supported(), length >= kReturnSlotOffset + 4) << length;
    }
}

// Each site changed as another mod changes it on disk: which sites differ ('+' holds the
// game's value), and which patches the plug-in then leaves out.
TEST(ExecutableCheckTest, EachPatchSiteChangedOnDiskLeavesOutItsPatches) {
    struct Write {
        uint32_t address;
        std::vector<uint8_t> bytes;
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
        const char* sites;
        const char* leftOut;  // in the report; null: none
    };
    const Case cases[] = {
        {"untouched", {}, "++++++++", nullptr},
        {"hand icon slot", {{0x664970, {0x10, 0x20, 0x30, 0x40}}}, "+-++++++", "leaves out patch 2."},
        {"weapon HUD slot", {{0x664F13, {0x10}}}, "++-+++++", "leaves out patch 3."},
        {"swapper slot", {{0x664864, {0xB1}}}, "+++-++++", "leaves out patch 4."},
        {"hand icon and swapper slots", {{0x664970, {0}}, {0x664864, {0}}}, "+-+-++++", "leaves out patches 2 and 4."},
        {"weapon sprite call made a jump", {{0x55B9E8, {0xE9}}}, "++++-+++", "leaves out patches 5, 6, 7 and 8."},
        {"weapon sprite call elsewhere", {{0x55B9EC, {0x01}}}, "++++-+++", "leaves out patches 5, 6, 7 and 8."},
        {"end-of-sprites call elsewhere", {{0x55B9F1, {0x00}}}, "+++++-++", "leaves out patch 6."},
        {"end-of-sprites call overwritten", {{0x55B9F0, {0x90, 0x90, 0x90, 0x90, 0x90}}}, "+++++-++",
         "leaves out patch 6."},
        {"first push of another table", {{0x55BAD5, {0x00, 0x10}}}, "++++++-+", "leaves out patches 5, 6, 7 and 8."},
        {"second push made a call", {{0x55BB7A, {0xE8}}}, "+++++++-", "leaves out patches 5, 6, 7 and 8."},
    };
    for (const Case& c : cases) {
        pe_fixture::PeImage game = pe_fixture::GameExecutable();
        for (const Write& w : c.writes)
            for (size_t i = 0; i < w.bytes.size(); ++i) game.Put8(w.address + i, w.bytes[i]);
        const ExecutableCheck check = CheckExecutableBytes(game.bytes());
        ASSERT_TRUE(check.supported()) << c.what;
        ASSERT_EQ(check.sites.size(), 8u);
        std::string sites;
        for (const PatchSiteCheck& s : check.sites) sites += s.matches() ? '+' : '-';
        EXPECT_EQ(sites, c.sites) << c.what;
        EXPECT_EQ(check.sitesHold(), c.leftOut == nullptr) << c.what;
        const std::string report = FormatExecutableReport("game.exe", check);
        if (c.leftOut == nullptr) {
            EXPECT_NE(report.find("hold the game's own values"), std::string::npos) << report;
        } else {
            EXPECT_NE(report.find(c.leftOut), std::string::npos) << c.what << "\n" << report;
            EXPECT_NE(report.find("changed at these places"), std::string::npos) << report;
        }
    }
    // The expected values are reported with the ones found.
    pe_fixture::PeImage game = pe_fixture::GameExecutable();
    game.Put32(0x664F10, 0x12345678);
    EXPECT_NE(FormatExecutableReport("game.exe", CheckExecutableBytes(game.bytes()))
                  .find("patch 3 (weapon HUD slot) at 0x664F10: the slot 0x12345678, expected 0x55BC80\n"),
              std::string::npos);
    // A file without the second code section: no site of the weapon routine can be read.
    pe_fixture::PeImage buildOnly(0x400000, {{".text", 0xE1000, 0x1000, 0x200}, {".data", 0x264000, 0x2000, 0x1000}});
    buildOnly.Put32(0x6648F0, 0x556BF0);
    buildOnly.Put32(0x6648FC, 0x4E1150);
    buildOnly.Put8(0x4E1150, 0xC3);
    const ExecutableCheck partial = CheckExecutableBytes(buildOnly.bytes());
    EXPECT_TRUE(partial.supported());
    EXPECT_EQ(StepList(StepsLeftOut(partial)), "2, 3, 4, 5, 6, 7 and 8");
    EXPECT_NE(FormatExecutableReport("game.exe", partial).find("the opcode not readable"), std::string::npos);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    const std::string text = sim::ReadWholeFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The version resources of the built plug-in and tools, read through the PE mapping as
// the folder check reads them: the plug-in is the DLL, the tools are programs.
TEST(ExecutableCheckTest, ReadsTheVersionResourceOfThePluginAndItsTools) {
    const struct {
        const char* file;
        uint32_t type;
    } built[] = {{"hud.dll", 2}, {"hud_check.exe", 1}, {"hud_preview.exe", 1}};
    for (const auto& b : built) {
        const ExecutableCheck check = CheckExecutableFile(sim::ProgramFolder() + "\\" + b.file);
        ASSERT_TRUE(check.valid) << b.file << ": " << check.error;
        ASSERT_TRUE(check.version.found) << b.file;
        EXPECT_EQ(check.version.productName, "HUD plug-in") << b.file;
        EXPECT_EQ(check.version.productVersion, HUD_VERSION) << b.file;
        EXPECT_EQ(check.version.VersionText(), HUD_VERSION) << b.file;
        EXPECT_EQ(check.version.fileType, b.type) << b.file;
    }
    EXPECT_FALSE(CheckExecutableBytes(pe_fixture::GameExecutable().bytes()).version.found);

    // The plug-in cut anywhere from the start of its resource section: the version is
    // either not found or found whole, never in part.
    const std::vector<uint8_t> whole = ReadBytes(sim::ProgramFolder() + "\\hud.dll");
    const uint8_t key[] = {'V', 0, 'S', 0, '_', 0, 'V', 0, 'E', 0, 'R', 0, 'S', 0, 'I', 0, 'O', 0, 'N', 0};
    const auto keyAt = std::search(whole.begin(), whole.end(), std::begin(key), std::end(key));
    ASSERT_NE(keyAt, whole.end());
    const size_t start = static_cast<size_t>(keyAt - whole.begin()) - 6;  // wLength, wValueLength, wType
    const size_t end = start + (whole[start] | (whole[start + 1] << 8));
    ASSERT_LE(end, whole.size());
    const size_t from = start > 1024 ? start - 1024 : 0;
    for (size_t length = from; length <= whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        const ExecutableCheck check = CheckExecutableBytes(cut);
        if (length < end) {
            EXPECT_FALSE(check.version.found) << length;
        } else if (check.version.found) {
            EXPECT_EQ(check.version.productName, "HUD plug-in") << length;
            EXPECT_EQ(check.version.productVersion, HUD_VERSION) << length;
        }
    }
    EXPECT_TRUE(CheckExecutableBytes(whole).version.found);
}

// Bytes of a file far larger than memory: the given ones, then zeros up to `size`; every
// byte handed out is counted.
class CountingSource final : public ByteSource {
public:
    CountingSource(const std::vector<uint8_t>& start, uint64_t size) : start_(start), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, uint32_t count) override {
        if (offset > size_ || count > size_ - offset) return false;
        auto* bytes = static_cast<uint8_t*>(out);
        for (uint32_t i = 0; i < count; ++i) bytes[i] = offset + i < start_.size() ? start_[offset + i] : 0;
        read += count;
        return true;
    }
    uint64_t read = 0;

private:
    const std::vector<uint8_t>& start_;
    uint64_t size_;
};

// The check reads the headers, the section table, the checked values and the version
// resource, whatever the file's size: the game and the plug-in as files of 3 GiB and of
// just under 4 GiB are read in a few dozen kilobytes.
TEST(ExecutableCheckTest, ReadsOnlyTheBytesItChecksWhateverTheFileSize) {
    const std::vector<uint8_t> game = MakeExecutable();
    const std::vector<uint8_t> plugin = ReadBytes(sim::ProgramFolder() + "\\hud.dll");
    for (const uint64_t size : {3ull << 30, (4ull << 30) - 1}) {
        CountingSource gameFile(game, size);
        EXPECT_TRUE(CheckExecutable(gameFile).supported()) << size;
        EXPECT_LT(gameFile.read, 4096u) << size;
        CountingSource pluginFile(plugin, size);
        const ExecutableCheck check = CheckExecutable(pluginFile);
        EXPECT_TRUE(check.version.found) << size;
        EXPECT_EQ(check.version.productName, "HUD plug-in") << size;
        EXPECT_LT(pluginFile.read, 96u * 1024) << size;
    }
}

TEST(ExecutableCheckTest, ReadsTheFileFromDisk) {
    const std::string path = sim::NewTempFolder() + "\\game.exe";
    const std::vector<uint8_t> bytes = MakeExecutable();
    sim::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(CheckExecutableFile(path).supported());
    // The same file grown to 3 GiB (sparse: the tail takes no disk space).
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = 3ll << 30;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    const ExecutableCheck big = CheckExecutableFile(path);
    EXPECT_TRUE(big.supported()) << big.error;
    EXPECT_TRUE(big.readable);
    DeleteFileA(path.c_str());
    // A file that is there but holds no executable is read; one that is not there is not.
    sim::WriteFile(path + ".txt", "not an executable");
    const ExecutableCheck text = CheckExecutableFile(path + ".txt");
    EXPECT_TRUE(text.readable);
    EXPECT_FALSE(text.valid);
    const ExecutableCheck missing = CheckExecutableFile(path + ".absent");
    EXPECT_FALSE(missing.readable);
    EXPECT_FALSE(missing.valid);
    EXPECT_FALSE(missing.error.empty());
}

}  // namespace
