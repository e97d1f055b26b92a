/*
 * Reads scenario texts, an INI-like format, into a PreviewScenario, and supplies the built-in
 * scenarios as texts of the same format. ParseScenario goes line by line, keeps the current
 * section, and hands each value to the setter that the table in Keys() holds for that section and
 * key; three sections with free keys bypass the table. Values are applied in order, so a later
 * line overrides an earlier one, and the built-in texts rely on this. The first bad line ends the
 * parse with its number in the message. SettingsWithEdits works apart from this, on a settings
 * text and a list of Section.Key=value edits.
 */
#include "tools/preview/preview_scenario.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "tools/common/lower_text.h"

namespace {

// Also drops the carriage return that a CRLF file leaves at the end of each line. A text of blanks
// only becomes empty.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Whole-text numbers: a value with anything after the number is an error.
bool ReadFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // The end pointer must reach the end of the text: "0.5x" stops at the x and is refused, and so
    // is text with no number at all. errno, cleared above, catches values out of float's range.
    // out keeps its old value on failure.
    const float v = std::strtof(text.c_str(), &end);
    if (*end != '\0' || errno != 0) return false;
    out = v;
    return true;
}
bool ReadInt(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose: "0x10" is 16 and "010" is octal 8.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // The range runs from the smallest signed to the largest unsigned 32-bit value, so a full bit
    // pattern can be written in hex: 0xFFFFFFFF is accepted and stored as -1.
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > UINT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}
// Wants exactly count numbers separated by blanks, neither fewer nor more. They are stored as they
// are read, so after a failure the first ones may already be replaced; the caller must then
// discard the scenario.
bool ReadFloats(const std::string& text, float* out, int count) {
    std::istringstream in(text);
    std::string part;
    for (int i = 0; i < count; ++i)
        if (!(in >> part) || !ReadFloat(part, out[i])) return false;
    return !(in >> part);
}
bool ReadSize(const std::string& text, int& w, int& h) {
    // The detailed message is dropped here, since ParseScenario words its own for a bad value.
    std::string error;
    return ParseScreenSize(text, kLargestScreenWidth, kLargestScreenHeight, w, h, error);
}

// Decimal digits only, at most six of them (any larger side is refused anyway).
bool ReadSide(const std::string& text, int& out) {
    // Six digits reach 999999 at most, so the sum below cannot overflow int. Signs and blanks are
    // refused too, which makes "1920 x1080" a bad size.
    if (text.empty() || text.size() > 6) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool ParseScreenSize(const std::string& text, int largestWidth, int largestHeight, int& width, int& height,
                     std::string& error) {
    // Built up front because both messages below end with it.
    const std::string limits = "sizes run from " + std::to_string(kSmallestScreenSide) + "x" +
                               std::to_string(kSmallestScreenSide) + " to " + std::to_string(largestWidth) + "x" +
                               std::to_string(largestHeight);
    const size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    // Splits at the first x of either case. A second one, as in "1920x1080x2", stays in the right
    // half, where ReadSide refuses it because it is not a digit.
    if (x == std::string::npos || !ReadSide(text.substr(0, x), w) || !ReadSide(text.substr(x + 1), h)) {
        error = "bad size " + text + ": WIDTHxHEIGHT, two whole numbers such as 1920x1080; " + limits;
        return false;
    }
    if (w < kSmallestScreenSide || h < kSmallestScreenSide || w > largestWidth || h > largestHeight) {
        error = "size " + text + " is out of range: " + limits;
        return false;
    }
    // Written only once both sides have passed, so a refused size leaves the caller's values
    // alone.
    width = w;
    height = h;
    error.clear();
    return true;
}

// Returns an empty text for a usable name, otherwise a reason that fits after "bad name ...: ".
// The name becomes the start of file names, so it has to suit Windows' rules for them.
std::string ScenarioNameProblem(const std::string& name) {
    if (name.find_first_of("/\\") != std::string::npos) return "it holds a path separator (/ or \\)";
    // Tested before the general search for forbidden characters, which would also stop at the
    // colon but give a less telling reason.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return "it starts with a drive";
    if (name.find("..") != std::string::npos) return "it holds \"..\"";
    for (char c : name) {
        // Has to come before strchr, which would find a zero byte as the end of its own list and
        // report it as a forbidden character.
        if (static_cast<unsigned char>(c) < 32) return "it holds a control character";
        if (std::strchr("<>:\"|?*", c) != nullptr)
            return std::string("it holds '") + c + "', which Windows does not allow in file names";
    }
    // A device name opens the device whatever extension follows it; spaces before the
    // extension do not count.
    std::string stem = Lower(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* device : kDevices)
        if (stem == device) return "it is a reserved device name (" + stem + ")";
    // Exactly four characters, so "com1" and "lpt9" are refused while "com10" and "comx" pass.
    if (stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) && stem[3] >= '0' &&
        stem[3] <= '9')
        return "it is a reserved device name (" + stem + ")";
    return "";
}

