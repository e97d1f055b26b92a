// The load log reader of the game folder check (tools/load_log_reader.cpp) on any file
// under a copy's log name. Its summary is checked against the log's lines as counted
// here: the log is the plug-in's exactly when its first line starts with the title; every
// patch line is counted, as installed or as one not installed; the settings lines are
// each a reading, a key for the next start or a finding; no line break is left in what
// the summary holds.
#include <string>
#include <vector>

#include "core/hud_log.h"
#include "fuzz/fuzz_driver.h"
#include "tools/check/load_log_reader.h"

namespace {

bool HasBreak(const std::string& text) { return text.find('\n') != std::string::npos; }

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char*) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LoadLogSummary log = ReadLoadLog(text);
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
        patchLines += line.compare(0, 6, "patch ") == 0;
        settingsLines += line.compare(0, 10, "settings: ") == 0;
        start = end + 1;
    }
    FUZZ_CHECK(log.patches == patchLines, "%d patches of %d patch lines", log.patches, patchLines);
    FUZZ_CHECK(log.installed >= 0 && log.installed + static_cast<int>(log.notInstalled.size()) == log.patches,
               "%d installed and %zu not, of %d", log.installed, log.notInstalled.size(), log.patches);
    for (const LoadLogPatch& patch : log.notInstalled)
        FUZZ_CHECK(patch.line.compare(0, 6, "patch ") == 0 && !HasBreak(patch.line), "patch line \"%s\"",
                   patch.line.c_str());
    FUZZ_CHECK(log.readings + log.settings.size() + log.nextStart.size() <= static_cast<size_t>(settingsLines),
               "%d readings, %zu findings and %zu next-start keys of %d settings lines", log.readings,
               log.settings.size(), log.nextStart.size(), settingsLines);
    FUZZ_CHECK(!HasBreak(log.version) && !HasBreak(log.game) && !HasBreak(log.build), "a line break in the summary");
    for (const std::string& line : log.settings) FUZZ_CHECK(!HasBreak(line), "a line break in a finding");
}
