// The editor's API, apart from the network: one settings file, the text the page edits,
// and the answer to each request, refused unless it carries the session's token, names the
// editor's own address as its Host and, when it has one, the page's own Origin.
//   GET  /?token=T          the page
//   GET  /keys              every key (edit_keys.h), the drag keys, the views and findings
//   POST /set               {"key": "Weapon.BoxWidth", "value": "0.3"}, or {"Weapon.Y": "0.8", ...}:
//                           the new picture's address, its pieces, and the keys again
//   POST /view              {"scenario": "armed", "width": "1280", "height": "720"}: the same
//   POST /save              the edited text into the file, unless the file changed on disk
//                           since it was read (409)
//   POST /reload            the file read again, the edits dropped
//   GET  /frame.png         the last picture
//   POST /quit              ends the editor
// The token goes in the query of every request (?token=T), the page's own requests too.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "tools/check/settings_check.h"
#include "tools/edit/edit_render.h"

// Request bodies above this size are refused (413) before they are read.
constexpr size_t kLargestRequestBody = 64 * 1024;
// The settings file is read up to this size; a larger one is not edited.
constexpr size_t kLargestSettingsFile = 16u << 20;

struct EditRequest {
    std::string method;  // "GET", "POST"
    std::string target;  // "/set?token=..."
    std::string host;    // the Host header
    std::string origin;  // the Origin header; empty when there is none
    std::string body;
    bool bodyTooLarge = false;  // over kLargestRequestBody: the body was not read
};

struct EditAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    bool quit = false;  // the editor ends once this answer is sent
};

using FrameRenderer = std::function<RenderedFrame(const std::string& iniText, const FrameView& view)>;

class EditSession {
public:
    // `path`: the one settings file the editor reads and writes (UTF-8, made absolute).
    EditSession(const std::string& path, std::string token, int port, FrameRenderer renderer);
    // Reads the file (a missing one is an empty file, made at the first save); false, with
    // `error`, when it cannot be read.
    bool Open(std::string& error);
    EditAnswer Answer(const EditRequest& request);
    const std::string& path() const { return path_; }

private:
    EditAnswer Refusal(const EditRequest& request) const;
    EditAnswer KeysAnswer();
    EditAnswer FrameAnswer();
    EditAnswer Set(const std::string& body);
    EditAnswer View(const std::string& body);
    EditAnswer Save();
    EditAnswer Reload();
    bool ReadDisk(bool& present, std::string& text, std::string& error) const;
    void CheckEdited();
    void CheckDisk();
    std::string ViewJson() const;

    std::string path_, token_;
    int port_;
    FrameRenderer renderer_;
    bool diskPresent_ = false;
    std::string diskText_;    // the file as last read or saved
    std::string editedText_;  // diskText_ with the page's edits
    std::set<std::string> changed_;
    SettingsCheck editedCheck_, diskCheck_;
    FrameView view_;
    RenderedFrame frame_;
    int frameNumber_ = 0;
};

// The value of `name` in a request target's query ("/keys?token=abc" and "token": "abc"),
// with %XX and '+' decoded; empty when it is not there.
std::string QueryValue(const std::string& target, const std::string& name);
