/*
 * Checks the names and values of the settings file against the key tables and turns what it finds
 * into messages for players. A check returns a bit mask of rules, or for names a single rule, and
 * a describing function then takes one rule and writes its text into the caller's buffer. Number
 * texts go through one reader that applies the loader's 31-character limit, so the checks, the
 * messages and the suggested replacement all speak of the same parsed number. Names are matched
 * without regard to ASCII case, and misspelt ones by edit distance. Nothing is kept between calls.
 */
#include "settings/setting_rules.h"

#include "settings/bar_palette.h"
#include "settings/setting_colour.h"
#include "core/text_routines.h"
#include "settings/setting_number.h"
#include "settings/setting_ratio.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends to a caller's fixed buffer, always zero-terminated, cutting what does not fit.
struct MessageWriter {
    // The caller owns this buffer, and it must outlive the writer.
    char* out;
    // Counts the terminating zero as well: a buffer of 96 holds 95 characters of text.
    uint32_t capacity;
    // Characters actually stored, without the zero. Text that was cut is not counted, so a length
    // returned from here never exceeds capacity - 1.
    uint32_t length;

    MessageWriter(char* buffer, uint32_t size) : out(buffer), capacity(size), length(0) {
        if (capacity > 0) out[0] = '\0';
    }
    void Char(char c) {
        // One place stays reserved for the zero. Written as a sum on the left, the test also holds
        // for a capacity of 0, where capacity - 1 would wrap round to a huge number.
        if (length + 1 >= capacity) return;
        out[length++] = c;
        out[length] = '\0';
    }
    void Text(const char* text) {
        for (; *text != '\0'; ++text) Char(*text);
    }
    // Stops at the count or at the terminating zero, whichever comes first, so a count larger than
    // the text is harmless. Quoted relies on this for its default count.
    void Text(const char* text, uint32_t count) {
        for (uint32_t i = 0; i < count && text[i] != '\0'; ++i) Char(text[i]);
    }
    void Quoted(const char* text, uint32_t count = 0xFFFFFFFFu) {
        Char('"');
        Text(text, count);
        Char('"');
    }
    void Unsigned(uint32_t value) {
        char digits[kDigitsCapacity];
        const uint32_t n = WriteDigits(value, 10, digits);
        Text(digits, n);
    }
    // A fraction of 0..1 as players write it: up to four decimals, no trailing zeros.
    void Fraction(float value) {
        // The negated form also turns away NaN, which fails both comparisons. Nothing at all is
        // written then, so the cast below only meets values from 0 to 10000.5.
        if (!(value >= 0.0f && value <= 1.0f)) return;
        // Rounds to the nearest ten-thousandth. 0.05 becomes 500: the whole part is 0, then the
        // loop writes '0' for place 1000 and '5' for place 100 and stops as nothing is left,
        // giving "0.05".
        uint32_t tenThousandths = static_cast<uint32_t>(value * 10000.0f + 0.5f);
        Unsigned(tenThousandths / 10000);
        tenThousandths %= 10000;
        if (tenThousandths == 0) return;
        Char('.');
        // The place moves on even when its digit is 0, which keeps zeros in the middle. The
        // remainder is below 10000 at the start and reaches 0 at place 1 at the latest, so the
        // division never meets a place of 0.
        for (uint32_t place = 1000; tenThousandths != 0; place /= 10) {
            Char(static_cast<char>('0' + tenThousandths / place));
            tenThousandths %= place;
        }
    }
    void Colour(const SettingColour& c) {
        Unsigned(c.red);
        Char(',');
        Unsigned(c.green);
        Char(',');
        Unsigned(c.blue);
    }
    // A number as the settings file holds it: `exact`, the shortest text the parser reads
    // back to the value; else as the default settings file writes its defaults.
    void Number(float value, bool exact = true) {
        char text[kSettingNumberWriteCapacity];
        if (exact) WriteSettingNumber(value, text);
        else WriteNearestNumber(value, text);
        Text(text);
    }
    void Integer(int32_t value) {
        if (value < 0) {
            Char('-');
            // Negating in unsigned arithmetic keeps INT32_MIN well defined: it comes out as
            // 2147483648, which an int32_t could not hold.
            Unsigned(0u - static_cast<uint32_t>(value));
        } else {
            Unsigned(static_cast<uint32_t>(value));
        }
    }
};

// The first 31 characters of a number text: all the loader reads.
struct NumberText {
    char text[kSettingNumberTextLimit + 1];
    // Length of the whole value before the cut, so callers can tell that characters beyond the
    // limit were left out.
    uint32_t rawLength;
    double value;
    // An offset and not a pointer, because the struct is returned by value and a pointer into
    // `text` could be left pointing at the old copy.
    uint32_t taken;  // characters the parser took as the number
    bool plain;      // reads as what it looks like
};

// Parses the shortened copy and never `raw` itself, so that checks and messages see the number the
// loader sees. `plain` needs a digit among the characters taken, nothing after them but a single
// final '.', and no leading space.
NumberText ReadNumberText(const char* raw) {
    NumberText n;
    n.rawLength = TextLength(raw);
    BoundedCopy(n.text, sizeof(n.text), raw, kSettingNumberTextLimit);
    const char* end = n.text;
    n.value = ParseSettingNumber(n.text, &end);
    n.taken = static_cast<uint32_t>(end - n.text);
    bool hasDigit = false;
    for (uint32_t k = 0; k < n.taken; ++k) hasDigit = hasDigit || IsDigit(n.text[k]);
    // "5." reads as 5, which is what it looks like; leading spaces are skipped, but a
    // value that starts with them looks like something else to most readers.
    const bool restEmpty = *end == '\0' || (end[0] == '.' && end[1] == '\0');
    n.plain = hasDigit && restEmpty && n.text[0] != ' ';
    return n;
}

