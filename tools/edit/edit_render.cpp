/*
 * Plays a scenario with the plug-in, draws the frame as a PNG and lists its pieces with their
 * keys, either in this process or through a child process. The parent writes a request to the
 * child's standard input and reads the answer from its standard output before it sends the next;
 * the child loops over requests and sends each result back with its length in front. Both ends
 * share the message format and the count of renders after which a child is replaced, so they have
 * to change together.
 */
#include "tools/edit/edit_render.h"

#include <cstdio>
#include <cstdlib>

#include "tools/common/wide_text.h"
#include "tools/preview/preview_render.h"
#include "tools/preview/preview_scenario.h"
#include "tools/preview/preview_stage.h"
#include "tools/preview/stb_libraries.h"

std::vector<std::string> CalloutKeyNames(const std::string& callout) {
    std::vector<std::string> names;
    std::string section, word;
    for (size_t i = 0; i <= callout.size(); ++i) {
        // One step past the end acts as a space, so the last word is handled like the others.
        const char c = i < callout.size() ? callout[i] : ' ';
        if (c != ' ' && c != ',') {
            word += c;
            continue;
        }
        // A bracketed word sets the section for the words after it; one with '=' is left out.
        // "[Weapon] BoxWidth, Y=0.3" gives only Weapon.BoxWidth.
        if (word.size() > 2 && word.front() == '[' && word.back() == ']') section = word.substr(1, word.size() - 2);
        else if (!word.empty() && !section.empty() && word.find('=') == std::string::npos)
            names.push_back(section + "." + word);
        word.clear();
    }
    return names;
}

RenderedFrame RenderFrameHere(const std::string& plugin, const PreviewFont& font, const std::string& iniText,
                              const FrameView& view) {
    RenderedFrame out;
    const std::string text = BuiltInScenarioText(view.scenario);
    if (text.empty()) {
        out.error = "no scenario named " + view.scenario;
        return out;
    }
    const PreviewScenario scenario = ParseScenario(text).scenario;
    const TextMeasure measure = [&font](const std::string& t, float scale, int32_t, int width, int height) {
        return HostTextWidth(font, t, scale, width, height);
    };
    const StagedFrame frame = PlayScenario(scenario, view.width, view.height, plugin, true, iniText, measure);
    if (!frame.ok) {
        out.error = frame.error;
        return out;
    }
    TextureFolder textures;
    RenderOptions options;
    options.labels = false;  // the page names the pieces itself, beside the picture
    const Image image = RenderFrame(frame, font, textures, options);
    int length = 0;
    // The encoder's buffer has to be given back: it is copied into out.png and then freed with
    // FreePngBytes.
    unsigned char* png = EncodePngBytes(image.rgba.data(), image.width, image.height, length);
    if (png == nullptr) {
        out.error = "no memory to encode the picture";
        return out;
    }
    out.png.assign(reinterpret_cast<const char*>(png), static_cast<size_t>(length));
    FreePngBytes(png);
    for (const Piece& p : FramePieces(frame, font, false)) {
        if (p.kind == Piece::Kind::Guide) continue;
        // Keys and colours are read as one callout, so a section named in the first still holds in
        // the second until another is named.
        FramePiece piece{p.name, CalloutKeyNames(p.keys + ", " + p.colours), p.x, p.y, p.w, p.h};
        out.pieces.push_back(piece);
    }
    out.ok = true;
    return out;
}

