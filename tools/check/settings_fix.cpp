#include "tools/check/settings_fix.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "settings/hud_settings.h"
#include "settings/load_settings.h"
#include "settings/setting_number.h"
#include "settings/setting_rules.h"
#include "settings/settings_lines.h"
#include "tools/check/settings_check.h"
#include "tools/common/beside_file.h"
#include "tools/common/file_kind.h"
#include "tools/common/lower_text.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"

namespace {

// The values index the kinds array in Mender::Write, where None must stay 0 and the three real
// line ends 1 to 3.
enum class LineEnd { None, CrLf, Lf, Cr };

// None gives an empty text, so a last line without a line end is written back without one.
const char* LineEndBytes(LineEnd end) {
    switch (end) {
        case LineEnd::CrLf: return "\r\n";
        case LineEnd::Lf: return "\n";
        case LineEnd::Cr: return "\r";
        case LineEnd::None: break;
    }
    return "";
}

const char* LineEndName(LineEnd end) {
    switch (end) {
        case LineEnd::CrLf: return "CR LF";
        case LineEnd::Lf: return "LF";
        case LineEnd::Cr: return "CR";
        case LineEnd::None: break;
    }
    return "none";
}

// The white space the profile service drops around names and values.
bool IsProfileSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

// Text of nothing but white space comes back empty, which MendKeyLine uses to tell that nothing
// stands before a ';'.
std::string TrimmedRight(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && IsProfileSpace(text[end - 1])) --end;
    return text.substr(0, end);
}

std::string Trimmed(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && IsProfileSpace(text[start])) ++start;
    return TrimmedRight(text.substr(start));
}

// Whether the bytes are UTF-8 text: with its byte-order mark, or holding other than ASCII
// and all of it valid UTF-8.
bool IsUtf8Text(const std::string& bytes) {
    // For a file shorter than three bytes, compare takes what there is and finds it unequal, so no
    // length check is needed.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
    // Plain ASCII counts as not UTF-8. An empty file leaves here too, because all_of holds for no
    // bytes; the conversion below would fail on length 0.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    // Without an output buffer the call returns the size needed, and with MB_ERR_INVALID_CHARS it
    // returns 0 at the first invalid sequence. A byte E4 followed by a plain letter, as ANSI text
    // may hold, therefore gives false.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                               0) > 0;
}

// One line of the file: where its bytes lie, its end, and what the line reader makes of it.
struct FileLine {
    // Byte offsets into the whole file, so a byte-order mark counts in the start of the first
    // line.
    uint32_t start = 0, length = 0;  // without its end
    LineEnd end = LineEnd::None;
    // Its text pointers lead into the file's bytes, not into a copy; Mender::Offset relies on
    // that.
    SettingsLine parsed = {};
    // An index into ParsedFile::sections. A section line carries the index of the section it
    // opens.
    int section = -1;  // the section it stands in; -1: before any
};

// A section of the file as the profile service reads it.
struct FileSection {
    std::string name;
    // An index into ParsedFile::lines, not a line number. It starts at the section's own header,
    // so a key added to an empty section lands directly below the header.
    size_t last = 0;    // its last line that is neither blank nor a comment: a key goes after it
    // Names are compared without regard to case.
    bool first = true;  // the first section of its name, the one the service reads
};

struct ParsedFile {
    std::vector<FileLine> lines;
    std::vector<FileSection> sections;
    uint32_t textStart = 0;  // after a UTF-8 byte-order mark
};