// Where a ';' or "//" stands in the value, or -1.
int32_t CommentMark(const char* raw) {
    // Looking one character ahead stays inside the text: after a '/' there is at least the
    // terminating zero. A single '/' is not a mark.
    for (int32_t i = 0; raw[i] != '\0'; ++i)
        if (raw[i] == ';' || (raw[i] == '/' && raw[i + 1] == '/')) return i;
    return -1;
}

// How a number text is read, as players would write it: the whole number for a
// whole-number key, the part of the text the parser took for a float key ("1e3" -> 1).
void WriteReadAs(MessageWriter& w, const SettingKey& key, const NumberText& n) {
    if (key.kind == SettingKind::Integer) {
        w.Integer(SettingNumberToInteger(n.value));
        return;
    }
    uint32_t from = 0;
    while (n.text[from] == ' ') ++from;
    // With a text of spaces only, `from` can pass `to`. The comparisons below allow for that, and
    // the no-digit return comes before `to - from`, which would wrap round.
    uint32_t to = n.taken;
    if (to > from && n.text[to - 1] == '.') --to;
    bool hasDigit = false;
    for (uint32_t k = from; k < to; ++k) hasDigit = hasDigit || IsDigit(n.text[k]);
    const bool negative = from < to && n.text[from] == '-';
    if (negative) {
        w.Char('-');
        ++from;
    }
    if (!hasDigit) {
        w.Char('0');
        return;
    }
    // Puts a zero before a bare point. If the parser took "-.5", the sign is already written and
    // `from` has moved past it, so the message shows "-0.5".
    if (n.text[from] == '.') w.Char('0');
    w.Text(n.text + from, to - from);
}

// "in screen heights": what a key's unit is called in messages.
const char* UnitName(const SettingKey& key) {
    switch (key.unit) {
        case KeyUnit::ScreenHeight: return "in screen heights";
        case KeyUnit::ScreenWidth: return "in screen widths";
        case KeyUnit::Other: break;
    }
    return "in its own unit";
}

// The most screens a size or position can sensibly span.
constexpr float kScreensAtMost = 2.0f;

// A key whose value is a fraction 0..1 that the loader holds to (a threshold, an opacity).
bool IsFractionKey(const SettingKey& key) { return key.rule == KeyRule::Threshold || key.rule == KeyRule::UnitClamped; }

// A name is near enough for a suggestion within a third of its length, and 2 at least.
bool NearEnough(const char* name, uint32_t distance) {
    // The length is that of the name the player wrote, not of the candidate. A 12-letter name
    // allows a distance of 4; a 5-letter one has a third of 1 and so gets the minimum of 2.
    const uint32_t third = TextLength(name) / 3;
    return distance <= (third > 2 ? third : 2);
}

// "State01" or "State14": a Context key that looks like a state's key. `*state` receives
// the state number when it is one of 0 to 13, else -1.
bool IsContextStateKey(const char* key, int32_t* state) {
    // A key shorter than the prefix fails at its terminating zero, which matches no prefix letter,
    // so the loop does not read past its end.
    const char prefix[] = "state";
    for (int i = 0; i < 5; ++i)
        if (LowerAscii(key[i]) != prefix[i]) return false;
    const char* digits = key + 5;
    if (*digits == '\0') return false;
    uint32_t number = 0;
    // Stays set once the number has passed the last state. A very long row of digits may wrap
    // `number` round to a small value, and this flag keeps that from being taken for a real state.
    bool large = false;
    for (const char* p = digits; *p != '\0'; ++p) {
        if (!IsDigit(*p)) return false;
        number = number * 10 + static_cast<uint32_t>(*p - '0');
        large = large || number >= static_cast<uint32_t>(kContextStateCount);
    }
    *state = large ? -1 : static_cast<int32_t>(number);
    return true;
}

}  // namespace

// Short label of a rule, in static storage. UnknownKey and OtherSectionKey share one label, so it
// can't serve to tell rules apart. The switch has no default, which lets compilers that check enum
// switches point out a rule added without a label.
const char* SettingRuleName(SettingRule rule) {
    switch (rule) {
        case SettingRule::None: return "none";
        case SettingRule::NumberCut: return "number cut";
        case SettingRule::InlineComment: return "comment in value";
        case SettingRule::NumberText: return "number";
        case SettingRule::IntegerCut: return "whole number";
        case SettingRule::NotPositive: return "size not positive";
        case SettingRule::OffScreen: return "off screen";
        case SettingRule::TooLarge: return "size too large";
        case SettingRule::TextCut: return "text cut";
        case SettingRule::BadColour: return "colour";
        case SettingRule::OutOfRange: return "range";
        case SettingRule::BadRatio: return "ratio";
        case SettingRule::WeaponKeyLong: return "long weapon key";
        case SettingRule::UnknownSection: return "unknown section";
        case SettingRule::UnknownKey: return "unknown key";
        case SettingRule::OtherSectionKey: return "unknown key";
        case SettingRule::ContextKey: return "context key";
        case SettingRule::Count: break;
    }
    return "";
}

