// The texture cache: through the stance icon's lookups in real frames, and called
// directly for what the settings cannot ask for (more than 24 names, names longer than a
// settings field holds).
#include <map>
#include <string>
#include <vector>

#include "core/hud_core.h"
#include "tests/status_test.h"
#include "core/texture_cache.h"

namespace {

// The frames of a run in which HostFindTexture was called, with the number of calls.
using SearchesByFrame = std::map<int, size_t>;

using TextureCacheFrameTest = StatusTest;

// The texture appears in frame 600, between two retry frames, so it must stay unseen until 768.
// The run goes on to 770 to show that it is then drawn without another search.
TEST_F(TextureCacheFrameTest, MissingTextureIsSearchedAgainOnlyInFramesThatAreMultiplesOf256) {
    Start();
    OnlyTheIconDraws();
    SearchesByFrame searches;
    std::vector<int> drawn;
    void* texture = nullptr;
    for (int frame = 1; frame <= 770; ++frame) {
        if (frame == 600) texture = sim::AddTexture(2, "mansneak");
        // The log is kept for the whole run; marking its length gives each frame's searches
        // without clearing it.
        const size_t before = sim::Calls().size();
        Frame();
        if (size_t n = CountSince(before, sim::Fn::FindTexture)) searches[frame] = n;
        // The icon's sprite is the last call of a frame that draws it, which holds because the
        // fixture switches the weapon box off.
        if (sim::Calls().back().fn == sim::Fn::DrawSprite) drawn.push_back(frame);
    }
    // Every search asks all three dictionaries until the third one holds the texture.
    EXPECT_EQ(searches, (SearchesByFrame{{1, 3}, {256, 3}, {512, 3}, {768, 3}}));
    EXPECT_EQ(drawn, (std::vector<int>{768, 769, 770}));
    EXPECT_EQ(sim::Sprites().back().texture, sim::Address(texture));
}

TEST_F(TextureCacheFrameTest, FoundTextureIsNeverSearchedAgainEvenWithoutDictionaries) {
    Start();
    OnlyTheIconDraws();
    void* texture = sim::AddTexture(0, "mansneak");
    // A second texture of the same name in a later dictionary, which must be neither asked for nor
    // drawn.
    sim::AddTexture(1, "mansneak");
    Frame();
    const std::vector<sim::Call> first = sim::CallsOf(sim::Fn::FindTexture);
    ASSERT_EQ(first.size(), 1u) << "the first dictionary's answer ends the search";
    EXPECT_EQ(first[0].object, sim::Address(sim::DictionaryObject(0)));
    EXPECT_EQ(first[0].text, "mansneak");
    // With the dictionaries gone, only the cached pointer can still supply the texture.
    for (int i = 0; i < 3; ++i) sim::Dictionary(i) = nullptr;
    sim::ClearCalls();
    // Frames 2 to 520 make 519 sprites and pass the retry frames 256 and 512, in which a found
    // texture must not be searched again.
    for (int frame = 2; frame <= 520; ++frame) Frame();
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u);
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 519u);
    EXPECT_EQ(sprites.front().texture, sim::Address(texture));
    EXPECT_EQ(sprites.back().texture, sim::Address(texture));
}

TEST_F(TextureCacheFrameTest, NullDictionariesAreSkippedInOrder) {
    Start();
    OnlyTheIconDraws();
    // A null dictionary costs no call: the single search goes to the second one, whose answer
    // keeps the third from being asked.
    sim::Dictionary(0) = nullptr;
    void* second = sim::AddTexture(1, "mansneak");
    sim::AddTexture(2, "mansneak");
    Frame();
    const std::vector<sim::Call> searches = sim::CallsOf(sim::Fn::FindTexture);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].object, sim::Address(sim::DictionaryObject(1)));
    ASSERT_EQ(sim::Sprites().size(), 1u);
    EXPECT_EQ(sim::Sprites()[0].texture, sim::Address(second));
}

TEST_F(TextureCacheFrameTest, AllDictionariesNullCachesTheMissUntilFrame256) {
    Start();
    OnlyTheIconDraws();
    void* texture = sim::AddTexture(0, "mansneak");
    // With nothing to ask, frame 1 makes no call at all, yet the name is still stored as a miss.
    for (int i = 0; i < 3; ++i) sim::Dictionary(i) = nullptr;
    Frame();
    // The dictionaries come back at once, but the miss of frame 1 stands until frame 256.
    for (int i = 0; i < 3; ++i) sim::Dictionary(i) = sim::DictionaryObject(i);
    for (int frame = 2; frame <= 255; ++frame) Frame();
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u);
    EXPECT_EQ(sim::Sprites().size(), 0u);
    Frame();
    // The first dictionary answers in frame 256, so the retry takes one call instead of three.
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 1u);
    ASSERT_EQ(sim::Sprites().size(), 1u);
    EXPECT_EQ(sim::Sprites()[0].texture, sim::Address(texture));
}

