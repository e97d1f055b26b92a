#include "tools/check/settings_upgrade.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "settings/hud_settings.h"
#include "settings/setting_rules.h"
#include "settings/settings_lines.h"
#include "tools/check/settings_check.h"
#include "tools/check/settings_fix.h"
#include "tools/common/beside_file.h"
#include "tools/common/default_ini.h"
#include "tools/common/file_kind.h"
#include "tools/common/lower_text.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kCommentNote[] = "; Kept as a comment, not read: ";
// The white space the line reader drops around names and values (no line holds CR or LF).
const char kProfileSpace[] = " \t\v\f\x1a";

// A line of the old file, with the section it stands in.
struct OldLine {
    SettingsLine parsed;
    std::string raw;      // the line as it stands, without its line end
    std::string trimmed;  // as the line reader trims it
    std::string name;     // Section: its name; Entry: the key
    int section = -1;     // the index of its section in OldFile::sections; -1 before any
};

enum class SectionClass { Startup, Weapon, Unknown };

struct OldSection {
    std::string name;
    int header;  // its line's index in OldFile::lines
    SectionClass what;
    int first;   // the index of the first section of this name (itself when it is the first)
};

struct OldFile {
    std::vector<OldLine> lines;
    std::vector<OldSection> sections;
};

OldFile ReadOldFile(const std::string& bytes) {
    OldFile file;
    SettingsLineReader reader;
    BeginSettingsLines(reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (;;) {
        const uint32_t start = reader.next;
        OldLine line;
        if (!NextSettingsLine(reader, line.parsed)) break;
        uint32_t end = start;
        while (end < reader.size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        line.raw = bytes.substr(start, end - start);
        line.trimmed = std::string(line.parsed.line.text, line.parsed.line.length);
        line.name = std::string(line.parsed.name.text, line.parsed.name.length);
        if (line.parsed.kind == SettingsLineKind::Section) {
            OldSection section{line.name, static_cast<int>(file.lines.size()), SectionClass::Unknown, 0};
            if (IsStartupSection(line.name.c_str())) section.what = SectionClass::Startup;
            else if (FindPerWeaponSection(line.name.c_str()) != nullptr) section.what = SectionClass::Weapon;
            section.first = static_cast<int>(file.sections.size());
            for (size_t i = 0; i < file.sections.size(); ++i) {
                if (SettingNamesEqual(file.sections[i].name.c_str(), line.name.c_str())) {
                    section.first = static_cast<int>(i);
                    break;
                }
            }
            file.sections.push_back(section);
        }
        line.section = static_cast<int>(file.sections.size()) - 1;
        file.lines.push_back(line);
    }
    return file;
}

class Upgrade {
public:
    explicit Upgrade(const std::string& bytes) : old_(ReadOldFile(bytes)) {
        result_.utf8 = bytes.compare(0, 3, kUtf8Mark) == 0;
        kept_.assign(kSettingKeyCount, -1);
        // The keys of each section the plug-in reads at start, from the first section of
        // each name: a mend never writes one of them a second time.
        for (const OldLine& line : old_.lines) {
            if (line.parsed.kind != SettingsLineKind::Entry || line.section < 0) continue;
            const OldSection& s = old_.sections[static_cast<size_t>(line.section)];
            if (s.what == SectionClass::Startup && s.first == line.section) readKeys_.insert({Lower(s.name), Lower(line.name)});
        }
        aboveKey_.assign(kSettingKeyCount, {});
        defaults_ = DefaultIniLines();
        CollectDefaultComments();
    }

    SettingsUpgrade Run() {
        for (size_t i = 0; i < old_.lines.size(); ++i) Walk(static_cast<int>(i));
        EndSection();
        Write();
        return result_;
    }

private:
    bool Carried(const std::string& weaponSection) const {
        for (const OldSection& s : old_.sections)
            if (s.what == SectionClass::Weapon && SettingNamesEqual(s.name.c_str(), weaponSection.c_str())) return true;
        return false;
    }

    // The comment lines the new file writes anyway: the default file's, but for the
    // examples of a per-weapon section the old file has, which the new file leaves out.
    void CollectDefaultComments() {
        for (const DefaultIniLine& d : defaults_) {
            if (d.kind == DefaultIniLineKind::Section || d.kind == DefaultIniLineKind::Key) continue;
            if (d.kind == DefaultIniLineKind::WeaponExample && Carried(d.section)) continue;
            if (!d.text.empty()) defaultComments_.insert(d.text);
        }
    }

    // A comment line of the old file that the new file holds anyway; the title of any
    // version among them.
    bool DefaultComment(const OldLine& line) const {
        return defaultComments_.count(line.trimmed) != 0 ||
               line.trimmed.compare(0, sizeof(kDefaultIniTitleStart) - 1, kDefaultIniTitleStart) == 0;
    }

    void Comment(const OldLine& line, const std::string& section, const std::string& key, const std::string& why,
                 std::vector<std::string>& into) {
        for (const std::string& c : pending_) into.push_back(c);
        pending_.clear();
        into.push_back(kCommentNote + why);
        into.push_back(";" + line.trimmed);
        result_.commented.push_back({static_cast<int>(line.parsed.number), section, key, why});
    }

    // Why a line of a known section that holds no key of it is not read.
    static std::string WhyNotRead(const OldLine& line) {
        switch (line.parsed.kind) {
            case SettingsLineKind::Nameless: return "a value without a key name";
            case SettingsLineKind::Skipped:
                return line.parsed.unclosed ? "no ']' on this line, so it starts no section"
                                            : "no '=' on this line, so it is neither a key nor a section";
            default: break;
        }
        return "";
    }

    void Walk(int index) {
        const OldLine& line = old_.lines[static_cast<size_t>(index)];
        const SettingsLineKind kind = line.parsed.kind;
        if (kind == SettingsLineKind::Section) {
            EndSection();
            current_ = line.section;
            const OldSection& s = old_.sections[static_cast<size_t>(current_)];
            if (s.what != SectionClass::Startup) Carry(s);
            return;
        }
        if (current_ >= 0 && old_.sections[static_cast<size_t>(current_)].what != SectionClass::Startup) {
            CarryLine(line);
            return;
        }
        if (kind == SettingsLineKind::Blank) return;
        if (kind == SettingsLineKind::Comment) {
            if (DefaultComment(line)) return;
            pending_.push_back(line.raw);
            ++result_.ownComments;
            return;
        }
        if (current_ < 0 && kind != SettingsLineKind::Entry) {
            Comment(line, "", "", "it stood before any section", EndLines());
            return;
        }
        const OldSection* section = current_ < 0 ? nullptr : &old_.sections[static_cast<size_t>(current_)];
        if (section != nullptr && kind != SettingsLineKind::Entry) {
            Comment(line, section->name, "", WhyNotRead(line), EndLines());
            return;
        }
        if (section != nullptr && section->first != current_) {
            Comment(line, section->name, line.name,
                    "[" + section->name + "] was written twice; only the first one is read", EndLines());
            return;
        }
        // What --fix would make of the line: the key meant, the value meant.
        const KeyLineMend mend = Mend(line, section);
        const SettingKey* key = mend.key;
        if (key == nullptr && section != nullptr) key = FindSettingKey(section->name.c_str(), line.name.c_str());
        if (key == nullptr && section == nullptr) {
            Comment(line, "", line.name, "it stood before any section", EndLines());
            return;
        }
        if (key == nullptr) {
            const OldSection& s = *section;
            const char* nearest = nullptr;
            const SettingRule rule = CheckSettingName(s.name.c_str(), line.name.c_str(), &nearest);
            char message[512];
            DescribeSettingName(rule, s.name.c_str(), line.name.c_str(), nearest, message, sizeof(message));
            Comment(line, s.name, line.name, message, EndLines());
            return;
        }
        const size_t row = static_cast<size_t>(key - kSettingKeys);
        // At the section's end, where an upgrade of the new file finds it again.
        if (kept_[row] >= 0) {
            Comment(line, section != nullptr ? section->name : "", line.name,
                    "the key was written twice; only the first one is read", EndLines());
            return;
        }
        kept_[row] = static_cast<int>(result_.kept.size());
        aboveKey_[row] = pending_;
        pending_.clear();
        // The value's text from the '=' on, as the reader reads it: white space before it is
        // dropped, quotes and all else kept.
        const size_t equals = line.trimmed.find('=');
        const size_t value = line.trimmed.find_first_not_of(kProfileSpace, equals + 1);
        std::string text = value == std::string::npos ? std::string() : line.trimmed.substr(value);
        if (mend.changed) {
            // The value meant in the place of the value read, what stands around it (quotes)
            // kept; with a comment taken out, what stood behind the value goes with it.
            if (line.parsed.value.length > 0) {
                const size_t at = static_cast<size_t>(line.parsed.value.text - line.parsed.line.text);
                text = line.trimmed.substr(value, at - value) + mend.value +
                       (mend.comment.empty() ? line.trimmed.substr(at + line.parsed.value.length) : std::string());
            }
            if (!mend.comment.empty()) aboveKey_[row].push_back(mend.comment);
            std::string said = "line " + std::to_string(line.parsed.number) + ": " + line.trimmed + " -> " + key->key +
                               "=" + text;
            if (!mend.comment.empty()) said += ", with \"" + mend.comment + "\" on a line of its own above it";
            if (mend.moveTo != nullptr) said += std::string(", moved to [") + key->section + "]";
            result_.mended.push_back({static_cast<int>(line.parsed.number), said});
        }
        result_.kept.push_back({static_cast<int>(line.parsed.number), key->section, key->key, text});
    }

    // What --fix makes of a key line of the first section of its name, or before any
    // section: the section's key that the plug-in reads already is never written twice.
    KeyLineMend Mend(const OldLine& line, const OldSection* section) const {
        if (line.raw.find('\0') != std::string::npos) return {};  // a zero byte ends what is read
        const std::string value(line.parsed.value.text, line.parsed.value.length);
        const size_t equals = line.trimmed.find('=');
        const size_t start = line.trimmed.find_first_not_of(kProfileSpace, equals + 1);
        const bool quoted = (start == std::string::npos ? 0 : line.trimmed.size() - start) != value.size();
        return MendKeyLine(section != nullptr ? section->name.c_str() : nullptr, line.name, value, quoted,
                           [this](const std::string& s, const std::string& k) {
                               if (readKeys_.count({Lower(s), Lower(k)}) != 0) return true;
                               const SettingKey* key = FindSettingKey(s.c_str(), k.c_str());
                               return key != nullptr && kept_[static_cast<size_t>(key - kSettingKeys)] >= 0;
                           });
    }

    const OldSection& Section() const { return old_.sections[static_cast<size_t>(current_)]; }

    // Where the lines go that stand at the end of the section being walked: at the end of
    // the first section of its name, or before the first section.
    std::vector<std::string>& EndLines() {
        if (current_ < 0) return top_;
        return atEnd_[Lower(old_.sections[static_cast<size_t>(Section().first)].name)];
    }

    // The end of a section of the old file: the player's comments below its last key stay
    // at its end; a carried section ends without its blank lines.
    void EndSection() {
        if (current_ >= 0 && Section().what != SectionClass::Startup) {
            std::vector<std::string>& lines = carried_.back().second;
            while (lines.size() > 1 && lines.back().find_first_not_of(kProfileSpace) == std::string::npos) lines.pop_back();
            result_.carried.back().lines = static_cast<int>(lines.size());
            return;
        }
        for (const std::string& c : pending_) EndLines().push_back(c);
        pending_.clear();
    }

    void Carry(const OldSection& s) {
        const OldLine& header = old_.lines[static_cast<size_t>(s.header)];
        carried_.push_back({&s, {header.raw}});
        std::string why;
        if (s.what == SectionClass::Unknown) {
            const char* nearest = nullptr;
            const SettingRule rule = CheckSettingName(s.name.c_str(), nullptr, &nearest);
            char message[512];
            DescribeSettingName(rule, s.name.c_str(), nullptr, nearest, message, sizeof(message));
            why = message;
        }
        result_.carried.push_back({static_cast<int>(header.parsed.number), s.name, 1, s.what == SectionClass::Weapon,
                                   s.first != static_cast<int>(&s - &old_.sections[0]), why});
    }

    void CarryLine(const OldLine& line) {
        if (line.parsed.kind == SettingsLineKind::Comment && DefaultComment(line)) return;
        carried_.back().second.push_back(line.raw);
    }

    void Line(const std::string& text) { result_.text += text + "\r\n"; }
    void Lines(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) Line(l);
    }

    // The default file's lines with the old file's in their places.
    void Write() {
        if (result_.utf8) result_.text = kUtf8Mark;
        std::string section;  // the startup section being written
        bool topWritten = false, weaponWritten = false;
        std::string weaponSection;
        auto endSection = [&]() {
            if (!section.empty()) Lines(atEnd_[Lower(section)]);
            section.clear();
        };
        for (const DefaultIniLine& d : defaults_) {
            if (d.kind != DefaultIniLineKind::KeyComment && d.kind != DefaultIniLineKind::Key) endSection();
            switch (d.kind) {
                case DefaultIniLineKind::Comment: Line(d.text); break;
                case DefaultIniLineKind::Section:
                    if (!topWritten && !top_.empty()) {
                        Lines(top_);
                        Line("");
                    }
                    topWritten = true;
                    section = d.section;
                    Line(d.text);
                    break;
                case DefaultIniLineKind::KeyComment: Line(d.text); break;
                case DefaultIniLineKind::Key: {
                    const int at = kept_[d.row];
                    if (at < 0) {
                        Line(d.text);
                        result_.added.push_back(d.row);
                        break;
                    }
                    Lines(aboveKey_[d.row]);
                    Line(std::string(kSettingKeys[d.row].key) + "=" + result_.kept[static_cast<size_t>(at)].value);
                    break;
                }
                case DefaultIniLineKind::WeaponExample:
                    if (!Carried(d.section)) {
                        Line(d.text);
                        break;
                    }
                    if (weaponWritten && SettingNamesEqual(weaponSection.c_str(), d.section.c_str())) break;
                    weaponWritten = true;
                    weaponSection = d.section;
                    WriteCarried(d.section);
                    break;
            }
        }
        endSection();
        for (const auto& [s, lines] : carried_) {
            if (s->what != SectionClass::Unknown) continue;
            Line("");
            Lines(lines);
        }
    }

    // Every section of the old file of this per-weapon name, each whole.
    void WriteCarried(const std::string& name) {
        bool first = true;
        for (const auto& [s, lines] : carried_) {
            if (s->what != SectionClass::Weapon || !SettingNamesEqual(s->name.c_str(), name.c_str())) continue;
            if (!first) Line("");
            first = false;
            Lines(lines);
        }
    }

    const OldFile old_;
    std::vector<DefaultIniLine> defaults_;
    std::set<std::string> defaultComments_;
    SettingsUpgrade result_;
    std::vector<int> kept_;  // by row: its value's index in result_.kept, or -1
    std::set<std::pair<std::string, std::string>> readKeys_;  // (section, key), lower case
    // What the new file writes of a startup section beyond its keys: the player's comment
    // lines above each kept key (by row), and what goes at the section's end (by the
    // section's name, lowered).
    std::vector<std::vector<std::string>> aboveKey_;
    std::map<std::string, std::vector<std::string>> atEnd_;
    std::vector<std::string> top_;      // before the first section
    std::vector<std::string> pending_;  // the player's comment lines since the last key
    int current_ = -1;                  // the old file's section being walked
    std::vector<std::pair<const OldSection*, std::vector<std::string>>> carried_;
};

}  // namespace