bool SettingNamesEqual(const char* a, const char* b) { return SameTextIgnoringAsciiCase(a, b); }

namespace {

bool IsPaletteKey(const SettingKey& key) { return key.rule == KeyRule::Palette; }

// A float key's initial value (the field is a float of the record).
float InitialFloat(const SettingKey& key) {
    // Finds the field by its byte offset in the record of initial values. The key must be of the
    // Float kind: the bytes of another kind would be read as a float without any warning.
    return *reinterpret_cast<const float*>(reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset);
}

}  // namespace

// Returns a pointer into the static table, or null when that section has no such key. Both names
// must match, since one key name may stand in several sections.
const SettingKey* FindSettingKey(const char* section, const char* key) {
    for (uint32_t i = 0; i < kSettingKeyCount; ++i)
        if (SettingNamesEqual(kSettingKeys[i].section, section) && SettingNamesEqual(kSettingKeys[i].key, key))
            return &kSettingKeys[i];
    return nullptr;
}

bool IsStartupSection(const char* section) {
    for (uint32_t s = 0; s < kStartupSections.count; ++s)
        if (SettingNamesEqual(kStartupSections.names[s], section)) return true;
    return false;
}

// The row found also carries the key and value capacities that the weapon entry functions below
// measure against. Null means the section is not a per-weapon one.
const PerWeaponSectionRow* FindPerWeaponSection(const char* section) {
    for (const PerWeaponSectionRow& w : kPerWeaponSections)
        if (SettingNamesEqual(w.name, section)) return &w;
    return nullptr;
}

// Returns the rules broken as a bit mask, 0 for none. Colour, Ratio and Text values are settled in
// their own branches; Integer and Float values share the number reading after them. Several bits
// can be set at once, and each is described by its own call to DescribeSettingValue.
uint32_t CheckSettingValue(const SettingKey& key, const char* raw) {
    // An empty value breaks no rule.
    if (raw[0] == '\0') return 0;
    // Looked for in the whole raw text, so a mark beyond the 31 characters the number reader keeps
    // is found too.
    const uint32_t comment = CommentMark(raw) >= 0 ? SettingRuleBit(SettingRule::InlineComment) : 0;
    if (key.kind == SettingKind::Colour) {
        // As the loader reads it: the first 31 characters.
        const NumberText n = ReadNumberText(raw);
        SettingColour colour;
        return comment | (ParseSettingColour(n.text, &colour) ? 0 : SettingRuleBit(SettingRule::BadColour));
    }
    if (key.kind == SettingKind::Ratio) {
        // As the loader reads it: the first 31 characters.
        const NumberText n = ReadNumberText(raw);
        uint32_t found = comment;
        if (n.rawLength > kSettingNumberTextLimit) found |= SettingRuleBit(SettingRule::NumberCut);
        float ratio;
        const SettingRatioForm form = ParseSettingRatio(n.text, &ratio);
        if (form == SettingRatioForm::Malformed || form == SettingRatioForm::NotPositive)
            found |= SettingRuleBit(SettingRule::BadRatio);
        return found;
    }
    if (key.kind == SettingKind::Text) {
        // One place of the capacity is for the terminating zero: a text of exactly textCapacity -
        // 1 characters still fits.
        const uint32_t cut = TextLength(raw) > key.textCapacity - 1 ? SettingRuleBit(SettingRule::TextCut) : 0;
        return comment | cut;
    }
    const NumberText n = ReadNumberText(raw);
    uint32_t found = comment;
    if (n.rawLength > kSettingNumberTextLimit) found |= SettingRuleBit(SettingRule::NumberCut);
    // A comment explains the odd reading better ("0.3 ; wider" reads as 0.3), and the
    // rules below then look at the number that was read.
    if (!n.plain && comment == 0) {
        // A key that replaces or clamps what it cannot take says so too ("50%" is read
        // as 50, and an opacity of 50 is clamped to 1).
        if (key.kind == SettingKind::Float) {
            const float value = static_cast<float>(n.value);
            if (SettingFloatInRange(key, value) != value)
                found |= SettingRuleBit(key.rule == KeyRule::Scale ? SettingRule::NotPositive : SettingRule::OutOfRange);
        }
        // Leaves before the size and position rules, as the number may not be what the player
        // meant. With a comment mark present the code goes on instead: "3 ; wide" is judged as 3.
        return found | SettingRuleBit(SettingRule::NumberText);
    }
    if (key.kind == SettingKind::Integer) {
        const int32_t integer = SettingNumberToInteger(n.value);
        // Compares the integer with the number as read: 2.5 gives 2, which differs. A number
        // outside the int32_t range comes back as INT32_MIN and differs as well, so this one bit
        // covers both and the message tells them apart.
        if (static_cast<double>(integer) != n.value) found |= SettingRuleBit(SettingRule::IntegerCut);
        // Judges the integer that is used, not the text: 1.5 becomes 1, a palette that exists, and
        // only IntegerCut is reported.
        if (IsPaletteKey(key) && !(integer >= 0 && integer < kBarPaletteCount))
            found |= SettingRuleBit(SettingRule::OutOfRange);
        return found;
    }
    const float value = static_cast<float>(n.value);
    // SettingFloatInRange gives the value that will be used in the end. Any difference from the
    // value read means it was replaced or clamped, so the range itself needs no second copy here.
    if (SettingFloatInRange(key, value) != value)
        found |= SettingRuleBit(key.rule == KeyRule::Scale ? SettingRule::NotPositive : SettingRule::OutOfRange);
    switch (key.rule) {
        case KeyRule::Positive:
            if (!(value > 0.0f)) found |= SettingRuleBit(SettingRule::NotPositive);
            // Only keys counted in screens have this upper bound: 3 on a screen-height key is too
            // large, while 3 on a key with its own unit is accepted.
            if (value > kScreensAtMost && key.unit != KeyUnit::Other) found |= SettingRuleBit(SettingRule::TooLarge);
            break;
        case KeyRule::Position:
            // Both ends are allowed: -1 and 2 pass, -1.1 and 2.1 are reported.
            if (value < -1.0f || value > kScreensAtMost) found |= SettingRuleBit(SettingRule::OffScreen);
            break;
        case KeyRule::PositionOrNegative:
            // Has no lower bound, because a negative value here asks for the automatic place.
            if (value > kScreensAtMost) found |= SettingRuleBit(SettingRule::OffScreen);
            break;
        default: break;
    }
    return found;
}

