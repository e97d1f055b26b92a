// The load log reader of the game folder check (tools/load_log_reader.cpp) on any file
// under a copy's log name. Its summary is checked against the log's lines as counted
// here: the log is the plug-in's exactly when its first line starts with the title; every
// patch line (one that starts as a patch of the list does) is counted, as installed or as
// one not installed; the settings lines are each a reading, a key for the next start or a
// finding; no line break is left in what the summary holds.
#include <string>
#include <vector>

#include "core/hud_log.h"
#include "fuzz/fuzz_driver.h"
#include "tools/check/load_log_reader.h"

namespace {

bool HasBreak(const std::string& text) { return text.find('\n') != std::string::npos; }

// The reader is given the starts of the patch lines by the game folder check, from the
// plug-in's patch list, which this native build cannot include: two of them here, as the
// log writes them.
const std::vector<std::string> kPatchLines = {"patch 1 (frame slot): ", "patch 3 (weapon HUD slot): "};

bool IsPatchLine(const std::string& line) {
    for (const std::string& start : kPatchLines)
        if (line.compare(0, start.size(), start) == 0) return true;
    return false;
}

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char*) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LoadLogSummary log = ReadLoadLog(text, kPatchLines);
    const std::string titleStart = "HUD plug-in ";
    FUZZ_CHECK(log.ofThePlugin == (text.compare(0, titleStart.size(), titleStart) == 0), "of the plug-in: %d",
               log.ofThePlugin);
    if (!log.ofThePlugin) {
        FUZZ_CHECK(log.patches == 0 && log.settings.empty() && log.version.empty(), "a summary of no log");
        return;
    }
    // The lines as counted here.
    int patchLines = 0, settingsLines = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        patchLines += IsPatchLine(line);
        settingsLines += line.compare(0, 10, "settings: ") == 0;
        start = end + 1;
    }
    FUZZ_CHECK(log.patches == patchLines, "%d patches of %d patch lines", log.patches, patchLines);
    FUZZ_CHECK(log.installed >= 0 && log.installed + static_cast<int>(log.notInstalled.size()) == log.patches,
               "%d installed and %zu not, of %d", log.installed, log.notInstalled.size(), log.patches);
    for (const LoadLogPatch& patch : log.notInstalled)
        FUZZ_CHECK(IsPatchLine(patch.line) && !HasBreak(patch.line), "patch line \"%s\"",
                   patch.line.c_str());
    FUZZ_CHECK(log.readings + log.settings.size() + log.nextStart.size() <= static_cast<size_t>(settingsLines),
               "%d readings, %zu findings and %zu next-start keys of %d settings lines", log.readings,
               log.settings.size(), log.nextStart.size(), settingsLines);
    FUZZ_CHECK(!HasBreak(log.version) && !HasBreak(log.game) && !HasBreak(log.build), "a line break in the summary");
    for (const std::string& line : log.settings) FUZZ_CHECK(!HasBreak(line), "a line break in a finding");
}
