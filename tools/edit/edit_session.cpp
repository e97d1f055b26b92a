/*
 * Holds one settings file as two texts, the one last read or saved and the one being edited, and
 * answers the page's requests from them. Answer sends each request through Refusal and then picks
 * the member for its path. Set changes the edited text, has it checked and rendered, and reports
 * the keys and pieces, while the picture waits in frame_ for a separate GET. Save writes the
 * edited text only while the disk still holds the text last read. Open must come first, since it
 * fills the texts, checks and frame that the answers use.
 */
#include "tools/edit/edit_session.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "tools/common/beside_file.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"
#include "tools/edit/edit_json.h"
#include "tools/edit/edit_keys.h"
#include "tools/edit/edit_page.h"
#include "tools/edit/settings_edit.h"
#include "tools/preview/preview_scenario.h"

namespace {

EditAnswer Json(int status, const std::string& body) { return {status, "application/json", body, false}; }

EditAnswer Problem(int status, const std::string& message) {
    return Json(status, "{\"error\":" + JsonString(message) + "}");
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "%41" into 4 * 16 + 1 = 65, the letter A. A '%' without two hexadecimal digits after it,
// as in "%4" or "%zz", stays in the text as it is.
std::string Decoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else out += text[i];
    }
    return out;
}

// Compares every byte whatever the first difference, so that the time taken tells nothing
// of how much of a guessed token was right.
bool SameToken(const std::string& a, const std::string& b) {
    // QueryValue gives an empty text for a missing token, so an empty one must never match, not
    // even an empty session token.
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string Decimal(float v) {
    char text[32];
    // Nine significant digits are enough to restore any finite float exactly: 0.1f becomes
    // 0.100000001.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(v));
    return text;
}

std::string PiecesJson(const RenderedFrame& frame) {
    std::string out = "[";
    for (const FramePiece& p : frame.pieces) {
        // Only the opening bracket is there before the first piece, so a longer text means that a
        // comma is due.
        if (out.size() > 1) out += ",";
        out += "{\"name\":" + JsonString(p.name) + ",\"x\":" + Decimal(p.x) + ",\"y\":" + Decimal(p.y) +
               ",\"w\":" + Decimal(p.w) + ",\"h\":" + Decimal(p.h) + ",\"keys\":[";
        for (size_t i = 0; i < p.keys.size(); ++i) out += (i > 0 ? "," : "") + JsonString(p.keys[i]);
        out += "]}";
    }
    return out + "]";
}

// The screens the page offers: the three aspect ratios at 720 lines, and two larger ones.
constexpr int kViewSizes[][2] = {{1280, 720}, {960, 720}, {1707, 720}, {1920, 1080}, {2560, 1080}};

}  // namespace

// The query is split at '&' before anything is decoded, so a %26 inside a value does not end it.
// In "/keys?a=1&token=x" the pairs start at 6 and 10, and "token" gives "x". The first pair with
// the name wins, and a name without '=' gives an empty text, as a missing one does.
std::string QueryValue(const std::string& target, const std::string& name) {
    const size_t query = target.find('?');
    if (query == std::string::npos) return "";
    for (size_t start = query + 1; start <= target.size();) {
        size_t end = target.find('&', start);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (Decoded(pair.substr(0, equals)) == name) return equals == std::string::npos ? "" : Decoded(pair.substr(equals + 1));
        start = end + 1;
    }
    return "";
}

EditSession::EditSession(const std::string& path, std::string token, int port, FrameRenderer renderer)
    : path_(AbsolutePath(path)), token_(std::move(token)), port_(port), renderer_(std::move(renderer)) {}

// Writes only to its arguments, so Save can look at the disk without losing diskText_, the text it
// compares with. A missing file is a success with an empty text.
bool EditSession::ReadDisk(bool& present, std::string& text, std::string& error) const {
    text.clear();
    present = GetFileAttributesW(WidePathForFiles(path_).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!present) return true;
    // The limit passed is one byte over the largest size allowed, so that the size test below can
    // tell a file that is too large from one that just fits.
    if (!ReadWholeFile(path_.c_str(), text, kLargestSettingsFile + 1)) {
        error = "cannot read the settings file " + path_ + ": " + FileErrorText(GetLastError());
        return false;
    }
    if (text.size() > kLargestSettingsFile) {
        error = "the settings file " + path_ + " is larger than 16 MB: not a settings file to edit";
        return false;
    }
    return true;
}

// Serves both the start and Reload. view_ is left alone, so a reload keeps the chosen scenario and
// screen. A failed render does not fail Open: the error stays in frame_, and FrameAnswer reports
// it.
bool EditSession::Open(std::string& error) {
    if (!ReadDisk(diskPresent_, diskText_, error)) return false;
    editedText_ = diskText_;
    changed_.clear();
    CheckDisk();
    CheckEdited();
    frame_ = renderer_(editedText_, view_);
    ++frameNumber_;
    return true;
}

// The check reads the file by its path and not diskText_, so it belongs right after a read or a
// save, while the two agree.
void EditSession::CheckDisk() {
    diskCheck_ = diskPresent_ ? CheckSettingsFile(path_) : SettingsCheck();
}