// The key and the value are measured separately, so both bits may come back together. A section
// that isn't per-weapon yields 0, since it has no capacities to measure against.
uint32_t CheckWeaponEntry(const char* section, const char* key, const char* value) {
    const PerWeaponSectionRow* w = FindPerWeaponSection(section);
    if (w == nullptr) return 0;
    uint32_t found = 0;
    if (TextLength(key) > w->keyCapacity - 1) found |= SettingRuleBit(SettingRule::WeaponKeyLong);
    if (TextLength(value) > w->valueCapacity - 1) found |= SettingRuleBit(SettingRule::TextCut);
    return found;
}

// Returns the section of the first match in table order, or null if no section has the key.
// `sections` may be null; otherwise it receives the number of matches, 0 when there are none.
const char* SectionOfKey(const char* key, uint32_t* sections) {
    const char* first = nullptr;
    uint32_t count = 0;
    // Each section counted once: a key name stands once in a section.
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        if (!SettingNamesEqual(kSettingKeys[i].key, key)) continue;
        if (first == nullptr) first = kSettingKeys[i].section;
        ++count;
    }
    if (sections != nullptr) *sections = count;
    return first;
}

// Judges the section first and the key only if the section is known, so a misspelt section hides
// any trouble with its keys. A null `key` checks the section alone. `nearest` and `candidates` may
// each be null; a name put in `nearest` belongs to the static tables and must not be freed.
SettingRule CheckSettingName(const char* section, const char* key, const char** nearest, uint32_t* candidates) {
    const char* best = nullptr;
    uint32_t tied = 0;  // the names as near as `best`, or the sections that read the key
    SettingRule rule = SettingRule::None;
    if (FindPerWeaponSection(section) != nullptr) {
        // Any key of a per-weapon section is a weapon name.
    } else if (!IsStartupSection(section)) {
        rule = SettingRule::UnknownSection;
        uint32_t bestDistance = 0xFFFFFFFFu;
        // A nearer name resets the tie count to 0 and is then counted by the second test, so a
        // single winner ends at 1. Distances 3, 2, 2 leave the count at 1, 1, 2, with `best` still
        // the first of the two nearest.
        auto consider = [&](const char* name) {
            const uint32_t d = SettingNameDistance(section, name);
            if (d < bestDistance) {
                bestDistance = d;
                best = name;
                tied = 0;
            }
            if (d == bestDistance) ++tied;
        };
        for (uint32_t s = 0; s < kStartupSections.count; ++s) consider(kStartupSections.names[s]);
        for (const PerWeaponSectionRow& w : kPerWeaponSections) consider(w.name);
        // Dropping `best` also makes `candidates` 0 at the end, whatever the tie count reached.
        if (!NearEnough(section, bestDistance)) best = nullptr;
    } else if (key != nullptr && FindSettingKey(section, key) == nullptr) {
        int32_t state = -1;
        // The exact spelling has already failed to match, so a key such as "State01" is compared
        // by its number: it reads as 1, and the table's key with number 1 becomes the suggestion.
        if (SettingNamesEqual(section, "Context") && IsContextStateKey(key, &state)) {
            rule = SettingRule::ContextKey;
            if (state >= 0) {
                for (uint32_t i = 0; i < kSettingKeyCount && best == nullptr; ++i) {
                    const SettingKey& k = kSettingKeys[i];
                    int32_t n = -1;
                    if (SettingNamesEqual(k.section, "Context") && IsContextStateKey(k.key, &n) && n == state)
                        best = k.key;
                }
                tied = best != nullptr ? 1 : 0;
            }
        } else {
            // A name known in another section is reported before any spelling is guessed at. Here
            // the count is the number of sections that have the key, not of equally near names.
            best = SectionOfKey(key, &tied);
            if (best != nullptr) {
                rule = SettingRule::OtherSectionKey;
            } else {
                rule = SettingRule::UnknownKey;
                uint32_t bestDistance = 0xFFFFFFFFu;
                for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
                    // Candidates come from the same section only, as a similar name elsewhere
                    // would not work where the player wrote it.
                    if (!SettingNamesEqual(kSettingKeys[i].section, section)) continue;
                    const uint32_t d = SettingNameDistance(key, kSettingKeys[i].key);
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = kSettingKeys[i].key;
                        tied = 0;
                    }
                    if (d == bestDistance) ++tied;
                }
                if (!NearEnough(key, bestDistance)) best = nullptr;
            }
        }
    }
    if (nearest != nullptr) *nearest = best;
    if (candidates != nullptr) *candidates = best != nullptr ? tied : 0;
    return rule;
}