// Walks the plug-in's line reader over the bytes and notes beside each parsed line its exact byte
// range and line end, so that Write can repeat untouched lines byte for byte.
ParsedFile ParseFile(const std::string& bytes) {
    ParsedFile file;
    SettingsLineReader reader;
    BeginSettingsLines(reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.textStart = reader.next;
    // Kept separately because NextSettingsLine has already moved reader.next to the following line
    // when the loop body runs.
    uint32_t start = reader.next;
    int section = -1;
    SettingsLine parsed;
    while (NextSettingsLine(reader, parsed)) {
        FileLine line;
        line.start = start;
        while (start + line.length < bytes.size() && bytes[start + line.length] != '\r' &&
               bytes[start + line.length] != '\n')
            ++line.length;
        const uint32_t at = start + line.length;
        // For "A=1\r\nB=2" the first line has start 0 and length 3; byte 3 is CR and byte 4 is LF,
        // so it is CrLf. The second starts at 5, its end falls at 8, the size of the text, and it
        // gets None. The size test comes first so that no byte past the end is read.
        line.end = at >= bytes.size()                                         ? LineEnd::None
                   : bytes[at] == '\n'                                        ? LineEnd::Lf
                   : at + 1 < bytes.size() && bytes[at + 1] == '\n'           ? LineEnd::CrLf
                                                                               : LineEnd::Cr;
        start = reader.next;
        line.parsed = parsed;
        if (parsed.kind == SettingsLineKind::Section) {
            const std::string name(parsed.name.text, parsed.name.length);
            FileSection s;
            s.name = name;
            s.last = file.lines.size();
            // One earlier section of the same name is enough to turn this false, and it stays
            // false for the rest of the loop.
            for (const FileSection& other : file.sections) s.first = s.first && Lower(other.name) != Lower(name);
            file.sections.push_back(s);
            section = static_cast<int>(file.sections.size()) - 1;
        } else if (section >= 0 && parsed.kind != SettingsLineKind::Blank && parsed.kind != SettingsLineKind::Comment) {
            // Blank lines and comments do not move the mark. With a header at index 0, a key at 1,
            // a blank line at 2 and the next header at 3, last is 1, so an added key goes above
            // the blank line.
            file.sections[static_cast<size_t>(section)].last = file.lines.size();
        }
        line.section = section;
        file.lines.push_back(line);
    }
    return file;
}

}  // namespace

KeyLineMend MendKeyLine(const char* section, const std::string& name, const std::string& written, bool quoted,
                        const std::function<bool(const std::string&, const std::string&)>& holds) {
    KeyLineMend mend;
    mend.name = name;
    mend.value = written;
    const SettingKey* key = section != nullptr ? FindSettingKey(section, name.c_str()) : nullptr;
    if (key == nullptr) {
        if (section == nullptr) {
            // A key before any section: its section, when only one reads a key of its name.
            uint32_t sections = 0;
            const char* only = SectionOfKey(name.c_str(), &sections);
            if (only == nullptr || sections != 1) return mend;
            mend.moveTo = only;
        } else {
            const char* nearest = nullptr;
            uint32_t candidates = 0;
            const SettingRule rule = CheckSettingName(section, name.c_str(), &nearest, &candidates);
            if (nearest == nullptr || candidates != 1) return mend;
            if (rule == SettingRule::UnknownKey || rule == SettingRule::ContextKey) mend.name = nearest;
            else if (rule == SettingRule::OtherSectionKey) mend.moveTo = nearest;
            else return mend;
        }
        const std::string home = mend.moveTo != nullptr ? mend.moveTo : section;
        // Never a second key of that name: the one already there is the one read.
        if (holds(home, mend.name)) return KeyLineMend{nullptr, name, nullptr, written, "", false};
        key = FindSettingKey(home.c_str(), mend.name.c_str());
        if (key == nullptr) return KeyLineMend{nullptr, name, nullptr, written, "", false};
    }
    mend.key = key;
    std::string& value = mend.value;
    if (!quoted && (CheckSettingValue(*key, value.c_str()) & SettingRuleBit(SettingRule::InlineComment)) != 0) {
        const size_t semicolon = value.find(';'), slashes = value.find("//");
        const std::string before = TrimmedRight(value.substr(0, semicolon));
        if (semicolon < slashes && !before.empty()) {
            mend.comment = TrimmedRight(value.substr(semicolon));
            value = before;
        }
    }
    char meant[kSettingNumberWriteCapacity];
    if (MeantSettingValue(*key, value.c_str(), meant, sizeof(meant)) == SettingMeaning::Clear) value = meant;
    mend.changed = mend.name != name || mend.moveTo != nullptr || !mend.comment.empty() || value != written;
    return mend;
}