namespace {

using Setter = std::function<bool(PreviewScenario&, const std::string&)>;

// This and the three makers below turn a pointer to a member into a setter, so that a plain key
// takes one line in the table; keys with a range or a format of their own use a lambda there.
Setter Float(float PreviewScenario::*field) {
    return [field](PreviewScenario& s, const std::string& v) { return ReadFloat(v, s.*field); };
}
Setter Int(int32_t PreviewScenario::*field) {
    return [field](PreviewScenario& s, const std::string& v) { return ReadInt(v, s.*field); };
}
// Takes a number, not a word: 0 is false, any other integer true, and "true" is refused. The field
// changes only after the number has been read.
Setter Flag(bool PreviewScenario::*field) {
    return [field](PreviewScenario& s, const std::string& v) {
        int32_t n = 0;
        if (!ReadInt(v, n)) return false;
        s.*field = n != 0;
        return true;
    };
}
// Accepts whatever it is given, the empty text included.
Setter Text(std::string PreviewScenario::*field) {
    return [field](PreviewScenario& s, const std::string& v) {
        s.*field = v;
        return true;
    };
}

// The table is built on the first call and shared afterwards. Section and key names must be
// written in lower case here, because ParseScenario lowers what it reads before looking it up; a
// name with a capital would never match.
const std::map<std::string, std::map<std::string, Setter>>& Keys() {
    static const std::map<std::string, std::map<std::string, Setter>> keys = {
        {"scenario",
         {{"name",
           [](PreviewScenario& s, const std::string& v) {
               // Only tells good from bad; ParseScenario asks ScenarioNameProblem again to put the
               // reason in its message.
               if (!ScenarioNameProblem(v).empty()) return false;
               s.name = v;
               return true;
           }},
          {"frames",
           [](PreviewScenario& s, const std::string& v) { return ReadInt(v, s.frames) && s.frames >= 1 && s.frames <= 100000; }},
          {"screen", [](PreviewScenario& s, const std::string& v) { return ReadSize(v, s.screenWidth, s.screenHeight); }}}},
        {"host",
         {{"radarrect", [](PreviewScenario& s, const std::string& v) { return ReadFloats(v, s.radarRect, 4); }},
          {"weaponrect", [](PreviewScenario& s, const std::string& v) { return ReadFloats(v, s.weaponRect, 4); }},
          {"healthrect", [](PreviewScenario& s, const std::string& v) { return ReadFloats(v, s.healthRect, 2); }},
          {"meterrect", [](PreviewScenario& s, const std::string& v) { return ReadFloats(v, s.meterRect, 2); }},
          {"hudactive", Int(&PreviewScenario::hudActive)},
          {"weaponhudreachesspritecall", Flag(&PreviewScenario::weaponHudReachesSpriteCall)},
          {"frametime",
           [](PreviewScenario& s, const std::string& v) {
               int32_t n = 0;
               if (!ReadInt(v, n)) return false;
               // Undoes the wrap of ReadInt: 4294967295 arrives as -1 and becomes 4294967295
               // again.
               s.frameTime = static_cast<uint32_t>(n);
               return true;
           }},
          {"currentslot", Int(&PreviewScenario::currentSlot)},
          {"insanecount", Int(&PreviewScenario::insaneCount)},
          {"missingtextures",
           [](PreviewScenario& s, const std::string& v) {
               std::istringstream names(v);
               // The list is replaced, not extended, so a later line wins here as well and an
               // empty value clears it.
               s.missingTextures.clear();
               for (std::string name; names >> name;) s.missingTextures.push_back(name);
               return true;
           }}}},
        {"player",
         {{"present", Flag(&PreviewScenario::player)},
          {"health", Float(&PreviewScenario::health)},
          {"maxhealth", Int(&PreviewScenario::maxHealth)},
          {"secondmeter", Float(&PreviewScenario::secondMeter)},
          {"movemode", Int(&PreviewScenario::moveMode)},
          {"walking", Flag(&PreviewScenario::walking)},
          {"contextstate", Int(&PreviewScenario::contextState)},
          {"statusflags",
           [](PreviewScenario& s, const std::string& v) {
               int32_t n = 0;
               // The flags are held to one byte, 0 to 255.
               if (!ReadInt(v, n) || n < 0 || n > 255) return false;
               s.statusFlags = static_cast<uint32_t>(n);
               return true;
           }},
          {"tintselect", Int(&PreviewScenario::tintSelect)}}},
        {"weapon",
         {{"present", Flag(&PreviewScenario::weapon)},
          {"slot",
           [](PreviewScenario& s, const std::string& v) { return ReadInt(v, s.weaponSlot) && s.weaponSlot >= 0 && s.weaponSlot <= 4; }},
          {"type", Int(&PreviewScenario::weaponType)},
          {"internalname", Text(&PreviewScenario::internalName)},
          {"ammobefore", Int(&PreviewScenario::ammoBefore)},
          {"ammoafter", Int(&PreviewScenario::ammoAfter)},
          {"ammokind", Int(&PreviewScenario::ammoKind)}}},
        {"notice",
         {{"save",
           [](PreviewScenario& s, const std::string& v) {
               std::istringstream edits(v);
               s.saveEdits.clear();
               for (std::string edit; edits >> edit;) {
                   const size_t point = edit.find('.'), eq = edit.find('=');
                   // Each edit needs a section, a dot, a key of at least one character and an
                   // equals sign, in that order. "Weapon.BoxWidth=0.26" has its dot at 6 and the
                   // sign at 15, so it passes; "Weapon.=1" has them at 6 and 7 and fails, since 7
                   // < 8. The value may be empty but cannot hold blanks, which separate the edits.
                   if (point == 0 || point == std::string::npos || eq == std::string::npos || eq < point + 2)
                       return false;
                   s.saveEdits.push_back(edit);
               }
               return true;
           }},
          {"startproblem", [](PreviewScenario& s, const std::string& v) {
               const std::string problem = Lower(v);
               // An empty value is allowed and takes back a problem set by an earlier line. The
               // word is stored lowered.
               if (!problem.empty() && problem != "hand" && problem != "swapper" && problem != "weaponroutine")
                   return false;
               s.startProblem = problem;
               return true;
           }}}},
    };
    return keys;
}

}  // namespace