// Writes the message for one rule, which should be a rule that CheckSettingValue reported for this
// same key and text: the wording takes the fault as given and does not test it again. Returns the
// number of characters stored, so a message cut by a small buffer returns the shorter length.
uint32_t DescribeSettingValue(SettingRule rule, const SettingKey& key, const char* raw, char* out,
                              uint32_t capacity) {
    MessageWriter w(out, capacity);
    const NumberText n = ReadNumberText(raw);
    switch (rule) {
        case SettingRule::NumberCut:
            w.Text("the value has ");
            w.Unsigned(n.rawLength);
            w.Text(" characters; only the first 31 are read: ");
            w.Quoted(n.text);
            break;
        case SettingRule::InlineComment:
            w.Quoted(raw);
            w.Text(" is all value: a ';' or '//' after a value is part of it, not a comment");
            if (key.kind != SettingKind::Text && key.kind != SettingKind::Ratio) {
                w.Text(", and the number is read as ");
                WriteReadAs(w, key, n);
            }
            w.Text("; put comments on a line of their own, starting with ';'");
            break;
        case SettingRule::NumberText:
            w.Quoted(n.text);
            w.Text(" is read as ");
            WriteReadAs(w, key, n);
            w.Text(": numbers are plain decimals (digits, an optional leading '-' and one '.')");
            if (n.text[n.taken] != '\0') {
                w.Text("; reading stops at ");
                w.Quoted(n.text + n.taken);
            }
            break;
        case SettingRule::IntegerCut: {
            const int32_t integer = SettingNumberToInteger(n.value);
            w.Quoted(n.text);
            w.Text(" is used as ");
            w.Integer(integer);
            w.Text(": this key takes whole numbers");
            // INT32_MIN marks a number that does not fit an int32_t. Saying that the fraction was
            // dropped would be wrong for it.
            w.Text(integer == INT32_MIN ? " (the value is out of range)" : ", the fraction is dropped");
            break;
        }
        case SettingRule::NotPositive:
            w.Quoted(n.text);
            if (key.rule == KeyRule::Scale)
                w.Text(" is not above 0: the pieces are drawn at the size their own keys give, as with 1");
            else
                w.Text(" is zero or below: a size or scale must be above 0, or nothing is drawn");
            break;
        case SettingRule::OffScreen:
            w.Quoted(n.text);
            w.Text(" is far outside the screen: this key counts ");
            w.Text(UnitName(key));
            w.Text(", 0 to 1 across it");
            if (key.rule == KeyRule::PositionOrNegative) w.Text(" (or negative for the automatic place)");
            break;
        case SettingRule::TooLarge:
            w.Quoted(n.text);
            w.Text(" is more than two screens: this key counts ");
            w.Text(UnitName(key));
            w.Text(" (1 is the whole screen), so nothing sensible is drawn");
            break;
        case SettingRule::TextCut:
            w.Quoted(raw);
            w.Text(" has ");
            w.Unsigned(TextLength(raw));
            w.Text(" characters; the plug-in uses the first ");
            w.Unsigned(key.textCapacity - 1);
            w.Text(": ");
            w.Quoted(raw, key.textCapacity - 1);
            break;
        case SettingRule::BadColour: {
            w.Quoted(n.text);
            w.Text(" is not a colour (three whole numbers 0 to 255, separated by commas): the palette's colour is "
                   "used instead (");
            // The colour used depends on the Palette setting, which this function is not given, so
            // the colours of all palettes are listed.
            for (int32_t p = 0; p < kBarPaletteCount; ++p) {
                if (p > 0) w.Text(", ");
                w.Colour(PaletteColourOf(key, p));
                w.Text(" with Palette=");
                w.Integer(p);
            }
            w.Char(')');
            break;
        }
        case SettingRule::BadRatio: {
            float ratio;
            w.Quoted(n.text);
            // Parsed again only to learn which of the two faults it is; the ratio itself is not
            // used.
            if (ParseSettingRatio(n.text, &ratio) == SettingRatioForm::NotPositive)
                w.Text(" is not above 0: a ratio's width and height must be above 0");
            else
                w.Text(" is not a ratio (W:H such as 16:9, or a decimal such as 1.7778)");
            w.Text("; the box is placed on the whole screen, as with 0");
            break;
        }
        case SettingRule::OutOfRange: {
            w.Quoted(n.text);
            if (IsPaletteKey(key)) {
                w.Text(" names no palette (0 classic, 1 colour-blind safe): the classic palette, 0, is used instead");
                break;
            }
            // The value after clamping: for an opacity of 50 the message names 1. Threshold keys
            // aren't clamped but go back to their default, hence the separate wording.
            const float used = SettingFloatInRange(key, static_cast<float>(n.value));
            w.Text(" is outside 0 to 1: ");
            if (key.rule == KeyRule::Threshold) {
                w.Text("the default, ");
                w.Fraction(InitialFloat(key));
                w.Text(", is used instead");
            } else {
                w.Text("it is clamped to ");
                w.Fraction(used);
            }
            break;
        }
        // Not about a value of the table's keys: DescribeWeaponEntry and DescribeSettingName.
        case SettingRule::None:
        case SettingRule::WeaponKeyLong:
        case SettingRule::UnknownSection:
        case SettingRule::UnknownKey:
        case SettingRule::OtherSectionKey:
        case SettingRule::ContextKey:
        case SettingRule::Count:
            break;
    }
    // Advice on what to write follows the explanation. A cut text gets none, because its message
    // already shows the part that is used.
    if (rule != SettingRule::TextCut && key.kind != SettingKind::Text) {
        char advice[96];
        // A return of 0 means there is no advice, and then no separator is written either.
        if (DescribeSettingAdvice(key, raw, advice, sizeof(advice)) != 0) {
            w.Text("; ");
            w.Text(advice);
        }
    }
    return w.length;
}