namespace {

// A key line rewritten: its new text, a comment line above it, and where it goes.
struct LineEdit {
    // Stays false for a line that is written back as it was.
    bool edited = false;
    std::string text;     // the key line
    std::string comment;  // the comment line above it; empty: none
    bool moved = false;   // to the end of another section
};

class Mender {
public:
    // Keeps a reference to the bytes, so the caller's string must outlive the object.
    explicit Mender(const std::string& bytes) : bytes_(bytes), file_(ParseFile(bytes)), utf8_(IsUtf8Text(bytes)) {
        edits_.resize(file_.lines.size());
        insertAfter_.resize(file_.lines.size());
        // The keys of each section name, from the first section of that name, where the
        // service reads them.
        for (const FileLine& line : file_.lines) {
            // Keys before any section belong to no section's list, so they do not block a key from
            // being moved or renamed.
            if (line.parsed.kind != SettingsLineKind::Entry || line.section < 0) continue;
            const FileSection& s = file_.sections[static_cast<size_t>(line.section)];
            if (s.first) keysOf_[Lower(s.name)].push_back(Lower(Name(line)));
        }
    }

    MendedSettings Mend() {
        MendedSettings out;
        out.mendable = true;
        std::vector<std::pair<int, std::string>> seen;  // (section, lower-case key) met so far
        for (size_t i = 0; i < file_.lines.size(); ++i) {
            const FileLine& line = file_.lines[i];
            if (line.parsed.kind != SettingsLineKind::Entry) continue;
            const std::pair<int, std::string> id = {line.section, Lower(Name(line))};
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;  // a repeat: never read
            seen.push_back(id);
            MendLineAt(i, out.mends);
        }
        out.bytes = Write(out.mends);
        std::stable_sort(out.mends.begin(), out.mends.end(),
                         [](const SettingsMend& a, const SettingsMend& b) { return a.line < b.line; });
        return out;
    }

private:
    std::string Raw(const FileLine& line) const { return bytes_.substr(line.start, line.length); }
    std::string Name(const FileLine& line) const { return std::string(line.parsed.name.text, line.parsed.name.length); }
    // Turns a pointer from the line reader into a position within the line's raw text, which holds
    // because the reader's texts point into bytes_.
    uint32_t Offset(const char* at, const FileLine& line) const {
        return static_cast<uint32_t>(at - bytes_.data()) - line.start;
    }
    // A line of the file as printed: UTF-8.
    std::string Printed(const std::string& text) const { return utf8_ ? text : Utf8OfAnsi(text); }

    // Whether the section of this name that the service reads holds the key, or will once
    // the mends so far are made.
    bool SectionHolds(const std::string& section, const std::string& key) {
        // The lookup adds an empty list for a section name not met yet, which is why this method
        // is not const.
        const std::vector<std::string>& keys = keysOf_[Lower(section)];
        return std::find(keys.begin(), keys.end(), Lower(key)) != keys.end();
    }

