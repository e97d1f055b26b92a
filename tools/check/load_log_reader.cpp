/*
 * Turns the text of a load log into a LoadLogSummary. The first line decides whether the text is
 * such a log and gives the version and both paths. Each line is then sorted by its fixed start or
 * end, in file order, since a later line can take back what an earlier one reported.
 */
#include "tools/check/load_log_reader.h"

#include <cstring>

#include "core/hud_log.h"

namespace {

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The size test comes first because the unsigned subtraction would wrap on a shorter text.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Blank lines stay as empty strings, but a final line end adds none: "a\r\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

LoadLogSummary ReadLoadLog(const std::string& text, const std::vector<std::string>& patchLines) {
    LoadLogSummary log;
    const std::vector<std::string> lines = Lines(text);
    const std::string title = HUD_LOG_TITLE;
    // Cutting the version off the title's end lets logs of other plug-in versions match too.
    const std::string titleStart = title.substr(0, title.size() - std::strlen(HUD_VERSION));
    if (lines.empty() || !StartsWith(lines[0], titleStart)) return log;
    log.ofThePlugin = true;
    // "HUD plug-in 1.0.0: C:\...\hud.asi, game C:\...\game.exe"
    log.version = lines[0].substr(titleStart.size(), lines[0].find(':') - titleStart.size());
    // Searching from the right keeps a plug-in path that itself contains ", game " whole.
    const size_t gameAt = lines[0].rfind(", game ");
    log.game = gameAt == std::string::npos ? "" : lines[0].substr(gameAt + 7);
    const size_t pluginAt = titleStart.size() + log.version.size() + 2;  // after "1.0.0: "
    // Without the second test, gameAt - pluginAt could wrap and take in the rest of the line.
    if (gameAt != std::string::npos && gameAt > pluginAt) log.plugin = lines[0].substr(pluginAt, gameAt - pluginAt);
    for (const std::string& line : lines) {
        if (StartsWith(line, "game build: ")) log.build = line.substr(12);
        // "texture NAME: not found ...", and later perhaps "texture NAME: found on a later search".
        if (StartsWith(line, "texture ") && EndsWith(line, HUD_LOG_TEXTURE_MISSING))
            log.missingTextures.push_back(line.substr(8, line.size() - 8 - std::strlen(HUD_LOG_TEXTURE_MISSING)));
        if (StartsWith(line, "texture ") && EndsWith(line, HUD_LOG_TEXTURE_FOUND_LATER)) {
            const std::string name = line.substr(8, line.size() - 8 - std::strlen(HUD_LOG_TEXTURE_FOUND_LATER));
            // Runs backwards so that erasing an entry does not shift those still to be looked at.
            for (size_t i = log.missingTextures.size(); i > 0; --i)
                if (log.missingTextures[i - 1] == name) log.missingTextures.erase(log.missingTextures.begin() + (i - 1));
        }
        // "patch 3 (weapon HUD slot): installed": a patch of the list and its outcome.
        const std::string* patch = nullptr;
        // Each start must reach through the ": ", because what follows it is compared whole with
        // "installed".
        for (const std::string& start : patchLines)
            if (StartsWith(line, start)) patch = &start;
        if (patch != nullptr) {
            ++log.patches;
            const std::string outcome = line.substr(patch->size());
            if (outcome == "installed")
                ++log.installed;
            else
                log.notInstalled.push_back({StartsWith(outcome, "off by its setting"), line});
        }
        // While the game runs the plug-in reads an edited file again: a line for each
        // reading, one for each patch key changed, and the findings not yet logged.
        if (!StartsWith(line, "settings: ") || line == "settings: nothing to warn about") continue;
        // Whatever neither test recognises counts as a finding, so a new kind of "settings: " line
        // needs its own branch here.
        if (StartsWith(line, "settings: read again after an edit"))
            ++log.readings;
        else if (EndsWith(line, " takes effect at the next start"))
            log.nextStart.push_back(line.substr(10));
        else
            log.settings.push_back(line.substr(10));
    }
    return log;
}