namespace {

// A switch written as a word: "true", "yes" and "on" are 1, "false", "no" and "off" 0 (in
// any letter case); -1 for any other text.
int32_t SwitchWord(const char* raw) {
    static const char* const kWords[] = {"false", "no", "off", "true", "yes", "on"};
    // Relies on the order of the list: the first three words mean off, the last three on. The
    // whole text must match, so "yes please" is no switch word.
    for (uint32_t i = 0; i < 6; ++i)
        if (SettingNamesEqual(raw, kWords[i])) return i < 3 ? 0 : 1;
    return -1;
}

}  // namespace

// Guesses the value a player meant, writes it to `out` and tells how sure the guess is. None and
// Choices write no value; Clear, Likely and Default do. The order of the tests matters:
// percentages and decimal commas are tried before the general reading, which would make 0 of
// "0,5".
SettingMeaning MeantSettingValue(const SettingKey& key, const char* raw, char* out, uint32_t capacity) {
    MessageWriter w(out, capacity);
    // A text is what it is; a ratio's own message says how ratios are written.
    if (key.kind == SettingKind::Text || key.kind == SettingKind::Ratio) return SettingMeaning::None;
    if (IsSwitchKey(key)) {
        // Only words are handled here. Any other text, digits included, leaves the player with the
        // two choices.
        const int32_t word = SwitchWord(raw);
        if (word < 0) return SettingMeaning::Choices;
        w.Integer(word);
        return SettingMeaning::Clear;
    }
    const NumberText n = ReadNumberText(raw);
    if (key.kind == SettingKind::Colour) {
        // Three whole numbers anywhere in the text ("64 200 64", "(64;200;64)") are most
        // likely the colour meant; else the classic palette's colour.
        uint32_t parts[3] = {0, 0, 0}, count = 0;
        bool fits = true;
        for (const char* p = raw; *p != '\0';) {
            if (!IsDigit(*p)) {
                ++p;
                continue;
            }
            uint32_t part = 0;
            // Stops growing at four digits so that a long row of digits can't overflow: "99999999"
            // stays at 9999 while the loop still runs through the rest. Anything above 255 fails
            // the range test anyway.
            for (; IsDigit(*p); ++p) part = part < 1000 ? part * 10 + static_cast<uint32_t>(*p - '0') : part;
            if (count < 3) parts[count] = part;
            // Counts past three on purpose: "1.5,2,3" holds four numbers, so it is not taken for a
            // colour.
            ++count;
            fits = fits && part <= 255;
        }
        if (count == 3 && fits) {
            w.Colour({static_cast<uint8_t>(parts[0]), static_cast<uint8_t>(parts[1]), static_cast<uint8_t>(parts[2]), 0});
            return SettingMeaning::Likely;
        }
        w.Colour(PaletteColourOf(key, 0));  // the classic palette's
        return SettingMeaning::Default;
    }
    if (IsPaletteKey(key)) return SettingMeaning::Choices;
    // "50%" and a too large "50" for a key of 0 to 1 or of screens: a percentage meant.
    const bool percent = [&] {
        for (const char* p = raw; *p != '\0'; ++p)
            if (*p == '%') return true;
        return false;
    }();
    const bool fraction = IsFractionKey(key) || key.unit != KeyUnit::Other;
    const float hundredth = static_cast<float>(n.value / 100.0);
    const float limit = IsFractionKey(key) ? 1.0f : kScreensAtMost;
    // "50%" gives 0.5. Without the sign, a number must be 10 or more and the key a fraction or
    // counted in screens, so a plain "5" isn't taken for a percentage. The limit keeps the result
    // usable: 150 becomes 1.5 on a screen key but is refused on a fraction key, which ends at 1.
    if (key.kind == SettingKind::Float && (percent || (fraction && n.value >= 10.0)) && hundredth > 0.0f &&
        hundredth <= limit) {
        w.Number(hundredth);
        return SettingMeaning::Likely;
    }
    // "0,5": a decimal comma. Its one clear meaning when the point makes the whole text one
    // plain number; with more behind it ("0,5abc"), only the likely one.
    uint32_t comma = 0;
    while (n.text[comma] != '\0' && n.text[comma] != ',') ++comma;
    // The parser must have stopped exactly at the comma, with a digit behind it. For "0,5" it
    // takes one character and the comma stands at index 1, so the two agree.
    if (key.kind == SettingKind::Float && n.text[comma] == ',' && comma == n.taken && IsDigit(n.text[comma + 1])) {
        char fixed[kSettingNumberTextLimit + 1];
        BoundedCopy(fixed, sizeof(fixed), n.text, sizeof(fixed));
        fixed[comma] = '.';
        const char* end = fixed;
        ParseSettingNumber(fixed, &end);
        // Writes only what the parser accepts after the change: "0,5abc" gives "0.5".
        w.Text(fixed, static_cast<uint32_t>(end - fixed));
        // A value longer than the limit can't be Clear, as the characters cut off were never
        // looked at.
        return *end == '\0' && n.rawLength <= kSettingNumberTextLimit ? SettingMeaning::Clear : SettingMeaning::Likely;
    }
    bool hasDigit = false;
    for (uint32_t k = 0; k < n.taken; ++k) hasDigit = hasDigit || IsDigit(n.text[k]);
    if (key.kind == SettingKind::Integer) {
        const int32_t integer = SettingNumberToInteger(n.value);
        // Without the digit test, a text with no number in it would be offered as 0. INT32_MIN
        // stands for out of range, so the key's default is offered instead.
        if (hasDigit && integer != INT32_MIN) {
            w.Integer(integer);
            return SettingMeaning::Likely;
        }
        w.Integer(key.integerDefault);
        return SettingMeaning::Default;
    }
    // A plain number that the rules refuse, or text that reads as no number: the default.
    const float value = static_cast<float>(n.value);
    // The number read is offered only if it would pass in its turn: kept as it is by the loader's
    // range, above -1, at most 2, and above 0 for a size. "0.3abc" gives 0.3; "-3abc" falls
    // through to the default.
    const bool usable = hasDigit && SettingFloatInRange(key, value) == value && value > -1.0f &&
                        !(key.rule == KeyRule::Positive && !(value > 0.0f)) && !(value > kScreensAtMost);
    if (usable) {
        w.Number(value);
        return SettingMeaning::Likely;
    }
    // Written in the form of the default settings file, so the advice matches the text players see
    // there.
    w.Number(InitialFloat(key), false);
    return SettingMeaning::Default;
}