// Puts each edit's line directly under its section's header and leaves the other lines as they
// are, so an older line for the same key stays further down. With Weapon.B=2, "[Weapon]\nA=1\n"
// becomes "[Weapon]\nB=2\nA=1\n". A second edit of the section lands above the first. The edits
// must have the form that the save key checks.
std::string SettingsWithEdits(const std::string& settings, const std::vector<std::string>& edits) {
    std::string out = settings;
    for (const std::string& edit : edits) {
        const size_t point = edit.find('.');
        const std::string header = "[" + Lower(edit.substr(0, point)) + "]";
        const std::string line = edit.substr(point + 1) + "\n";
        size_t at = std::string::npos;
        for (size_t start = 0; start < out.size() && at == std::string::npos;) {
            // A last line without a newline ends at the end of the text; the minimum turns find's
            // npos into that.
            const size_t end = std::min(out.find('\n', start), out.size());
            // Compared trimmed and lowered, so indentation, carriage returns and case do not hide
            // a header. The place noted is the start of the next line, and finding it also ends
            // the search.
            if (Lower(Trim(out.substr(start, end - start))) == header) at = end + 1;
            start = end + 1;
        }
        // No such section yet: it is added at the end, spelt as in the edit, after making sure
        // that the last line is closed.
        if (at == std::string::npos) {
            if (!out.empty() && out.back() != '\n') out += "\n";
            out += "[" + edit.substr(0, point) + "]\n" + line;
        } else if (at > out.size()) {
            out += "\n" + line;  // the section's line ends the text
        } else {
            out.insert(at, line);
        }
    }
    return out;
}

// Lists every section and key the parser knows, taken from its own table so that the two cannot
// drift apart. Sections whose keys are free appear once, with an empty key.
std::vector<std::pair<std::string, std::string>> ScenarioKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& section : Keys())
        for (const auto& key : section.second) keys.push_back({section.first, key.first});
    for (const char* free : {"sloticons", "typenames", "texts"}) keys.push_back({free, ""});
    return keys;
}