    // The first line of a key in its section: its name and value, as the plug-in reads them.
    void MendLineAt(size_t index, std::vector<SettingsMend>& mends) {
        const FileLine& line = file_.lines[index];
        const std::string raw = Raw(line);
        if (raw.find('\0') != std::string::npos) return;  // a zero byte ends what is read: left as it is
        const std::string name = Name(line);
        const FileSection* section = line.section >= 0 ? &file_.sections[static_cast<size_t>(line.section)] : nullptr;
        if (section != nullptr && (!section->first || !IsStartupSection(section->name.c_str()))) return;
        const std::string original(line.parsed.value.text, line.parsed.value.length);
        const uint32_t valueAt = Offset(line.parsed.value.text, line);
        // Quotes around the value: what stands within them is meant as written.
        const bool quoted = Trimmed(raw.substr(raw.find('=') + 1)).size() != original.size();
        const KeyLineMend mend = MendKeyLine(section != nullptr ? section->name.c_str() : nullptr, name, original,
                                             quoted, [this](const std::string& s, const std::string& k) {
                                                 return SectionHolds(s, k);
                                             });
        if (!mend.changed) return;
        const std::string &newName = mend.name, &value = mend.value, &comment = mend.comment;
        const std::string moveTo = mend.moveTo != nullptr ? mend.moveTo : "";

        // The line rebuilt: everything as it was but the name and the value; with the comment
        // taken out, what stood behind the value goes with it.
        std::string text = raw.substr(0, valueAt) + value;
        if (comment.empty()) text += raw.substr(valueAt + line.parsed.value.length);
        const uint32_t nameAt = Offset(line.parsed.name.text, line);
        text = text.substr(0, nameAt) + newName + text.substr(nameAt + line.parsed.name.length);
        LineEdit& edit = edits_[index];
        edit.edited = true;
        edit.text = text;
        if (!comment.empty()) edit.comment = raw.substr(0, Offset(line.parsed.line.text, line)) + comment;
        std::string said = "line " + std::to_string(line.parsed.number) + ": " + Printed(Trimmed(raw)) + " -> " +
                           Printed(Trimmed(text));
        if (!comment.empty()) said += ", with \"" + Printed(comment) + "\" on a line of its own above it";
        if (!moveTo.empty()) {
            edit.moved = true;
            size_t target = file_.sections.size();
            for (size_t s = 0; s < file_.sections.size() && target == file_.sections.size(); ++s)
                if (file_.sections[s].first && Lower(file_.sections[s].name) == Lower(moveTo)) target = s;
            if (target < file_.sections.size()) {
                insertAfter_[file_.sections[target].last].push_back(index);
                said += ", moved to the end of [" + moveTo + "]";
            } else {
                auto found = std::find_if(newSections_.begin(), newSections_.end(),
                                          [&](const auto& s) { return Lower(s.first) == Lower(moveTo); });
                if (found == newSections_.end()) found = newSections_.insert(newSections_.end(), {moveTo, {}});
                found->second.push_back(index);
                said += ", moved to a new section [" + moveTo + "] at the end of the file";
            }
        }
        keysOf_[Lower(moveTo.empty() ? section->name : moveTo)].push_back(Lower(newName));
        mends.push_back({static_cast<int>(line.parsed.number), said});
    }