SettingsUpgrade UpgradeSettingsText(const std::string& bytes) {
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 || LooksLikeUtf16(bytes)) {
        SettingsUpgrade refused;
        refused.refused =
            "the file is saved as UTF-16; save it as ANSI first (Notepad: Save as, Encoding: ANSI), then upgrade it";
        return refused;
    }
    return Upgrade(bytes).Run();
}

SettingsUpgradeRun UpgradeSettingsFile(const std::string& path) {
    SettingsUpgradeRun run;
    run.from = AbsolutePath(path);
    const DWORD attributes = GetFileAttributesW(WidePathForFiles(run.from).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        run.error = "there is no settings file " + run.from;
        return run;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        run.error = run.from + " is a folder, not a settings file";
        return run;
    }
    std::string bytes;
    if (!ReadWholeFile(run.from.c_str(), bytes)) {
        run.error = "cannot read " + run.from;
        return run;
    }
    run.upgrade = UpgradeSettingsText(bytes);
    if (!run.upgrade.refused.empty()) {
        run.error = run.from + ": " + run.upgrade.refused;
        return run;
    }
    run.to = NameBeside(run.from, kUpgradedFileEnding);
    // Whole or not at all: an earlier upgrade there is replaced only by a complete one.
    run.error = WriteFileWhole(run.to, run.upgrade.text, true);
    return run;
}