// The checker reads files: the edited text goes into a new temporary file for each check
// (the profile service keeps a file's parse while its last-write time stays the same).
void EditSession::CheckEdited() {
    static int counter = 0;
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW returns 0 on failure and a length above MAX_PATH when the buffer is too small.
    // The folder is then empty, and the file goes into the current directory.
    const std::string folder = n == 0 || n > MAX_PATH ? std::string() : Utf8(std::wstring(temp, n));
    const std::string file =
        folder + "hud_edit-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".ini";
    if (WriteFileWhole(file, editedText_, false).empty()) {
        editedCheck_ = CheckSettingsFile(file);
        DeleteFileW(Wide(file).c_str());
    } else {
        // Without a temporary file there is nothing to check; an empty result replaces the one
        // that belonged to the earlier text.
        editedCheck_ = SettingsCheck();
    }
}

// Gives bare members without the outer braces, for KeysAnswer to put inside its own object.
std::string EditSession::ViewJson() const {
    std::string scenarios = "[", sizes = "[";
    for (const std::string& name : BuiltInScenarioNames()) scenarios += (scenarios.size() > 1 ? "," : "") + JsonString(name);
    for (const auto& size : kViewSizes)
        sizes += (sizes.size() > 1 ? "," : "") + std::string("[") + std::to_string(size[0]) + "," + std::to_string(size[1]) + "]";
    return "\"scenarios\":" + scenarios + "],\"sizes\":" + sizes + "],\"scenario\":" + JsonString(view_.scenario) +
           ",\"width\":" + std::to_string(view_.width) + ",\"height\":" + std::to_string(view_.height);
}

EditAnswer EditSession::KeysAnswer() {
    return Json(200, "{\"file\":" + JsonString(path_) + ",\"present\":" + (diskPresent_ ? "true" : "false") +
                         ",\"keys\":" + KeysJson(editedCheck_, diskCheck_, changed_) +
                         ",\"fileFindings\":" + FileFindingsJson(editedCheck_) + ",\"drag\":" + DragJson() + "," +
                         ViewJson() + "}");
}

EditAnswer EditSession::FrameAnswer() {
    // The count in the address changes with each render, so the browser fetches the new picture.
    // The answer to /frame.png does not look at n: it sends the last frame.
    return Json(200, "{\"frame\":" + JsonString("/frame.png?token=" + token_ + "&n=" + std::to_string(frameNumber_)) +
                         ",\"frameError\":" + JsonString(frame_.ok ? "" : frame_.error) +
                         ",\"width\":" + std::to_string(view_.width) + ",\"height\":" + std::to_string(view_.height) +
                         ",\"pieces\":" + PiecesJson(frame_) + ",\"keys\":" + KeysJson(editedCheck_, diskCheck_, changed_) +
                         ",\"fileFindings\":" + FileFindingsJson(editedCheck_) + "}");
}

EditAnswer EditSession::Set(const std::string& body) {
    std::map<std::string, std::string> members;
    if (!ReadJsonObject(body, members)) return Problem(400, "the body is no JSON object of texts");
    std::map<std::string, std::string> edits;
    // A member named "key" selects the single form, which must have exactly "key" and "value".
    // Otherwise the member names are themselves the keys, so a drag can set Weapon.X and Weapon.Y
    // in one request.
    if (members.count("key") != 0) {
        if (members.size() != 2 || members.count("value") == 0)
            return Problem(400, "give {\"key\": \"Section.Key\", \"value\": \"...\"}");
        edits[members["key"]] = members["value"];
    } else {
        edits = members;
    }
    if (edits.empty()) return Problem(400, "no key to set");
    // All edits are tested before the first is applied, so a refused request leaves the text
    // unchanged. The test also ensures that KeyNamed finds each key in the next loop.
    for (const auto& edit : edits) {
        if (KeyNamed(edit.first) == nullptr) return Problem(400, "no key named " + edit.first);
        if (!IsSettingValueText(edit.second)) return Problem(400, "a value of one line, without zero bytes, for " + edit.first);
    }
    for (const auto& edit : edits) {
        const SettingKey& key = *KeyNamed(edit.first);
        // The value arrives as UTF-8 and enters the file's text in the ANSI code page, by way of
        // wide characters.
        editedText_ = WithSettingValue(editedText_, key.section, key.key, Ansi(Wide(edit.second)));
        // A key stays marked even when it is set back to the value on disk; Save and Open clear
        // the marks.
        changed_.insert(KeyName(key));
    }
    // One check and one render cover all the edits of the request.
    CheckEdited();
    frame_ = renderer_(editedText_, view_);
    ++frameNumber_;
    return FrameAnswer();
}