    // The mended file: every line as it was but the edited ones, the moved ones in their
    // new places; line ends all CR LF when the file held a lone CR or more than one kind.
    std::string Write(std::vector<SettingsMend>& mends) const {
        size_t kinds[4] = {0, 0, 0, 0};
        for (const FileLine& line : file_.lines) ++kinds[static_cast<size_t>(line.end)];
        // Counts the kinds of line end in use, not the lines. None is left out, so a last line
        // without an end does not make a file mixed: ten CR LF lines and one LF give 2, ten CR LF
        // lines and an open last line give 1.
        const size_t used = (kinds[1] > 0) + (kinds[2] > 0) + (kinds[3] > 0);
        const bool toCrLf = kinds[static_cast<size_t>(LineEnd::Cr)] > 0 || used > 1;
        // The end for lines that are added or moved. A file without a single line end gets CR LF.
        const char* const style = !toCrLf && kinds[static_cast<size_t>(LineEnd::Lf)] > 0 ? "\n" : "\r\n";

        // A byte-order mark is carried over unchanged.
        std::string out = bytes_.substr(0, file_.textStart);
        // Closes an open last line before more is added; otherwise the new text would run on in
        // that line. Directly after a byte-order mark there is no line to close.
        auto endLine = [&] {
            if (out.size() > file_.textStart && out.back() != '\n' && out.back() != '\r') out += style;
        };
        // Always ends the line, even when the moved line was the last of the file and had no end
        // of its own.
        auto emitMoved = [&](size_t index) {
            endLine();
            const LineEdit& edit = edits_[index];
            if (!edit.comment.empty()) out += edit.comment + style;
            out += edit.text + style;
        };
        // Runs of lines whose end changed, as (first line, last line, old end).
        struct Run {
            int first, last;
            LineEnd from;
        };
        std::vector<Run> runs;
        for (size_t i = 0; i < file_.lines.size(); ++i) {
            const FileLine& line = file_.lines[i];
            const LineEdit& edit = edits_[i];
            // A moved line is left out here together with its line end; emitMoved writes it
            // elsewhere.
            if (!edit.moved) {
                if (!edit.comment.empty()) out += edit.comment + style;
                out += edit.edited ? edit.text : Raw(line);
                // A last line without an end keeps none, even when all others become CR LF.
                const bool changed = toCrLf && line.end != LineEnd::None && line.end != LineEnd::CrLf;
                out += changed ? "\r\n" : LineEndBytes(line.end);
                const int number = static_cast<int>(line.parsed.number);
                if (changed) {
                    if (!runs.empty() && runs.back().last == number - 1 && runs.back().from == line.end)
                        runs.back().last = number;
                    else
                        runs.push_back({number, number, line.end});
                }
            }
            // Done even when line i itself was moved away, since it can be the last line of its
            // section and still marks the place where others go in.
            for (size_t moved : insertAfter_[i]) emitMoved(moved);
        }
        for (const auto& [name, moved] : newSections_) {
            endLine();
            // Sets a blank line before the new section, except when nothing has been written yet.
            if (out.size() > file_.textStart) out += style;
            out += "[" + name + "]" + style;
            for (size_t index : moved) emitMoved(index);
        }
        for (const Run& run : runs) {
            const std::string what = std::string(LineEndName(run.from)) + " -> CR LF";
            // The entry carries the first line's number, by which Mend sorts it among the other
            // changes.
            mends.push_back({run.first, run.first == run.last
                                            ? "line " + std::to_string(run.first) + ": line end " + what
                                            : "lines " + std::to_string(run.first) + "-" + std::to_string(run.last) +
                                                  ": line ends " + what});
        }
        return out;
    }

    const std::string& bytes_;
    // Built from bytes_, which is declared before it and so is initialised first.
    const ParsedFile file_;
    const bool utf8_;
    // One per line of the file, under the same index as file_.lines.
    std::vector<LineEdit> edits_;
    std::vector<std::vector<size_t>> insertAfter_;  // moved lines, after the line of this index
    // A list of pairs, so new sections are written in the order in which they were first needed.
    std::vector<std::pair<std::string, std::vector<size_t>>> newSections_;  // sections the file lacked
    struct KeysOf {
        std::vector<std::pair<std::string, std::vector<std::string>>> sections;
        // The name must already be in lower case, since it is compared as it stands. Adding a
        // section can move the vector's contents, so a returned reference should not be kept
        // across another lookup.
        std::vector<std::string>& operator[](const std::string& lowerName) {
            for (auto& s : sections)
                if (s.first == lowerName) return s.second;
            sections.push_back({lowerName, {}});
            return sections.back().second;
        }
    } keysOf_;  // the keys of each section name the service reads, by its lower-case name
};

}  // namespace

MendedSettings MendSettingsText(const std::string& bytes) {
    // FF FE and FE FF are the UTF-16 byte-order marks of the two byte orders. They are tested
    // besides the zero bytes because UTF-16 text without any ASCII may hold no zero byte.
    if (bytes.find('\0') != std::string::npos || bytes.compare(0, 2, "\xFF\xFE") == 0 ||
        bytes.compare(0, 2, "\xFE\xFF") == 0) {
        MendedSettings refused;
        refused.why = "it holds zero bytes (UTF-16 text, or no text at all), and only ANSI or UTF-8 text is mended: "
                      "save it as ANSI (Notepad: Save as, Encoding: ANSI)";
        return refused;
    }
    return Mender(bytes).Mend();
}