ScenarioParse ParseScenario(const std::string& text) {
    ScenarioParse parse;
    PreviewScenario& s = parse.scenario;
    std::istringstream in(text);
    std::string line, section;
    int number = 0;
    // Captures by reference, so the message carries the number of the line being read when it is
    // called. It returns a copy of the result, holding the values set up to that line.
    auto fail = [&](const std::string& message) {
        parse.error = "line " + std::to_string(number) + ": " + message;
        return parse;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the numbers match those of an
        // editor.
        ++number;
        line = Trim(line);
        // Comments take whole lines; a ';' after a value belongs to the value.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            if (line.back() != ']') return fail("a section name needs its closing ']'");
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            // Unknown sections stop here, and that is what lets the lookup with at() further down
            // rely on finding the section.
            if (Keys().count(section) == 0 && section != "sloticons" && section != "typenames" && section != "texts")
                return fail("unknown section [" + line.substr(1, line.size() - 2) + "]");
            continue;
        }
        // The first '=' divides the line, so the value may hold more of them, as
        // Save=Weapon.BoxWidth=0.26 does.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("expected key=value");
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (section.empty()) return fail("key " + key + " outside any section");
        if (section == "sloticons" || section == "typenames") {
            int32_t n = 0;
            // Read by ReadInt, so 0x10 and 16 name the same entry. Type names take any number it
            // accepts, slot icons only 1 to 4.
            if (!ReadInt(key, n)) return fail("the key must be a number: " + key);
            if (section == "sloticons" && (n < 1 || n > 4)) return fail("slot icons are for slots 1 to 4");
            (section == "sloticons" ? s.slotIcons : s.typeNames)[n] = value;
            continue;
        }
        if (section == "texts") {
            // These keys keep their case, unlike the keys looked up in the table.
            s.texts[key] = value;
            continue;
        }
        const auto& keys = Keys().at(section);
        const auto setter = keys.find(Lower(key));
        if (setter == keys.end()) return fail("unknown key " + key + " in [" + section + "]");
        if (!setter->second(s, value)) {
            // A bad name gets its reason spelt out, because the rules for file names are not
            // obvious from the value.
            if (section == "scenario" && setter->first == "name")
                return fail("bad name " + value + ": " + ScenarioNameProblem(value) +
                            "; the name starts the names of the PNG files in the output folder");
            return fail("bad value for " + key + ": " + value);
        }
    }
    // Reached only when no line failed; a text without any lines is valid and leaves the scenario
    // at its defaults.
    parse.ok = true;
    return parse;
}

namespace {

// The game state every built-in scenario starts from: a pistol in slot 1 with its
// ammunition, the player at 80 % health; each scenario's own lines come after it and
// override it, and its own comment comes first.
const char kArmed[] = R"([Scenario]
Name=armed
Frames=3
Screen=1280x720
[Host]
RadarRect=0.03 0.7 0.22 0.25
WeaponRect=0.82 0.84 0.12 0.1
CurrentSlot=1
[SlotIcons]
1=pistolicon
[TypeNames]
1=Pistol
[Player]
Health=80
MaxHealth=100
SecondMeter=0.6
[Weapon]
Slot=1
Type=1
InternalName=PISTOL
AmmoBefore=12
AmmoAfter=48
)";

// One built-in scenario as the parts that differ from the armed one. Lines in extra need their own
// section headers, because they follow kArmed's last section.
struct BuiltIn {
    const char* name;
    const char* comment;  // the first line of its text
    const char* extra;    // lines after the armed scenario's, overriding them
};
// A new entry must set Name again in its extra lines, or it would keep the name "armed" from the
// shared part.
const BuiltIn kBuiltIns[] = {
    {"armed", "; A pistol in slot 1 with 12/48 rounds; the player at 80 % health, standing.", ""},
    {"unarmed", "; No weapon: slot 0 selected and the pistol gone, so the box shows the fists.",
     "[Scenario]\nName=unarmed\n[Host]\nCurrentSlot=0\n[Weapon]\nPresent=0\n[TypeNames]\n16=Fists\n"},
    // Enough frames for the stance icon's tint to fade all the way to its dim colour
    // (a swing of 255 takes 400 time units, 16 a frame).
    {"lowhealth",
     "; The pistol at 18 % health (a red bar), the second meter at 0.1, the stance icon faded to its dim tint.",
     "[Scenario]\nName=lowhealth\nFrames=30\n[Player]\nHealth=18\nSecondMeter=0.1\nTintSelect=1\n"},
    {"context", "; The pistol, with a pick-up action under way (context state 10): the stance icon shows it.",
     "[Scenario]\nName=context\n[Player]\nContextState=10\n"},
    {"radar", "; The pistol in the insane state: the stance icon moves onto the radar.",
     "[Scenario]\nName=radar\n[Host]\nInsaneCount=1\n"},
    {"notice", "; The pistol, just after a save with a misspelt key: the notice at the top left names it.",
     "[Scenario]\nName=notice\n[Notice]\nSave=Weapon.BoxWidth=0.26 Weapon.BoxWitdh=0.26\n"},
};

}  // namespace

// In the table's order, not sorted.
std::vector<std::string> BuiltInScenarioNames() {
    std::vector<std::string> names;
    for (const BuiltIn& b : kBuiltIns) names.push_back(b.name);
    return names;
}

// The name must match exactly, case included; an unknown one gives an empty text. For "unarmed"
// the joined text sets Name twice, and the later line wins when it is parsed; the type names of
// both parts add up, since 1 and 16 are different entries.
std::string BuiltInScenarioText(const std::string& name) {
    for (const BuiltIn& b : kBuiltIns)
        if (name == b.name) return std::string(b.comment) + "\n" + kArmed + b.extra;
    return "";
}
