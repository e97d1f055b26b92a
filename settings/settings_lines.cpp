#include "settings/settings_lines.h"

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The white space the service drops: the ASCII controls 9 to 13, the space, and Ctrl-Z
// (an old end-of-file mark). A no-break space (0xA0) is not among them.
bool IsProfileSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

SettingsText Trimmed(const char* text, uint32_t length) {
    while (length > 0 && IsProfileSpace(text[0])) {
        ++text;
        --length;
    }
    while (length > 0 && IsProfileSpace(text[length - 1])) --length;
    return {text, length};
}

// A name or value ends at its first zero byte.
SettingsText CutAtZero(SettingsText t) {
    for (uint32_t i = 0; i < t.length; ++i)
        if (t.text[i] == '\0') return {t.text, i};
    return t;
}

// One pair of the same quotes around the whole value is removed.
SettingsText Unquoted(SettingsText t) {
    if (t.length >= 2 && (t.text[0] == '"' || t.text[0] == '\'') && t.text[t.length - 1] == t.text[0])
        return {t.text + 1, t.length - 2};
    return t;
}

}  // namespace

void BeginSettingsLines(SettingsLineReader& reader, const char* bytes, uint32_t size) {
    reader.bytes = bytes;
    reader.size = size;
    reader.next = 0;
    reader.number = 0;
    if (size >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF') reader.next = 3;
}

bool NextSettingsLine(SettingsLineReader& reader, SettingsLine& line) {
    if (reader.next >= reader.size) return false;
    const char* start = reader.bytes + reader.next;
    uint32_t length = 0;
    while (reader.next + length < reader.size && !IsLineEnd(start[length])) ++length;
    reader.next += length;
    if (reader.next < reader.size) {
        // CR LF is one line end; a lone CR or LF is one too.
        const bool crlf = reader.bytes[reader.next] == '\r' && reader.next + 1 < reader.size &&
                          reader.bytes[reader.next + 1] == '\n';
        reader.next += crlf ? 2 : 1;
    }
    line = {};
    line.number = ++reader.number;
    line.line = Trimmed(start, length);
    const SettingsText t = line.line;
    if (t.length == 0) {
        line.kind = SettingsLineKind::Blank;
        return true;
    }
    if (t.text[0] == ';') {
        line.kind = SettingsLineKind::Comment;
        return true;
    }
    if (t.text[0] == '[') {
        uint32_t close = t.length;
        for (uint32_t i = t.length; i > 1 && close == t.length; --i)
            if (t.text[i - 1] == ']') close = i - 1;
        if (close != t.length) {
            line.kind = SettingsLineKind::Section;
            line.name = CutAtZero(Trimmed(t.text + 1, close - 1));
            return true;
        }
    }
    uint32_t equals = 0;
    while (equals < t.length && t.text[equals] != '=') ++equals;
    if (equals == t.length) {
        line.kind = SettingsLineKind::Skipped;
        line.unclosed = t.text[0] == '[';
        return true;
    }
    line.name = CutAtZero(Trimmed(t.text, equals));
    line.value = Unquoted(CutAtZero(Trimmed(t.text + equals + 1, t.length - equals - 1)));
    line.kind = line.name.length == 0 ? SettingsLineKind::Nameless : SettingsLineKind::Entry;
    return true;
}
