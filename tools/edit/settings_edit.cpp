#include "tools/edit/settings_edit.h"

#include "core/text_routines.h"
#include "settings/setting_rules.h"
#include "settings/settings_lines.h"

namespace {

std::string NameOf(const SettingsText& t) { return std::string(t.text, t.length); }

bool IsBlank(char c) { return c == ' ' || c == 0x1A || (c >= 9 && c <= 13); }

// The file's own line end: that of its first line, CR LF when it has none.
std::string LineEndOf(const std::string& text) {
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) return "\r\n";
    if (text[end] == '\n') return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

bool EndsLine(const std::string& text) { return text.empty() || text.back() == '\n' || text.back() == '\r'; }

}  // namespace

bool IsSettingValueText(const std::string& value) { return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

std::string WithSettingValue(const std::string& text, const std::string& section, const std::string& key,
                             const std::string& value) {
    const std::string eol = LineEndOf(text);
    SettingsLineReader reader;
    BeginSettingsLines(reader, text.data(), static_cast<uint32_t>(text.size()));
    SettingsLine line;
    bool inSection = false, sectionSeen = false;
    size_t afterLastKey = std::string::npos;  // where a line added to the section goes
    while (NextSettingsLine(reader, line)) {
        if (line.kind == SettingsLineKind::Section) {
            if (inSection) break;  // the first section of the name ends here
            inSection = !sectionSeen && SettingNamesEqual(NameOf(line.name).c_str(), section.c_str());
            sectionSeen = sectionSeen || inSection;
            if (inSection) afterLastKey = reader.next;
            continue;
        }
        if (!inSection || (line.kind != SettingsLineKind::Entry && line.kind != SettingsLineKind::Nameless)) continue;
        afterLastKey = reader.next;
        if (line.kind != SettingsLineKind::Entry || !SettingNamesEqual(NameOf(line.name).c_str(), key.c_str())) continue;
        // The value starts after the '=' and the blanks behind it, and runs to the line's
        // trimmed end (a ';' after it belongs to the value, as the service reads it).
        const size_t lineStart = static_cast<size_t>(line.line.text - text.data());
        const size_t lineEnd = lineStart + line.line.length;
        size_t start = text.find('=', lineStart) + 1;
        while (start < lineEnd && IsBlank(text[start])) ++start;
        return text.substr(0, start) + value + text.substr(lineEnd);
    }
    const std::string added = key + "=" + value + eol;
    if (sectionSeen) {
        std::string before = text.substr(0, afterLastKey);
        if (!EndsLine(before)) before += eol;
        return before + added + text.substr(afterLastKey);
    }
    std::string out = text;
    if (!EndsLine(out)) out += eol;
    if (!out.empty()) out += eol;
    return out + "[" + section + "]" + eol + added;
}
