/*
 * Turns text into JSON strings and reads one flat JSON object back into a map. Reading is a single
 * pass of a cursor over the body: a step moves it past what it accepts, a step that meets
 * something else returns false, and ReadJsonObject hands that failure straight to its caller. The
 * cursor does not go back, so the steps have to be called in the order of the text.
 */
#include "tools/edit/edit_json.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

// Bytes from 0x80 up are copied as they are, which keeps UTF-8 text UTF-8.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative, pass
        // the test below 0x20 and be escaped as a control character.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

// Holds the text by reference, so the text must outlive the reader. `at` never passes s.size().
struct JsonReader {
    const std::string& s;
    size_t at = 0;

    void SkipSpace() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) ++at;
    }
    // On a mismatch only white space is passed over, so the caller can try another character at
    // the same place.
    bool Take(char c) {
        SkipSpace();
        if (at >= s.size() || s[at] != c) return false;
        ++at;
        return true;
    }
    // 0xE9 gives 0xC3 0xA9: the top bits go into the lead byte, then six bits into each following
    // one.
    static void PutUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    bool Hex4(uint32_t& code) {
        if (at + 4 > s.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s[at++];
            code <<= 4;
            if (c >= '0' && c <= '9') code |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') code |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') code |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    bool String(std::string& out) {
        if (!Take('"')) return false;
        out.clear();
        while (at < s.size()) {
            const char c = s[at++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= s.size()) return false;
            const char e = s[at++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xD800 && code < 0xDC00) {
                        uint32_t low = 0;
                        if (at + 2 > s.size() || s[at] != '\\' || s[at + 1] != 'u') return false;
                        at += 2;
                        if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code < 0xE000) {
                        return false;
                    }
                    PutUtf8(out, code);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    // A number, true, false or null: its own text.
    bool Word(std::string& out) {
        // A '{' or '[' stops the run at once, so a nested value comes out empty and is refused.
        SkipSpace();
        const size_t start = at;
        while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '-' || s[at] == '+' ||
                                 s[at] == '.'))
            ++at;
        out = s.substr(start, at - start);
        return !out.empty();
    }
};

}  // namespace

bool ReadJsonObject(const std::string& body, std::map<std::string, std::string>& members) {
    JsonReader r{body};
    members.clear();
    if (!r.Take('{')) return false;
    if (!r.Take('}')) {
        // After a comma a name must follow, so {"a":1,} is refused.
        do {
            std::string name, value;
            if (!r.String(name) || !r.Take(':')) return false;
            // The test below peeks at the character without skipping space itself.
            r.SkipSpace();
            if (r.at < body.size() && body[r.at] == '"' ? !r.String(value) : !r.Word(value)) return false;
            // A name given twice keeps its last value.
            members[name] = value;
        } while (r.Take(','));
        if (!r.Take('}')) return false;
    }
    r.SkipSpace();
    return r.at == body.size();
}