// Turns the guess of MeantSettingValue into a phrase such as "write 0.5" for "50%". Returns 0 with
// an empty text when there is nothing to advise. Switches and palettes list their choices even if
// the guess was clear.
uint32_t DescribeSettingAdvice(const SettingKey& key, const char* raw, char* out, uint32_t capacity) {
    MessageWriter w(out, capacity);
    char meant[kSettingNumberWriteCapacity];
    const SettingMeaning meaning = MeantSettingValue(key, raw, meant, sizeof(meant));
    if (meaning == SettingMeaning::None) return 0;
    if (IsSwitchKey(key)) {
        w.Text("write 1 for on, 0 for off");
        return w.length;
    }
    if (IsPaletteKey(key)) {
        w.Text("write 0 for the classic colours, 1 for the colour-blind safe ones");
        return w.length;
    }
    w.Text("write ");
    // The Integer case only adds a lead-in and shares the ending below, while the Float case
    // finishes its own sentence and returns. Likely and Clear values, and default colours, go
    // straight to the ending.
    if (meaning == SettingMeaning::Default && key.kind == SettingKind::Integer) {
        w.Text("a whole number such as ");
    } else if (meaning == SettingMeaning::Default && key.kind == SettingKind::Float) {
        w.Text(IsFractionKey(key) ? "a number from 0 to 1, such as " : "a number such as ");
        w.Text(meant);
        w.Text(" (the default)");
        return w.length;
    }
    w.Text(meant);
    return w.length;
}

bool IsSwitchKey(const SettingKey& key) { return key.rule == KeyRule::Switch; }

// Returns true only when a message was written. The test is left to ResolveBarLook, so the message
// appears exactly when that function has set the player's thresholds aside, and the defaults shown
// are the ones it chose.
bool DescribeBarThresholds(const HudSettingsRecord::BarsSection& bars, char* out, uint32_t capacity) {
    MessageWriter w(out, capacity);
    const BarLook look = ResolveBarLook(bars);
    if (look.thresholdsKept) return false;
    // Key names come from the table, so the message uses the spelling players have to write.
    const char* const mid = kSettingKeys[kHealthMidKeyIndex].key;
    const char* const low = kSettingKeys[kHealthLowKeyIndex].key;
    w.Text(low);
    w.Char(' ');
    w.Fraction(bars.HealthLow);
    w.Text(" is above ");
    w.Text(mid);
    w.Char(' ');
    w.Fraction(bars.HealthMid);
    w.Text(": both keep their defaults, ");
    w.Text(mid);
    w.Char(' ');
    w.Fraction(look.healthMid);
    w.Text(" and ");
    w.Text(low);
    w.Char(' ');
    w.Fraction(look.healthLow);
    return true;
}