EditAnswer EditSession::View(const std::string& body) {
    std::map<std::string, std::string> members;
    if (!ReadJsonObject(body, members)) return Problem(400, "the body is no JSON object of texts");
    // Works on a copy, so a refused request leaves the current view in place, and a member that is
    // not given keeps its present value.
    FrameView view = view_;
    if (members.count("scenario") != 0) view.scenario = members["scenario"];
    // atoi gives 0 for a text that is no number, and the range test below judges that like any
    // other size.
    if (members.count("width") != 0) view.width = std::atoi(members["width"].c_str());
    if (members.count("height") != 0) view.height = std::atoi(members["height"].c_str());
    if (BuiltInScenarioText(view.scenario).empty()) return Problem(400, "no scenario named " + view.scenario);
    if (view.width < kSmallestScreenSide || view.height < kSmallestScreenSide || view.width > kLargestExtraWidth ||
        view.height > kLargestExtraHeight)
        return Problem(400, "a screen of " + std::to_string(kSmallestScreenSide) + " to " +
                                std::to_string(kLargestExtraWidth) + "x" + std::to_string(kLargestExtraHeight));
    view_ = view;
    frame_ = renderer_(editedText_, view_);
    ++frameNumber_;
    return FrameAnswer();
}

EditAnswer EditSession::Save() {
    bool present = false;
    std::string text, error;
    if (!ReadDisk(present, text, error)) return Problem(500, error);
    // The file as it is now, which is replaced only while it stays so: a save by another
    // program right before the replace is kept too.
    FileAsRead asRead;
    const auto changedOnDisk = [this] {
        return Json(409, "{\"changedOnDisk\":true,\"error\":" +
                             JsonString(path_ + " was changed by another program since this page read it: nothing "
                                                "was saved. Reload it to edit what it holds now.") +
                             "}");
    };
    // The order matters: asRead is filled only for a file that is present and still holds
    // diskText_. A file that cannot be read this second time counts as changed. For a missing file
    // asRead keeps its initial state, and the write below gets a null pointer instead.
    if (present != diskPresent_ || text != diskText_ || (present && (!ReadFileAsRead(path_, asRead) || asRead.bytes != text)))
        return changedOnDisk();
    if (asRead.readOnly)
        return Problem(409, path_ + " is marked read-only: nothing was saved. Clear the mark (the file's Properties, "
                                    "Read-only) to save into it.");
    bool changedMeanwhile = false;
    error = WriteFileWhole(path_, editedText_, true, present ? &asRead : nullptr, &changedMeanwhile);
    // Tested before the error text, so that a change during the write gets the 409 that asks for a
    // reload and not a plain 500.
    if (changedMeanwhile) return changedOnDisk();
    if (!error.empty()) return Problem(500, error);
    // The disk now holds the edited text, so this becomes the base for the next Save. The edited
    // text itself did not change, so its check and the picture still apply.
    diskPresent_ = true;
    diskText_ = editedText_;
    changed_.clear();
    CheckDisk();
    return Json(200, "{\"saved\":" + JsonString(path_) + ",\"keys\":" + KeysJson(editedCheck_, diskCheck_, changed_) + "}");
}

EditAnswer EditSession::Reload() {
    std::string error;
    if (!Open(error)) return Problem(500, error);
    return FrameAnswer();
}

EditAnswer EditSession::Refusal(const EditRequest& request) const {
    const std::string port = std::to_string(port_);
    const std::string host = Lower(request.host);
    if (host != "127.0.0.1:" + port && host != "localhost:" + port)
        return Problem(421, "this editor answers only at 127.0.0.1:" + port);
    if (!request.origin.empty() && Lower(request.origin) != "http://" + host)
        return Problem(403, "requests from other pages are refused");
    if (!SameToken(QueryValue(request.target, "token"), token_))
        return Problem(403, "the address lacks the editor's token: open the address hud_edit printed");
    if (request.bodyTooLarge) return Problem(413, "a request body of 64 KB at most");
    return {0, "", "", false};
}

EditAnswer EditSession::Answer(const EditRequest& request) {
    const EditAnswer refusal = Refusal(request);
    if (refusal.status != 0) return refusal;
    const std::string path = request.target.substr(0, request.target.find('?'));
    const bool get = request.method == "GET", post = request.method == "POST";
    if (path == "/" && get) return {200, "text/html; charset=utf-8", kEditorPage, false};
    if (path == "/keys" && get) return KeysAnswer();
    if (path == "/frame" && get) return FrameAnswer();
    if (path == "/frame.png" && get) {
        if (!frame_.ok) return Problem(500, frame_.error);
        return {200, "image/png", frame_.png, false};
    }
    if (path == "/set" && post) return Set(request.body);
    if (path == "/view" && post) return View(request.body);
    if (path == "/save" && post) return Save();
    if (path == "/reload" && post) return Reload();
    // Only sets the flag; the server stops after this answer has been written, so the page still
    // receives it.
    if (path == "/quit" && post) return {200, "application/json", "{\"quit\":true}", true};
    // Requests with the right method have returned above, so a known path that gets here came with
    // a wrong one.
    for (const char* known : {"/", "/keys", "/frame", "/frame.png", "/set", "/view", "/save", "/reload", "/quit"})
        if (path == known) return Problem(405, "not with " + request.method);
    return Problem(404, "no such page");
}
