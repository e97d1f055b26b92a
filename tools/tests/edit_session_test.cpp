// The editor's API on one settings file: which requests it answers, what /keys lists, the
// frame /set draws with the real plug-in in the simulated host, and what /save writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "settings/hud_settings.h"
#include "settings/setting_rules.h"
#include "tools/edit/edit_keys.h"
#include "tools/common/beside_file.h"
#include "tools/edit/edit_session.h"

namespace {

// SetUp asserts that this font loads, so on a machine without the file each test of the fixture
// stops before its body. The render test hands the same path to the child process, since frames
// drawn with two fonts could not match byte for byte.
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kToken[] = "0123456789abcdef0123456789abcdef";
// The tests call Answer directly, so the number matters here only as the port that the Host and
// Origin strings carry.
constexpr int kPort = 50123;

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(font.Load(kFont)) << kFont;
        // Only the path is set here. The file comes into being when Open is given text or when a
        // session saves.
        file = sim::NewTempFolder() + "\\hud.ini";
    }
    // A session on `file`, drawing with the built plug-in in this process.
    EditSession& Open(const std::string& text) {
        // Empty text means "leave the disk as it is": the file stays absent, or keeps the content
        // and attributes a test gave it before.
        if (!text.empty()) sim::WriteFile(file, text);
        // Replacing the session deletes the previous one, so a reference returned by an earlier
        // Open must not be used after this. The callback reads the fixture's font through this at
        // each draw.
        session.reset(new EditSession(file, kToken, kPort, [this](const std::string& ini, const FrameView& view) {
            return RenderFrameHere(sim::ProgramFolder() + "\\hud.dll", font, ini, view);
        }));
        std::string error;
        // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void
        // and this one returns the session.
        EXPECT_TRUE(session->Open(error)) << error;
        return *session;
    }
    static EditRequest Ask(const std::string& method, const std::string& path, const std::string& body = "") {
        EditRequest r;
        r.method = method;
        // The token joins an existing query with '&' or starts one with '?': "/keys" becomes
        // "/keys?token=0123...". The origin is left unset, so tests about origins build their
        // request by hand.
        r.target = path + (path.find('?') == std::string::npos ? "?" : "&") + "token=" + kToken;
        r.host = "127.0.0.1:" + std::to_string(kPort);
        r.body = body;
        return r;
    }
    // Members are destroyed in reverse order, so the session goes before the font its drawing
    // callback uses. Keep the font declared first.
    PreviewFont font;
    std::string file;
    std::unique_ptr<EditSession> session;
};

// The object of key `name` in a /keys or /set answer.
std::string KeyObject(const std::string& json, const std::string& name) {
    // The closing quote is part of the search, so "Weapon.Box" does not find "Weapon.BoxWidth".
    // The match also relies on "name" being the first member of the object, written without
    // spaces.
    const size_t at = json.find("{\"name\":\"" + name + "\"");
    // An empty result makes a later find() return npos. A check that expects npos would then pass
    // for a missing key, so show first that the object is there.
    if (at == std::string::npos) return "";
    // The object is cut at the first '}', which holds only while a key has no nested object and no
    // brace in its strings.
    return json.substr(at, json.find('}', at) - at + 1);
}

// The weapon box's width in a /set answer, in fractions of the screen's width.
float BoxWidthIn(const std::string& json) {
    const size_t at = json.find("{\"name\":\"weapon box\"");
    // The width starts at -1 and stays so when the box is missing or its members come in another
    // order, so the EXPECT_NEAR checks fail instead of comparing a plausible 0.
    float x = 0, y = 0, w = -1;
    if (at != std::string::npos) std::sscanf(json.c_str() + at, "{\"name\":\"weapon box\",\"x\":%f,\"y\":%f,\"w\":%f", &x, &y, &w);
    return w;
}

}  // namespace