namespace {

// Line ends and tabs divide the fields of FrameMessage, so they must not occur inside one.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

std::string Float(float v) {
    char text[32];
    // Nine significant digits bring a float back unchanged when it is read again.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(v));
    return text;
}

// The next line of `message` from `at` (its '\n' passed over); false at the end.
bool NextLine(const std::string& message, size_t& at, std::string& line) {
    if (at >= message.size()) return false;
    size_t end = message.find('\n', at);
    if (end == std::string::npos) end = message.size();
    line = message.substr(at, end - at);
    // For a last line without '\n' this is one past the size, which the test at the top also takes
    // as the end.
    at = end + 1;
    return true;
}

bool WriteAll(HANDLE to, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        DWORD n = 0;
        if (!WriteFile(to, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

bool ReadAll(HANDLE from, std::string& bytes, size_t count) {
    bytes.assign(count, '\0');
    for (size_t done = 0; done < count;) {
        DWORD n = 0;
        // A pipe read can return less than asked, hence the loop; a failure or 0 bytes counts as
        // the other end being gone.
        if (!ReadFile(from, &bytes[done], static_cast<DWORD>(count - done), &n, nullptr) || n == 0) return false;
        done += n;
    }
    return true;
}

// One line, read byte by byte (the answers' header lines are short).
bool ReadLine(HANDLE from, std::string& line) {
    line.clear();
    for (;;) {
        char c = 0;
        DWORD n = 0;
        // Reading more than one byte would swallow the start of what follows the header, which
        // ReadAll has to get.
        if (!ReadFile(from, &c, 1, &n, nullptr) || n == 0) return false;
        if (c == '\n') return true;
        line += c;
        if (line.size() > 256) return false;
    }
}

}  // namespace

// The picture goes as raw bytes after its size, since it can contain '\n' itself. Each piece
// follows on one line: four numbers, a tab, its name, a tab, its keys.
std::string FrameMessage(const RenderedFrame& frame) {
    std::string out = std::string(frame.ok ? "1" : "0") + "\n" + OneLine(frame.error) + "\n" +
                      std::to_string(frame.png.size()) + "\n" + frame.png;
    for (const FramePiece& p : frame.pieces) {
        out += Float(p.x) + " " + Float(p.y) + " " + Float(p.w) + " " + Float(p.h) + "\t" + OneLine(p.name) + "\t";
        for (size_t i = 0; i < p.keys.size(); ++i) out += (i > 0 ? "," : "") + p.keys[i];
        out += "\n";
    }
    return out;
}

bool ReadFrameMessage(const std::string& message, RenderedFrame& frame) {
    frame = RenderedFrame();
    size_t at = 0;
    std::string ok, size;
    if (!NextLine(message, at, ok) || !NextLine(message, at, frame.error) || !NextLine(message, at, size)) return false;
    frame.ok = ok == "1";
    const size_t length = std::strtoul(size.c_str(), nullptr, 10);
    if (at + length > message.size()) return false;
    frame.png = message.substr(at, length);
    at += length;
    std::string line;
    while (NextLine(message, at, line)) {
        FramePiece p;
        // Without a first tab, tab + 1 wraps round to 0; the line is refused all the same, as tab
        // itself is tested.
        const size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
        if (tab == std::string::npos || tab2 == std::string::npos ||
            std::sscanf(line.c_str(), "%f %f %f %f", &p.x, &p.y, &p.w, &p.h) != 4)
            return false;
        p.name = line.substr(tab + 1, tab2 - tab - 1);
        const std::string keys = line.substr(tab2 + 1);
        for (size_t start = 0; start < keys.size();) {
            size_t comma = keys.find(',', start);
            if (comma == std::string::npos) comma = keys.size();
            if (comma > start) p.keys.push_back(keys.substr(start, comma - start));
            start = comma + 1;
        }
        frame.pieces.push_back(p);
    }
    return true;
}

// The request: "render WIDTH HEIGHT SCENARIO-BYTES SETTINGS-BYTES\n", the scenario's name,
// the settings text. The answer: "frame BYTES\n" and the FrameMessage.
bool RenderChild::Start(std::string& error) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &toChild_, &inherit, 0)) {
        error = "cannot make a pipe (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (!CreatePipe(&fromChild_, &childOut, &inherit, 0)) {
        error = "cannot make a pipe (error " + std::to_string(GetLastError()) + ")";
        CloseHandle(childIn);
        Stop();
        return false;
    }
    // If the child inherited this write end, closing ours would not end its input and Stop would
    // wait in vain.
    SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    // CreateProcessW may write into the command line, so it gets a buffer of its own with the
    // ending zero.
    std::wstring line = Wide(program_);
    line.push_back(L'\0');
    const bool started =
        CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child) != 0;
    // Kept before CloseHandle can change it.
    const DWORD startError = GetLastError();
    CloseHandle(childIn);
    // Were this end left open here, reading the answer would not fail when the child dies.
    CloseHandle(childOut);
    if (!started) {
        error = "cannot start the render process (error " + std::to_string(startError) + ")";
        Stop();
        return false;
    }
    CloseHandle(child.hThread);
    process_ = child.hProcess;
    renders_ = 0;
    return true;
}

