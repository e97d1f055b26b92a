// The settings file's lines as the private-profile service reads them, so that line
// numbers, sections and keys found here are the ones the loader's lookups see. Pure byte
// code over a caller's buffer, without heap and without the C runtime: the names and
// values it hands out point into that buffer.
//
// The service's rules, as measured under Wine 8 (tests/settings_lines_test.cpp compares
// every fixture with it):
// - a line ends at LF, at CR LF and at a lone CR, in any mix within one file;
// - white space (space, tab, the other ASCII controls 9 to 13, and Ctrl-Z) is dropped
//   around the line, around a key name and before a value; other bytes are kept;
// - a line whose first character is ';' is a comment;
// - a line starting with '[' and holding a ']' is a section: its name lies between the
//   '[' and the last ']' of the line, trimmed; a '[' line without ']' is an ordinary line
//   (with '=' a key such as "[x", without it skipped), so the keys under an unclosed
//   "[Weapon" still belong to the section before it;
// - any other line holding '=' is a key, named by what stands before the first '=';
//   a line without '=' is skipped;
// - keys before the first section belong to a section without name, which no lookup of
//   the plug-in reaches;
// - a zero byte ends a name or a value (the rest of its line is lost, the next line is
//   read as usual);
// - a value enclosed in one pair of the same quotes (" or ') is given without them;
// - a key whose name is empty ("=5") is kept, but the service's list of the section's
//   keys ends at it: the keys after it are read by name, yet not listed.
// A UTF-8 byte-order mark at the start is skipped; other encodings are the caller's to
// turn into bytes of the Windows code page first.
#pragma once

#include <cstdint>

enum class SettingsLineKind : uint8_t {
    Blank,     // nothing but white space
    Comment,   // ';' first
    Section,   // "[name]"
    Entry,     // "key=value" with a key name
    Nameless,  // "=value": a key without a name, where the service's list of keys ends
    Skipped,   // neither a section nor a key: no '=' (an unclosed '[' line among them)
};

// A piece of the caller's buffer; not zero-terminated.
struct SettingsText {
    const char* text;
    uint32_t length;
};

struct SettingsLine {
    SettingsLineKind kind;
    uint32_t number;      // 1 for the first line, counted as editors count them
    SettingsText line;    // the whole line, trimmed
    SettingsText name;    // Section: its name; Entry: the key; each cut at a zero byte
    SettingsText value;   // Entry and Nameless: the value as the service gives it
    bool unclosed;        // Skipped: the line starts with '[' and holds no ']'
};

struct SettingsLineReader {
    const char* bytes;
    uint32_t size;
    uint32_t next;    // where the next line starts
    uint32_t number;  // of the line last handed out
};

void BeginSettingsLines(SettingsLineReader& reader, const char* bytes, uint32_t size);
// The next line; false when the file has no more.
bool NextSettingsLine(SettingsLineReader& reader, SettingsLine& line);