// Takes one rule at a time, like DescribeSettingValue, with the limits of the section's own row. A
// section that isn't per-weapon gives 0 and an empty text.
uint32_t DescribeWeaponEntry(SettingRule rule, const char* section, const char* key, const char* value,
                             char* out, uint32_t capacity) {
    MessageWriter w(out, capacity);
    const PerWeaponSectionRow* ws = FindPerWeaponSection(section);
    if (ws == nullptr) return 0;
    if (rule == SettingRule::WeaponKeyLong) {
        w.Text("the key has ");
        w.Unsigned(TextLength(key));
        w.Text(" characters; a weapon name longer than ");
        // The longest name that fits, as one place of the capacity is for the terminating zero.
        w.Unsigned(ws->keyCapacity - 1);
        w.Text(" is looked up again in every frame");
    } else if (rule == SettingRule::TextCut) {
        w.Text("the ");
        w.Text(ws->what);
        w.Text(" has ");
        w.Unsigned(TextLength(value));
        w.Text(" characters; the plug-in uses the first ");
        w.Unsigned(ws->valueCapacity - 1);
        w.Text(": ");
        w.Quoted(value, ws->valueCapacity - 1);
    }
    return w.length;
}

// Words the rule that CheckSettingName returned; `nearest` should be the name it gave along with
// it. Null is allowed and leaves out the suggestion.
uint32_t DescribeSettingName(SettingRule rule, const char* section, const char* key, const char* nearest,
                             char* out, uint32_t capacity) {
    (void)section;
    MessageWriter w(out, capacity);
    switch (rule) {
        case SettingRule::UnknownSection:
            w.Text("the plug-in never reads this section");
            if (nearest != nullptr) {
                w.Text("; did you mean [");
                w.Text(nearest);
                w.Text("]?");
            }
            break;
        case SettingRule::UnknownKey:
            w.Text("the plug-in never reads this key");
            if (nearest != nullptr) {
                w.Text("; did you mean ");
                w.Text(nearest);
                w.Text("?");
            }
            break;
        case SettingRule::OtherSectionKey: {
            // A key name that several sections read ("Y") names each of them.
            w.Text("the plug-in never reads this key in this section; it belongs in ");
            // Counted before writing, because the last section is joined with " or " and the
            // others with commas: "[A], [B] or [C]". A null key leaves the count at 0 and takes
            // the single-section form.
            uint32_t sections = 0;
            if (key != nullptr) SectionOfKey(key, &sections);
            if (sections < 2 || nearest == nullptr) {
                w.Char('[');
                w.Text(nearest != nullptr ? nearest : "?");
                w.Char(']');
                break;
            }
            uint32_t named = 0;
            for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
                if (!SettingNamesEqual(kSettingKeys[i].key, key)) continue;
                ++named;
                // The loop uses the same comparison as SectionOfKey, so `named` reaches `sections`
                // exactly at the last match.
                if (named > 1) w.Text(named == sections ? " or " : ", ");
                w.Char('[');
                w.Text(kSettingKeys[i].section);
                w.Char(']');
            }
            break;
        }
        case SettingRule::ContextKey:
            w.Text("never read: ");
            // CheckSettingName gives no name when the state number is outside the range. Otherwise
            // the number is valid and only its spelling is at fault.
            if (nearest == nullptr) {
                w.Text("the context states are 0 to 13");
            } else {
                w.Text("state numbers are written without leading zeros (");
                w.Text(nearest);
                w.Text(")");
            }
            break;
        // Not about a name: DescribeSettingValue and DescribeWeaponEntry.
        case SettingRule::None:
        case SettingRule::NumberCut:
        case SettingRule::InlineComment:
        case SettingRule::NumberText:
        case SettingRule::IntegerCut:
        case SettingRule::NotPositive:
        case SettingRule::OffScreen:
        case SettingRule::TooLarge:
        case SettingRule::TextCut:
        case SettingRule::WeaponKeyLong:
        case SettingRule::BadColour:
        case SettingRule::OutOfRange:
        case SettingRule::BadRatio:
        case SettingRule::Count:
            break;
    }
    return w.length;
}

// Edit distance: the fewest letters to insert, delete or replace to turn one name into the other,
// ignoring ASCII case. Two swapped neighbours cost 2. An empty name is as far away as the other is
// long.
uint32_t SettingNameDistance(const char* a, const char* b) {
    constexpr uint32_t kLongest = 63;
    const uint32_t m = TextLength(a), n = TextLength(b);
    // Longer names would not fit the fixed row. The large result keeps them from passing as near
    // in ordinary use.
    if (m > kLongest || n > kLongest) return 0xFFFFu;
    // One row of the usual table is enough: before round i, row[j] is the distance from the first
    // i - 1 letters of `a` to the first j of `b`, and the round overwrites it from left to right.
    uint32_t row[kLongest + 1];
    for (uint32_t j = 0; j <= n; ++j) row[j] = j;
    for (uint32_t i = 1; i <= m; ++i) {
        uint32_t diagonal = row[0];
        row[0] = i;
        for (uint32_t j = 1; j <= n; ++j) {
            // The old row[j] must be saved before it is overwritten, as it is the diagonal
            // neighbour of the next column.
            const uint32_t above = row[j];
            // Takes the cheapest of replacing or matching, deleting a letter of `a`, and inserting
            // one of `b`. For "ab" and "b", row[1] is 1 after 'a'; then 'b' matches on a diagonal
            // of 1, so the result stays 1.
            uint32_t best = diagonal + (LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]) ? 0 : 1);
            if (row[j] + 1 < best) best = row[j] + 1;
            if (row[j - 1] + 1 < best) best = row[j - 1] + 1;
            row[j] = best;
            diagonal = above;
        }
    }
    return row[n];
}
