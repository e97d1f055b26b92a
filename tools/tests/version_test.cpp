// The release's version as Windows sees it: the version resource of each shipped program,
// read back through the system's version API, and the tools' --version output, which must
// name the version that their resource holds; and the tools' asInvoker manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One table of release files drives three parameterized suites, and each case opens its built file
// under HUD_DIST_DIR. The resource suite compares every row's version resource with HUD_VERSION.
// The option suite then compares what a tool prints with that tool's own resource, so the two
// suites together tie the printed version to HUD_VERSION. StringValue reads resource strings for
// both, while RunProgram starts a tool and collects its output. The manifest suite maps a tool as
// data and searches its embedded manifest text.
struct Shipped {
    const char* file;         // in the release folder
    DWORD type;               // VFT_DLL or VFT_APP
    const char* description;  // FileDescription
};

// The order matters: the tool suites at the end pick rows 1 to 3 by index. A new row joins the
// resource suite by itself, but the tool suites only when it is listed there.
constexpr Shipped kShipped[] = {
    {"hud.asi", VFT_DLL, "HUD plug-in for the game"},
    {"hud_check.exe", VFT_APP, "HUD plug-in settings and game build checker"},
    {"hud_preview.exe", VFT_APP, "HUD plug-in preview, without the game"},
    {"hud_edit.exe", VFT_APP, "HUD plug-in settings editor, in the browser"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shipped.
// Failures then name the file instead of dumping the struct's bytes.
void PrintTo(const Shipped& shipped, std::ostream* out) { *out << shipped.file; }

class VersionResourceTest : public testing::TestWithParam<Shipped> {};
class VersionOptionTest : public testing::TestWithParam<Shipped> {};
class ManifestTest : public testing::TestWithParam<Shipped> {};

std::string DistPath(const char* file) { return std::string(HUD_DIST_DIR) + "/" + file; }

// One value of the resource's first string table, empty when it has none.
std::string StringValue(const std::vector<char>& info, const std::string& name) {
    // Matches one entry of the resource's translation array: two 16-bit words, language first.
    struct Translation {
        WORD language, codePage;
    };
    Translation* translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &size) ||
        size < sizeof(Translation))
        return "";
    // The fixed parts and the terminator take 26 bytes, which leaves 70 for the name. Language
    // 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductName.
    char path[96];
    std::snprintf(path, sizeof(path), "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                  translation->codePage, name.c_str());
    char* value = nullptr;
    if (!VerQueryValueA(info.data(), path, reinterpret_cast<void**>(&value), &size) || value == nullptr) return "";
    return std::string(value);
}

// Runs a program with one argument; its standard output and exit code.
bool RunProgram(const std::string& program, const char* argument, std::string& output, DWORD& exitCode) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
    // Both ends are created inheritable; this keeps the read end out of the child, which needs
    // only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    // The quotes keep a path with spaces in one piece, since CreateProcessA gets no separate
    // program name and takes it from here.
    std::string commandLine = "\"" + program + "\" " + argument;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    // Must come before the read loop: ReadFile reports the end of the pipe only when every write
    // handle is closed, so an open copy here would make it wait forever.
    CloseHandle(writeEnd);
    if (started) {
        char chunk[256];
        DWORD n;
        while (ReadFile(readEnd, chunk, sizeof(chunk), &n, nullptr) && n > 0) output.append(chunk, n);
        // Waiting comes after draining the pipe, because a child blocked on a full pipe would
        // never exit.
        WaitForSingleObject(process.hProcess, 30000);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return started != 0;
}

TEST_P(VersionResourceTest, HoldsTheProductAndItsVersion) {
    const Shipped& shipped = GetParam();
    const std::string path = DistPath(shipped.file);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << path << " has no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    ASSERT_GE(fixedSize, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(HUD_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    // Each half packs two 16-bit parts: 1.4.2 gives 0x00010004 here and 0x00020000 in the low
    // half, so the fourth part must be 0.
    EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwFileType, shipped.type);

    EXPECT_EQ(StringValue(info, "ProductName"), "HUD plug-in");
    EXPECT_EQ(StringValue(info, "ProductVersion"), HUD_VERSION);
    EXPECT_EQ(StringValue(info, "FileVersion"), HUD_VERSION);
    EXPECT_EQ(StringValue(info, "FileDescription"), shipped.description);
    EXPECT_EQ(StringValue(info, "OriginalFilename"), shipped.file);
    EXPECT_EQ(StringValue(info, "LegalCopyright").rfind("Copyright (C) ", 0), 0u)
        << StringValue(info, "LegalCopyright");
}

TEST_P(VersionOptionTest, PrintsTheVersionOfTheProgramsResource) {
    const Shipped& shipped = GetParam();
    const std::string path = DistPath(shipped.file);
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    const std::string version = StringValue(info, "ProductVersion");
    ASSERT_FALSE(version.empty());

    std::string output;
    // Starts as a failure, since RunProgram leaves it untouched when the program does not start.
    DWORD exitCode = 1;
    ASSERT_TRUE(RunProgram(path, "--version", output, exitCode)) << path;
    EXPECT_EQ(exitCode, 0u);
    std::string name = shipped.file;
    name = name.substr(0, name.find('.'));
    // The output is compared as raw bytes, so the line must end in CR LF; standard error is not
    // captured.
    EXPECT_EQ(output, name + " " + version + "\r\n");
}

// The manifest Windows reads when it starts the program (resource 1 of type RT_MANIFEST)
// asks for the rights of whoever starts it: no elevation, and no redirection of its writes.
TEST_P(ManifestTest, AsksToRunAsInvoker) {
    const std::string path = DistPath(GetParam().file);
    HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr) << path;
    HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(found, nullptr) << path << " has no manifest";
    const char* data = static_cast<const char*>(LockResource(LoadResource(image, found)));
    // The resource has no terminating null, so its size sets the length. The copy must be made
    // before FreeLibrary unmaps the data.
    const std::string manifest(data, SizeofResource(image, found));
    FreeLibrary(image);
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos)
        << manifest;
}

std::string FileStem(const testing::TestParamInfo<Shipped>& info) {
    const std::string name = info.param.file;
    return name.substr(0, name.find('.'));
}
INSTANTIATE_TEST_SUITE_P(Shipped, VersionResourceTest, testing::ValuesIn(kShipped), FileStem);
// The three tools (the plug-in is not a program).
INSTANTIATE_TEST_SUITE_P(Tools, VersionOptionTest, testing::Values(kShipped[1], kShipped[2], kShipped[3]), FileStem);
INSTANTIATE_TEST_SUITE_P(Tools, ManifestTest, testing::Values(kShipped[1], kShipped[2], kShipped[3]), FileStem);

}  // namespace