TEST_F(EditSessionTest, AnswersOnlyThePagesOwnRequests) {
    EditSession& s = Open("[Weapon]\r\nBoxWidth=0.24\r\n");
    const std::string own = "127.0.0.1:" + std::to_string(kPort);
    const struct {
        const char* what;
        std::string host, origin, target;
        bool tooLarge;
        // Besides being the expected answer, the status selects the value the request sends below.
        int status;
    } cases[] = {
        {"the page's own request", own, "", "token=" + std::string(kToken), false, 200},
        {"localhost names the editor too", "localhost:" + std::to_string(kPort), "", "token=" + std::string(kToken), false, 200},
        {"the page's own origin", own, "http://" + own, "token=" + std::string(kToken), false, 200},
        {"no token", own, "", "", false, 403},
        {"another token", own, "", "token=0123456789abcdef0123456789abcdee", false, 403},
        {"a token cut short", own, "", "token=0123456789abcdef", false, 403},
        {"a foreign host (a name that leads here from elsewhere)", "attacker.example:" + std::to_string(kPort), "",
         "token=" + std::string(kToken), false, 421},
        {"another port", "127.0.0.1:80", "", "token=" + std::string(kToken), false, 421},
        {"no port", "127.0.0.1", "", "token=" + std::string(kToken), false, 421},
        {"another page's origin", own, "http://attacker.example", "token=" + std::string(kToken), false, 403},
        {"an origin of no page", own, "null", "token=" + std::string(kToken), false, 403},
        {"the other name's origin", own, "http://localhost:" + std::to_string(kPort), "token=" + std::string(kToken), false, 403},
        {"a body over 64 KB", own, "", "token=" + std::string(kToken), true, 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditRequest r;
        r.method = "POST";
        r.target = "/set?" + c.target;
        r.host = c.host;
        r.origin = c.origin;
        r.bodyTooLarge = c.tooLarge;
        // Accepted requests send 0.3 and refused ones 0.9. The accepted cases come first in the
        // table, so a refused request that took effect would leave 0.9 for the check after the
        // loop. The oversized case sends an empty body: the flag alone must bring the 413.
        r.body = c.tooLarge ? "" : "{\"key\": \"Weapon.BoxWidth\", \"value\": \"" + std::string(c.status == 200 ? "0.3" : "0.9") + "\"}";
        EXPECT_EQ(s.Answer(r).status, c.status);
    }
    // Only the answered requests changed anything.
    EXPECT_NE(KeyObject(s.Answer(Ask("GET", "/keys")).body, "Weapon.BoxWidth").find("\"value\":\"0.3\""), std::string::npos);
    // Both requests carry the right token and host, so the status comes from the route: 404 for an
    // unknown path, 405 for a known path asked with the wrong method.
    EXPECT_EQ(s.Answer(Ask("GET", "/nothing")).status, 404);
    EXPECT_EQ(s.Answer(Ask("GET", "/save")).status, 405);
}

TEST_F(EditSessionTest, KeysListsEveryRowWithItsValuesAndFindings) {
    EditSession& s = Open("; mine\r\n[Weapon]\r\nBoxWidth=0,3\r\n[Bars]\r\nPalette=1\r\n");
    const EditAnswer keys = s.Answer(Ask("GET", "/keys"));
    ASSERT_EQ(keys.status, 200);
    // The loop runs over the settings table itself, so a row added there is covered without a
    // change here.
    for (const SettingKey& key : kSettingKeys) EXPECT_FALSE(KeyObject(keys.body, KeyName(key)).empty()) << KeyName(key);
    const std::string width = KeyObject(keys.body, "Weapon.BoxWidth");
    // The value is listed as typed, with its comma, and not as a parsed number.
    EXPECT_NE(width.find("\"present\":true,\"value\":\"0,3\",\"file\":\"0,3\""), std::string::npos) << width;
    EXPECT_NE(width.find("\"default\":\"0.24\""), std::string::npos) << width;
    // Finding no empty "finding" means there is a text in it. The check on the value above has
    // already shown that the object exists.
    EXPECT_EQ(width.find("\"finding\":\"\""), std::string::npos) << "the decimal comma has a finding: " << width;
    const std::string palette = KeyObject(keys.body, "Bars.Palette");
    EXPECT_NE(palette.find("\"control\":\"palette\""), std::string::npos) << palette;
    EXPECT_NE(palette.find("\"finding\":\"\""), std::string::npos) << palette;
    const std::string absent = KeyObject(keys.body, "Weapon.BoxHeight");
    EXPECT_NE(absent.find("\"present\":false,\"value\":\"\""), std::string::npos) << absent;
    // A key the file lacks has an empty value but still reports the one in effect.
    EXPECT_NE(absent.find("\"used\":\"0.09\""), std::string::npos) << absent;
    // Dragging the weapon box sets the keys of the table that place it.
    EXPECT_NE(keys.body.find("{\"piece\":\"weapon box\",\"x\":\"Weapon.RightMargin\",\"fromRight\":true,\"y\":" +
                             std::string(FindSettingKey("Weapon", "Y") != nullptr ? "\"Weapon.Y\"" : "null")),
              std::string::npos);
}

TEST_F(EditSessionTest, SetDrawsTheFrameWithTheNewValue) {
    EditSession& s = Open("[Weapon]\r\nBoxWidth=0.24\r\n");
    const EditAnswer before = s.Answer(Ask("GET", "/frame"));
    ASSERT_EQ(before.status, 200);
    // The box's width counts in screen heights: at 1280x720, 0.24 of 720 pixels.
    EXPECT_NEAR(BoxWidthIn(before.body) * 1280 / 720, 0.24f, 1e-5f) << before.body;
    const EditAnswer set = s.Answer(Ask("POST", "/set", "{\"key\": \"Weapon.BoxWidth\", \"value\": \"0.3\"}"));
    ASSERT_EQ(set.status, 200) << set.body;
    EXPECT_NEAR(BoxWidthIn(set.body) * 1280 / 720, 0.3f, 1e-5f) << set.body;
    const EditAnswer png = s.Answer(Ask("GET", "/frame.png"));
    EXPECT_EQ(png.contentType, "image/png");
    EXPECT_EQ(png.body.compare(0, 8, "\x89PNG\r\n\x1A\n"), 0);
    // Another screen: the same width in screen heights.
    const EditAnswer wide = s.Answer(Ask("POST", "/view", "{\"scenario\": \"armed\", \"width\": \"1707\", \"height\": \"720\"}"));
    ASSERT_EQ(wide.status, 200) << wide.body;
    // The value set before the view change must survive it: 0.3 * 720 = 216 pixels, now about
    // 0.1265 of the 1707 pixels of width.
    EXPECT_NEAR(BoxWidthIn(wide.body) * 1707 / 720, 0.3f, 1e-5f);
    // Requests that would write something else than one value are refused, and change nothing.
    for (const std::string& bad : {std::string("{\"key\": \"Weapon.Nothing\", \"value\": \"1\"}"),
                                   std::string("{\"key\": \"Weapon.BoxWidth\", \"value\": \"0.5\\r\\n[Plugin]\\r\\nLog=0\"}"),
                                   std::string("{\"key\": \"Weapon.BoxWidth\"}"), std::string("not json")})
        EXPECT_EQ(s.Answer(Ask("POST", "/set", bad)).status, 400) << bad;
    // After the C++ and the JSON escapes the scenario reads ..\x, a path and not a scenario's
    // name.
    EXPECT_EQ(s.Answer(Ask("POST", "/view", "{\"scenario\": \"..\\\\x\"}")).status, 400);
    EXPECT_EQ(s.Answer(Ask("POST", "/save")).status, 200);
    // The saved file also proves the refusals above: a value with a line break, had it been taken,
    // would have added a [Plugin] section here.
    EXPECT_EQ(sim::ReadWholeFile(file), "[Weapon]\r\nBoxWidth=0.3\r\n");
}

TEST_F(EditSessionTest, SaveChangesOnlyTheChangedValuesAndNeverAFileChangedMeanwhile) {
    const std::string text =
        "; my settings\r\n[Weapon]\r\nBoxWidth = 0.24 \r\nMystery=1\r\n\r\n; the names\r\n[Names]\r\nPISTOL=Colt\r\n";
    EditSession& s = Open(text);
    // This body names several keys at once, while the next request uses the form with "key" and
    // "value". Both forms must add to the same unsaved changes.
    ASSERT_EQ(s.Answer(Ask("POST", "/set", "{\"Weapon.BoxWidth\": \"0.3\", \"Weapon.BoxHeight\": \"0.1\"}")).status, 200);
    ASSERT_EQ(s.Answer(Ask("POST", "/set", "{\"key\": \"Bars.X\", \"value\": \"0.05\"}")).status, 200);
    EXPECT_EQ(sim::ReadWholeFile(file), text) << "nothing is written before the save";
    const EditAnswer saved = s.Answer(Ask("POST", "/save"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    // The spaces around BoxWidth's value and the unknown key Mystery stay. BoxHeight goes after
    // the last key of [Weapon], before the blank line, and [Bars], which the file lacked, is
    // appended at the end after a blank line.
    EXPECT_EQ(sim::ReadWholeFile(file),
              "; my settings\r\n[Weapon]\r\nBoxWidth = 0.3 \r\nMystery=1\r\nBoxHeight=0.1\r\n\r\n; the names\r\n[Names]\r\n"
              "PISTOL=Colt\r\n\r\n[Bars]\r\nX=0.05\r\n");
    EXPECT_NE(KeyObject(saved.body, "Weapon.BoxWidth").find("\"file\":\"0.3\",\"used\":\"0.3\""), std::string::npos);

    // Another program saves the file: the page's next save is refused and the file kept.
    const std::string theirs = "[Weapon]\r\nBoxWidth=0.5\r\n";
    sim::WriteFile(file, theirs);
    // Setting a value still succeeds although the file on disk has changed; the save is where the
    // difference is noticed.
    ASSERT_EQ(s.Answer(Ask("POST", "/set", "{\"key\": \"Weapon.BoxWidth\", \"value\": \"0.2\"}")).status, 200);
    const EditAnswer refused = s.Answer(Ask("POST", "/save"));
    EXPECT_EQ(refused.status, 409);
    EXPECT_NE(refused.body.find("\"changedOnDisk\":true"), std::string::npos);
    EXPECT_EQ(sim::ReadWholeFile(file), theirs);
    // Reloading takes their file; a save then writes onto it.
    const EditAnswer reloaded = s.Answer(Ask("POST", "/reload"));
    ASSERT_EQ(reloaded.status, 200);
    // The reload drops the unsaved 0.2, so the value has to be set again before the next save.
    EXPECT_NE(KeyObject(reloaded.body, "Weapon.BoxWidth").find("\"value\":\"0.5\""), std::string::npos);
    ASSERT_EQ(s.Answer(Ask("POST", "/set", "{\"key\": \"Weapon.BoxWidth\", \"value\": \"0.2\"}")).status, 200);
    EXPECT_EQ(s.Answer(Ask("POST", "/save")).status, 200);
    EXPECT_EQ(sim::ReadWholeFile(file), "[Weapon]\r\nBoxWidth=0.2\r\n");
}

// A save by another program between the page's save and the replace (here the seam right
// before the last look), or a read-only mark, leaves the file as that program left it.
TEST_F(EditSessionTest, SaveNeverReplacesAFileSavedOrMarkedReadOnlyRightBeforeIt) {
    const std::string text = "[Weapon]\r\nBoxWidth=0.24\r\n";
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; the path
        // comes in as the argument.
        void (*meanwhile)(const std::string& path);
        std::string kept;
        const char* says;
    };
    const Case cases[] = {
        {"Saved", [](const std::string& path) { sim::WriteFile(path, "[Weapon]\r\nBoxWidth=0.5\r\n"); },
         "[Weapon]\r\nBoxWidth=0.5\r\n", "\"changedOnDisk\":true"},
        {"MarkedReadOnly",
         [](const std::string& path) { SetFileAttributesW(sim::Wide(path).c_str(), FILE_ATTRIBUTE_READONLY); }, text,
         "\"changedOnDisk\":true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one path, and a read-only mark left by an earlier round would stop Open
        // from writing the text. In the first round there is no file yet, and the failed call does
        // no harm.
        SetFileAttributesW(sim::Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
        EditSession& s = Open(text);
        ASSERT_EQ(s.Answer(Ask("POST", "/set", "{\"key\": \"Weapon.BoxWidth\", \"value\": \"0.3\"}")).status, 200);
        FileReplaceSeam.beforeLastLook = c.meanwhile;
        const EditAnswer refused = s.Answer(Ask("POST", "/save"));
        // The seam outlives this session, so it is cleared right after the save; otherwise later
        // saves would run the same interference.
        FileReplaceSeam.beforeLastLook = nullptr;
        EXPECT_EQ(refused.status, 409) << refused.body;
        EXPECT_NE(refused.body.find(c.says), std::string::npos) << refused.body;
        EXPECT_EQ(sim::ReadWholeFile(file), c.kept);
    }
    // Marked read-only before the save: refused, and said so.
    SetFileAttributesW(sim::Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    sim::WriteFile(file, text);
    ASSERT_TRUE(SetFileAttributesW(sim::Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    // Empty text keeps Open from writing to the file that has just been marked read-only.
    EditSession& s = Open("");
    ASSERT_EQ(s.Answer(Ask("POST", "/set", "{\"key\": \"Weapon.BoxWidth\", \"value\": \"0.3\"}")).status, 200);
    const EditAnswer refused = s.Answer(Ask("POST", "/save"));
    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_NE(refused.body.find("is marked read-only: nothing was saved"), std::string::npos) << refused.body;
    EXPECT_EQ(sim::ReadWholeFile(file), text);
    // Windows does not delete a file marked read-only, so the mark is taken off before the test
    // ends.
    SetFileAttributesW(sim::Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(EditSessionTest, AMissingFileIsMadeAtTheFirstSave) {
    EditSession& s = Open("");
    EXPECT_NE(s.Answer(Ask("GET", "/keys")).body.find("\"present\":false"), std::string::npos);
    ASSERT_EQ(s.Answer(Ask("POST", "/set", "{\"key\": \"Icon.Enabled\", \"value\": \"0\"}")).status, 200);
    EXPECT_EQ(s.Answer(Ask("POST", "/save")).status, 200);
    // The new file holds just the key that was set, without the defaults of the others.
    EXPECT_EQ(sim::ReadWholeFile(file), "[Icon]\r\nEnabled=0\r\n");
}

TEST(RenderChildTest, TheChildsFrameIsTheOneDrawnHereAndAnEndedChildIsReplaced) {
    PreviewFont font;
    ASSERT_TRUE(font.Load(kFont));
    const std::string ini = "[Weapon]\r\nBoxWidth=0.3\r\n[Bars]\r\nPalette=1\r\n";
    const FrameView view{"lowhealth", 960, 720};
    const RenderedFrame here = RenderFrameHere(sim::ProgramFolder() + "\\hud.dll", font, ini, view);
    // Without a good frame drawn here, the comparisons below would have nothing to measure the
    // child against.
    ASSERT_TRUE(here.ok) << here.error;
    // Each path is quoted, since a folder may contain spaces. The child loads hud.asi from the
    // distribution folder while this process draws with hud.dll, so equal frames also show that
    // the two files draw alike.
    RenderChild child("\"" + std::string(HUD_DIST_DIR) + "/hud_edit.exe\" --render-child --font \"" + kFont +
                      "\" --plugin \"" + HUD_DIST_DIR + "/hud.asi\"");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first child" : "a child started after the first ended");
        const RenderedFrame there = child.Render(ini, view);
        ASSERT_TRUE(there.ok) << there.error;
        EXPECT_EQ(there.png, here.png);
        // A fatal check, because the loop indexes both lists by the size of the one drawn here.
        ASSERT_EQ(there.pieces.size(), here.pieces.size());
        for (size_t i = 0; i < here.pieces.size(); ++i) {
            EXPECT_EQ(there.pieces[i].name, here.pieces[i].name);
            EXPECT_EQ(there.pieces[i].keys, here.pieces[i].keys);
            EXPECT_EQ(there.pieces[i].x, here.pieces[i].x);
            EXPECT_EQ(there.pieces[i].w, here.pieces[i].w);
        }
        // Ending the child makes the next Render start another. This also happens after the second
        // round, so the request for an unknown scenario below begins without a running child.
        child.Stop();
    }
    const RenderedFrame unknown = child.Render(ini, FrameView{"nosuchscenario", 960, 720});
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.error.find("nosuchscenario"), std::string::npos);
}