// Gives one text per affected line. Text that is not UTF-8 yields none.
std::vector<std::string> CharactersOutsideCodePage(const std::string& bytes) {
    std::vector<std::string> found;
    if (!IsUtf8Text(bytes)) return found;
    SettingsLineReader reader;
    BeginSettingsLines(reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
    SettingsLine line;
    while (NextSettingsLine(reader, line)) {
        const std::wstring wide = Wide(std::string(line.line.text, line.line.length));
        std::string outside;
        for (size_t i = 0; i < wide.size(); ++i) {
            // A character beyond U+FFFF takes two UTF-16 units and has to be converted as a pair;
            // either half alone would be no character.
            const size_t units = i + 1 < wide.size() && IS_HIGH_SURROGATE(wide[i]) ? 2 : 1;
            char ansi[8];
            BOOL usedDefault = FALSE;
            // Without WC_NO_BEST_FIT_CHARS Windows may put a similar letter in place of a missing
            // one and not set usedDefault, and the loss would go unnoticed.
            const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data() + i, static_cast<int>(units),
                                              ansi, sizeof(ansi), nullptr, &usedDefault);
            const std::string character = Utf8(wide.substr(i, units));
            // A character is listed once per line, however often it occurs there.
            if ((n == 0 || usedDefault) && outside.find(character) == std::string::npos)
                outside += (outside.empty() ? "" : " ") + character;
            // Skips the second half of a pair; the loop itself adds the other 1.
            i += units - 1;
        }
        if (!outside.empty())
            found.push_back("line " + std::to_string(line.number) +
                            ": characters outside the Windows (ANSI) code page, left as they are (the plug-in reads "
                            "other characters in their place): " + outside);
    }
    return found;
}

