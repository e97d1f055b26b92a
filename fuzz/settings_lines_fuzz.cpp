// The settings file's line reader on any bytes, checked against an independent reading:
// every line it hands out lies in the input, the lines follow one another with numbers
// counted as editors count them, each line is its part of the input trimmed, and its kind,
// name and value follow from that text by the rules of settings/settings_lines.h.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_driver.h"
#include "settings/settings_lines.h"

namespace {

// A zero byte does not count as space here, so trimming stops at one and leaves it in the text.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

std::string Trim(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && IsSpace(s[from])) ++from;
    while (to > from && IsSpace(s[to - 1])) --to;
    return s.substr(from, to - from);
}

// Without a zero byte, find gives npos and the whole text is kept. It is applied after Trim, so a
// space just before the zero stays: "a \0b" gives "a ".
std::string BeforeZero(const std::string& s) { return s.substr(0, s.find('\0')); }

std::string Of(const SettingsText& t) { return std::string(t.text, t.length); }

// An empty piece passes wherever its pointer lies, since no byte of it is read.
bool Inside(const SettingsText& t, const char* begin, size_t size) {
    return t.length == 0 || (t.text >= begin && t.text + t.length <= begin + size);
}

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char*) {
    const char* bytes = reinterpret_cast<const char*>(data);
    SettingsLineReader reader;
    BeginSettingsLines(reader, bytes, static_cast<uint32_t>(size));
    // A leading UTF-8 byte order mark belongs to no line; an input of only those three bytes must
    // therefore give no lines at all.
    size_t at = size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    uint32_t number = 0;
    SettingsLine line;
    while (NextSettingsLine(reader, line)) {
        FUZZ_CHECK(at < size, "line %u handed out past the end of %zu bytes", line.number, size);
        // The count goes up inside the condition, so the first line must be 1 and blank or skipped
        // lines take a number too.
        FUZZ_CHECK(line.number == ++number, "line %u after line %u", line.number, number - 1);
        size_t end = at;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        const std::string text = Trim(std::string(bytes + at, end - at));
        // A "\r\n" pair is one line end, a lone '\r' or '\n' is one as well: for "a\r\nb", end is
        // 1 and at becomes 3. A last line without a line end leaves at one past size.
        at = end + (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        FUZZ_CHECK(Inside(line.line, bytes, size) && Inside(line.name, bytes, size) && Inside(line.value, bytes, size),
                   "line %u: a piece outside the input", line.number);
        FUZZ_CHECK(Of(line.line) == text, "line %u is not its part of the input, trimmed", line.number);
        const std::string name = Of(line.name), value = Of(line.value);
        FUZZ_CHECK(name.find('\0') == std::string::npos && value.find('\0') == std::string::npos,
                   "line %u: a zero byte in a name or value", line.number);
        // The last ']' closes a section, so "[a]b]" is named "a]b" and whatever follows that
        // bracket is ignored.
        const size_t close = text.rfind(']');
        const size_t equals = text.find('=');
        switch (line.kind) {
            case SettingsLineKind::Blank: FUZZ_CHECK(text.empty(), "line %u: not blank", line.number); break;
            case SettingsLineKind::Comment: FUZZ_CHECK(text[0] == ';', "line %u: no comment", line.number); break;
            case SettingsLineKind::Section:
                FUZZ_CHECK(text[0] == '[' && close != std::string::npos && close > 0, "line %u: no section",
                           line.number);
                FUZZ_CHECK(name == BeforeZero(Trim(text.substr(1, close - 1))), "line %u: section name",
                           line.number);
                break;
            case SettingsLineKind::Entry:
            case SettingsLineKind::Nameless: {
                FUZZ_CHECK(!text.empty() && text[0] != ';' && equals != std::string::npos, "line %u: no key",
                           line.number);
                // A ']' anywhere makes a line starting with '[' a section, even with a '=' in it;
                // "[a=1" has none and is read as the key "[a".
                FUZZ_CHECK(text[0] != '[' || close == std::string::npos, "line %u: a section read as a key",
                           line.number);
                FUZZ_CHECK(name == BeforeZero(Trim(text.substr(0, equals))), "line %u: key name", line.number);
                FUZZ_CHECK((line.kind == SettingsLineKind::Nameless) == name.empty(), "line %u: nameless",
                           line.number);
                // Only the first '=' splits, so "k=a=b" has the value "a=b". The cut at a zero
                // byte comes before the quotes are looked at, so a closing quote behind the zero
                // does not count.
                std::string v = BeforeZero(Trim(text.substr(equals + 1)));
                // One matching pair is removed and the spaces inside it stay; a lone quote is too
                // short to be a pair and is kept.
                if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
                FUZZ_CHECK(value == v, "line %u: value", line.number);
                break;
            }
            case SettingsLineKind::Skipped:
                FUZZ_CHECK(!text.empty() && text[0] != ';' && equals == std::string::npos &&
                               (text[0] != '[' || close == std::string::npos),
                           "line %u: skipped", line.number);
                FUZZ_CHECK(line.unclosed == (text[0] == '['), "line %u: unclosed", line.number);
                break;
        }
    }
    // Catches a reader that ends early; at may be size or size + 1 here, depending on whether the
    // last line had a line end.
    FUZZ_CHECK(at >= size, "the reader stopped at line %u before the end", number);
}