namespace {

// The old file's texts in UTF-8: the code page's bytes converted, or, with a UTF-8 mark,
// as they are.
std::string Shown(const SettingsUpgradeRun& run, const std::string& text) {
    return run.upgrade.utf8 ? text : Utf8OfAnsi(text);
}

std::string CommentedText(const SettingsUpgradeRun& run, const UpgradeCommented& c) {
    std::string out = "line " + std::to_string(c.line) + ": ";
    if (!c.section.empty()) out += "[" + Shown(run, c.section) + "]" + (c.key.empty() ? ": " : " ");
    if (!c.key.empty()) out += Shown(run, c.key) + ": ";
    return out + Shown(run, c.why);
}

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Verdict UpgradeVerdict(const SettingsUpgradeRun& run) {
    Verdict verdict;
    if (!run.error.empty()) {
        verdict.cannot = run.error;
        return verdict;
    }
    const SettingsUpgrade& u = run.upgrade;
    const std::string to = NameOf(run.to);
    int firstLine = 0;  // the first problem is the one on the file's first line among them
    auto problem = [&](int line, const std::string& text) {
        if (verdict.problems++ == 0 || line < firstLine) {
            firstLine = line;
            verdict.first = text;
        }
    };
    for (const UpgradeCommented& c : u.commented)
        problem(c.line, run.from + ", " + CommentedText(run, c) + " (now a comment in " + to + ": look at it there)");
    for (const UpgradeCarried& c : u.carried) {
        if (c.read) {
            if (c.repeated)
                verdict.notes.push_back("[" + Shown(run, c.section) + "] stands twice in " + NameOf(run.from) +
                                        "; only the first is read, and both are carried over");
            continue;
        }
        problem(c.line, run.from + ", line " + std::to_string(c.line) + ": [" + Shown(run, c.section) + "]: " +
                            c.why + " (carried over whole into " + to + ": look at it there)");
    }
    verdict.allWell = "wrote " + run.to + ": " + Count(u.kept.size(), "value", "values") + " kept, " +
                      (u.mended.empty() ? std::string() : std::to_string(u.mended.size()) + " of them mended, ") +
                      Count(u.added.size(), "key", "keys") + " added with their comments";
    return verdict;
}

std::string FormatUpgradeReport(const SettingsUpgradeRun& run) {
    if (!run.error.empty()) return "Upgrade of " + (run.from.empty() ? std::string("the file") : run.from) +
                                   ": error: " + run.error + "\n";
    const SettingsUpgrade& u = run.upgrade;
    std::string out = "Upgrade of " + run.from + " (left as it was) to this version's settings file:\n  " + run.to +
                      "\n";
    out += "Values kept: " + std::to_string(u.kept.size()) + "\n";
    for (const UpgradeKept& k : u.kept)
        out += "  line " + std::to_string(k.line) + ": [" + k.section + "] " + k.key + "=" + Shown(run, k.value) + "\n";
    out += "Mended where the meaning is clear, as hud_check --fix mends: " + std::to_string(u.mended.size()) + "\n";
    for (const SettingsMend& m : u.mended) out += "  " + Shown(run, m.text) + "\n";
    out += "Keys added at their defaults, with their comments: " + std::to_string(u.added.size()) + "\n";
    // One line per section, in the file's order.
    for (size_t i = 0; i < u.added.size(); ++i) {
        const SettingKey& key = kSettingKeys[u.added[i]];
        if (i == 0 || std::string(kSettingKeys[u.added[i - 1]].section) != key.section)
            out += std::string(i == 0 ? "" : "\n") + "  [" + key.section + "]";
        out += std::string(" ") + key.key;
    }
    if (!u.added.empty()) out += "\n";
    out += "Lines the plug-in does not read, kept as comments with a note: " + std::to_string(u.commented.size()) + "\n";
    for (const UpgradeCommented& c : u.commented) out += "  " + CommentedText(run, c) + "\n";
    out += "Sections carried over whole: " + std::to_string(u.carried.size()) + "\n";
    for (const UpgradeCarried& c : u.carried) {
        out += "  line " + std::to_string(c.line) + ": [" + Shown(run, c.section) + "], " +
               Count(static_cast<size_t>(c.lines), "line", "lines");
        if (!c.read) out += ": " + c.why;
        else if (c.repeated) out += ": written before; only the first is read";
        out += "\n";
    }
    out += "Your own comment lines kept: " + std::to_string(u.ownComments) + "\n";
    if (u.utf8) out += "The old file has a UTF-8 byte-order mark; the new one keeps it, and its texts as they were.\n";
    out += "Look " + NameOf(run.to) + " over, then put it in the old file's place under the old file's name (" +
           NameOf(run.from) + "), keeping the old one elsewhere if you like.\n";
    return out;
}