namespace {

// True for a folder of that name as well, since it would be in the way just the same.
bool Exists(const std::string& path) { return GetFileAttributesW(WidePathForFiles(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The checker's report of the mended bytes, at `written`; a path too long for the plug-in
// (a ".fixed.ini" of the longest settings path) is checked as a copy in the temporary folder.
SettingsCheck CheckWritten(const std::string& written, const std::string& bytes) {
    if (Wide(written).size() < kShortPathLimit) return CheckSettingsFile(written);
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    const std::string copy = Utf8(std::wstring(folder, n)) + "hud_check-" + std::to_string(GetCurrentProcessId()) + ".ini";
    SettingsCheck check;
    check.error = WriteFileWhole(copy, bytes, true);
    if (!check.error.empty()) return check;
    check = CheckSettingsFile(copy);
    DeleteFileW(Wide(copy).c_str());
    return check;
}

// Serves the exits before the target is complete and puts one reason into both the verdict and the
// text. A failure of the later check does not come here, because a mended file exists by then.
SettingsFixReport CannotFix(const std::string& why) {
    SettingsFixReport report;
    report.verdict.cannot = why;
    report.text = "Settings file: nothing written: " + why + "\n";
    return report;
}

}  // namespace

SettingsFixReport FixSettingsFile(const std::string& givenPath, bool inPlace) {
    const std::string path = AbsolutePath(givenPath);
    const DWORD attributes = GetFileAttributesW(WidePathForFiles(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return CannotFix("there is no settings file at " + path);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return CannotFix(path + " is a folder, not a settings file");
    FileAsRead read;
    if (!ReadFileAsRead(path, read)) return CannotFix("cannot read " + path);
    const std::string& bytes = read.bytes;
    const MendedSettings mended = MendSettingsText(bytes);
    if (!mended.mendable) return CannotFix(path + " is not mended: " + mended.why);

    const std::string backup = BackupNameOf(path);
    const std::string target = inPlace ? path : NameBeside(path, kFixedFileEnding);
    const size_t count = mended.mends.size();
    const std::string changes = std::to_string(count) + (count == 1 ? " change" : " changes");
    // Nothing to mend: no file is written, neither a copy nor a backup; what the checker
    // finds is then left in the file itself.
    const bool nothing = mended.bytes == bytes;
    std::string head = "Settings file " + path + ": ";
    std::string written;  // what the verdict says was written
    if (nothing) {
        head += "nothing to mend; no file written\n";
    } else if (inPlace) {
        if (read.readOnly)
            return CannotFix(path + " is marked read-only, so hud_check does not write over it: clear the mark "
                             "(the file's Properties, Read-only) and run it again, or run hud_check --fix " +
                             NameOf(path) + " without --in-place for a mended copy beside it; " + path +
                             " is as it was");
        if (Exists(backup))
            return CannotFix(backup + " is already there, from an earlier run: move it away (or delete it) first; " +
                             path + " is as it was");
        std::string error = WriteFileWhole(backup, bytes, false);
        std::string kept;
        if (error.empty() && (!ReadWholeFile(backup.c_str(), kept) || kept != bytes))
            error = "the backup " + backup + " does not read back as the file";
        if (!error.empty()) return CannotFix(error + "; " + path + " is as it was");
        // Replaced only if nobody saved the file since it was read: a save made meanwhile stays.
        bool savedMeanwhile = false;
        error = WriteFileWhole(path, mended.bytes, true, &read, &savedMeanwhile);
        if (savedMeanwhile) {
            // The backup holds the version before that change, which is no longer the file's.
            DeleteFileW(WidePathForFiles(backup).c_str());
            return CannotFix(error + "; " + path + " is as the other program left it: run hud_check --fix " +
                             NameOf(path) + " --in-place again to mend it as it is now");
        }
        if (!error.empty()) return CannotFix(error + "; " + path + " is as it was, and a copy of it is in " + backup);
        head += changes + ", written over it; the file as it was is kept as " + backup + "\n";
        written = changes + " written over " + path + " (the file as it was is kept as " + NameOf(backup) + ")";
    } else {
        const std::string error = WriteFileWhole(target, mended.bytes, true);
        if (!error.empty()) return CannotFix(error + "; " + path + " is as it was");
        head += changes + ", written to " + target + "\n";
        written = changes + " written to " + target;
    }

    SettingsFixReport report;
    const std::string checked = nothing ? path : target;
    report.written = nothing ? "" : target;
    report.text = head;
    for (const SettingsMend& mend : mended.mends) report.text += "  " + mend.text + "\n";
    const SettingsCheck check = CheckWritten(checked, mended.bytes);
    if (!check.readable) {
        report.verdict.cannot = checked + " cannot be checked: " + check.error;
        report.text += "The mended file cannot be checked: " + check.error + "\n";
        return report;
    }
    std::vector<std::string> left;
    for (const SettingFinding& f : check.findings) left.push_back(SettingFindingText(f));
    for (const std::string& line : CharactersOutsideCodePage(mended.bytes)) left.push_back(line);
    if (!left.empty()) {
        report.text += "Left as they are, with no one clear meaning (the checker's findings in " + NameOf(checked) +
                       ", by its own line numbers):\n";
        for (const std::string& text : left) report.text += "  " + text + "\n";
    }
    for (const SettingFinding& f : check.notes) report.text += "  note: " + SettingFindingText(f) + "\n";
    if (!inPlace && !nothing)
        report.text += "The plug-in reads " + NameOf(path) + ": to use the mended copy, put it in that file's place "
                       "(or run hud_check --fix " + NameOf(path) + " --in-place, which keeps " + NameOf(backup) + ").\n";

    // What was written first, then what is left.
    Verdict& verdict = report.verdict;
    const std::string done = nothing ? "nothing to mend in " + path : written;
    verdict.problems = static_cast<int>(left.size());
    if (!left.empty()) verdict.first = done + "; left as it is in " + NameOf(checked) + ", " + left.front();
    verdict.allWell = done + (nothing ? "" : ", and every key of it is read as written");
    for (const SettingFinding& note : check.notes) verdict.notes.push_back(note.message);
    return report;
}