void RenderChild::Stop() {
    if (toChild_ != nullptr) CloseHandle(toChild_);  // the child ends at the end of its input
    if (fromChild_ != nullptr) CloseHandle(fromChild_);
    toChild_ = fromChild_ = nullptr;
    if (process_ != nullptr) {
        // The child has five seconds to end by itself and is then ended by force, so the clean-up
        // below comes after it.
        if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 2);
        CloseHandle(process_);
        process_ = nullptr;
        RemoveEndedPreviewRuns();  // the copies of the plug-in it loaded
    }
}

RenderedFrame RenderChild::Render(const std::string& iniText, const FrameView& view) {
    RenderedFrame frame;
    // ServeRenders ends after the same count, so the next request needs a fresh child.
    if (renders_ >= kRendersPerChild) Stop();
    // A child that ended (or was never started) is started anew, once for each request.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failed start is not tried again.
        if (process_ == nullptr && !Start(frame.error)) return frame;
        const std::string request = "render " + std::to_string(view.width) + " " + std::to_string(view.height) + " " +
                                    std::to_string(view.scenario.size()) + " " + std::to_string(iniText.size()) +
                                    "\n" + view.scenario + iniText;
        std::string header, message;
        if (WriteAll(toChild_, request) && ReadLine(fromChild_, header) && header.compare(0, 6, "frame ") == 0 &&
            ReadAll(fromChild_, message, std::strtoul(header.c_str() + 6, nullptr, 10)) &&
            ReadFrameMessage(message, frame)) {
            ++renders_;
            return frame;
        }
        // After a broken exchange the place in the stream is unknown, so the child is dropped, not
        // reused.
        Stop();
        frame.error = "the render process ended without an answer";
    }
    return frame;
}

// Standard output must carry nothing but answers: other bytes would be read as part of a header or
// message. Returns 0 when no further header comes or its share of renders is done, 2 on a bad
// request or a failed write.
int ServeRenders(const std::string& plugin, const PreviewFont& font) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (int render = 0; render < kRendersPerChild; ++render) {
        std::string header, scenario, iniText;
        if (!ReadLine(in, header)) return 0;
        FrameView view;
        unsigned long scenarioBytes = 0, iniBytes = 0;
        // The sizes are checked before ReadAll allocates for them: at most 64 bytes of name and 16
        // MiB of settings.
        if (std::sscanf(header.c_str(), "render %d %d %lu %lu", &view.width, &view.height, &scenarioBytes, &iniBytes) != 4 ||
            scenarioBytes > 64 || iniBytes > (16u << 20) || !ReadAll(in, scenario, scenarioBytes) ||
            !ReadAll(in, iniText, iniBytes))
            return 2;
        view.scenario = scenario;
        // A render that fails is still answered, with its error in the message, and the loop goes
        // on.
        const std::string message = FrameMessage(RenderFrameHere(plugin, font, iniText, view));
        if (!WriteAll(out, "frame " + std::to_string(message.size()) + "\n" + message)) return 2;
    }
    return 0;
}