TEST_F(TextureCacheFrameTest, NamesThatDifferOnlyInCaseAreCachedApart) {
    Start("[Icon]\nIdlePose=ManSneak\n[Context]\nState10=mansneak\n");
    OnlyTheIconDraws();
    void* upper = sim::AddTexture(0, "ManSneak");
    void* lower = sim::AddTexture(0, "mansneak");
    std::vector<uint32_t> textures;
    for (int frame = 1; frame <= 4; ++frame) {
        // Odd frames ask for "ManSneak" and even ones for "mansneak". Frames 3 and 4 must be
        // answered from the cache, so four frames make only two searches, and each name keeps its
        // own texture.
        player.contextState() = frame % 2 == 1 ? -1 : 10;  // the idle pose, then context state 10
        Frame();
        textures.push_back(sim::Sprites().back().texture);
    }
    EXPECT_EQ(textures, (std::vector<uint32_t>{sim::Address(upper), sim::Address(lower), sim::Address(upper),
                                               sim::Address(lower)}));
    const std::vector<sim::Call> searches = sim::CallsOf(sim::Fn::FindTexture);
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].text, "ManSneak");
    EXPECT_EQ(searches[1].text, "mansneak");
}

// ---------------------------------------------------------------------------------------
// Called directly: the test program's own copy of the cache, emptied for each test.

class TextureCacheTest : public HostTest {
protected:
    // The cache is a global that outlives a test, so it is emptied here. Counter 1 is not a retry
    // frame, so a stored miss stands unless a test changes the counter.
    void SetUp() override {
        HostTest::SetUp();
        TextureCache = {};
        HudFrame.counter = 1;
    }
};

TEST_F(TextureCacheTest, EmptyNameIsNeitherSearchedNorCached) {
    // Even in a frame that retries misses, an empty name must cause no search and take no entry.
    HudFrame.counter = 0;
    EXPECT_EQ(FindHudTexture(""), nullptr);
    EXPECT_EQ(TextureCache.count, 0);
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u);
}

TEST_F(TextureCacheTest, MissIsSearchedByEveryLookupInFramesWhoseLowByteIsZero) {
    HudFrame.counter = 0;  // before the first frame: every lookup of a miss searches
    EXPECT_EQ(FindHudTexture("missing"), nullptr);
    EXPECT_EQ(FindHudTexture("missing"), nullptr);
    // Two lookups of three dictionaries each; the second reuses the entry of the first, so the
    // count stays 1.
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 6u);
    EXPECT_EQ(TextureCache.count, 1);
    // Only the low byte of the counter matters: 0x1FF does not search, 0x200 does, and the same
    // holds at the top of the 32-bit range, just before the counter wraps.
    const struct {
        uint32_t frame;
        size_t searches;  // of one lookup
    } frames[] = {{1, 0}, {255, 0}, {256, 3}, {257, 0}, {0x1FF, 0}, {0x200, 3}, {0xFFFFFF00u, 3}, {0xFFFFFFFFu, 0}};
    for (const auto& f : frames) {
        HudFrame.counter = f.frame;
        sim::ClearCalls();
        EXPECT_EQ(FindHudTexture("missing"), nullptr);
        EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), f.searches) << std::hex << f.frame;
    }
    // Found in a retry frame: kept from then on, in the same entry.
    void* texture = sim::AddTexture(1, "missing");
    HudFrame.counter = 0x300;
    EXPECT_EQ(FindHudTexture("missing"), texture);
    sim::ClearCalls();
    // Another retry frame, to show that only misses are searched again.
    HudFrame.counter = 0x400;
    EXPECT_EQ(FindHudTexture("missing"), texture);
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u);
    EXPECT_EQ(TextureCache.count, 1);
}

TEST_F(TextureCacheTest, NamesBeyondTheTwentyFourthAreSearchedEveryTimeAndNeverStored) {
    std::vector<std::string> names;
    std::vector<void*> textures;
    // One name more than the cache has entries; all 25 textures exist, so each lookup must succeed
    // whether or not it is cached.
    for (int i = 0; i < 25; ++i) {
        names.push_back("tex" + std::to_string(i));
        textures.push_back(sim::AddTexture(0, names.back()));
    }
    for (int i = 0; i < 24; ++i) EXPECT_EQ(FindHudTexture(names[i].c_str()), textures[i]);
    EXPECT_EQ(TextureCache.count, 24);
    sim::ClearCalls();
    // With the cache full the name is searched on each call and still found, and no held entry
    // gives way to it: three lookups, three searches, count still 24.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FindHudTexture(names[24].c_str()), textures[24]);
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 3u);
    EXPECT_EQ(TextureCache.count, 24);
    // The 24 held names are still answered without a search.
    sim::ClearCalls();
    for (int i = 0; i < 24; ++i) EXPECT_EQ(FindHudTexture(names[i].c_str()), textures[i]) << names[i];
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u);
}

TEST_F(TextureCacheTest, NameLongerThanAnEntryIsSearchedInFullAndNeverFindsItsCutEntry) {
    // An entry keeps 23 characters and a terminator, so this name is one too long.
    const char kLong[] = "abcdefghijklmnopqrstuvwx";  // 24 characters
    void* texture = sim::AddTexture(0, kLong);
    EXPECT_EQ(FindHudTexture(kLong), texture);
    EXPECT_EQ(FindHudTexture(kLong), texture);
    const std::vector<sim::Call> searches = sim::CallsOf(sim::Fn::FindTexture);
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].text, kLong);
    EXPECT_EQ(searches[1].text, kLong);
    // The full name never equals its cut copy, so the second lookup misses the first entry and
    // adds another with the same 23 characters. Each lookup of such a name therefore takes a
    // further entry while there is room.
    ASSERT_EQ(TextureCache.count, 2);
    EXPECT_STREQ(TextureCache.entries[0].name, "abcdefghijklmnopqrstuvw");
    EXPECT_STREQ(TextureCache.entries[1].name, "abcdefghijklmnopqrstuvw");
}

}  // namespace
