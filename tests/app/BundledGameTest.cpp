// The game played from its baked content bundles: from a folder, and over HTTP from a server on 127.0.0.1 with
// the verified cache, against the same seeded runs played from the content folder; a character switch loads the
// character's bundle and lets the previous one go; a bundle that fails keeps the shown character.
#include "app/GameSession.h"
#include "SeededPlay.h"

#include "../support/LocalHttpServer.h"
#include "../support/RunProcess.h"
#include "../support/TempDir.h"

#include "app/BundledContent.h"
#include "assets/BundleFetch.h"
#include "assets/ZipBundle.h"
#include "game/GCore.h"
#include "scene/CharacterManager.h"
#include "scene/EventsController.h"
#include "startup/Init.h"
#include "startup/UIPreloaderScreen.h"

#include "engine/fs/RegularFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <functional>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

namespace grove {
namespace {

using test::playSession;
using test::seededPlay;

std::filesystem::path bakedBundles() {
    return test::buildDir() / "bundles";
}

// The file of a baked bundle, by the start of its name ("knight_" finds the v2k and the v4k; "knight_" + ".v4k").
std::filesystem::path bakedFile(const std::string& prefix, const std::string& suffix = "") {
    for (const auto& e : std::filesystem::directory_iterator(bakedBundles() / "ab_data")) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return e.path();
    }
    return {};
}

// The baked bundles over HTTP: files whose name starts with a given prefix can be refused (404), damaged (one byte
// flipped) or sent slowly (64 KiB at a time with a pause).
class BundleServer {
public:
    std::atomic<bool> refuseEverything{false};
    std::atomic<int> chunkPauseMs{0};

    void refuse(const std::string& prefix) { set(refused_, prefix); }
    void damage(const std::string& prefix) { set(damaged_, prefix); }
    void slow(const std::string& prefix) { set(slowed_, prefix); }
    void heal() {
        std::lock_guard lock(mutex_);
        refused_.clear();
        damaged_.clear();
    }
    int hits() const { return hits_; }
    std::string url() const { return http_.url("/"); }

private:
    void set(std::string& field, const std::string& value) {
        std::lock_guard lock(mutex_);
        field = value;
    }
    static bool starts(const std::string& name, const std::string& prefix) {
        return !prefix.empty() && name.rfind(prefix, 0) == 0;
    }
    void serve(const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.path.substr(req.path.rfind('/') + 1);
        if (name.rfind("ab_manifest", 0) != 0)
            ++hits_;
        bool refuse, damage, slow;
        {
            std::lock_guard lock(mutex_);
            refuse = refuseEverything || starts(name, refused_);
            damage = starts(name, damaged_);
            slow = starts(name, slowed_);
        }
        const auto text = engine::readRegularFile((bakedBundles() / "ab_data" / name).string(), 64u << 20);
        if (refuse || !text.ok()) {
            res.status = 404;
            return;
        }
        auto body = std::make_shared<std::string>(text.text);
        if (damage)
            (*body)[body->size() / 2] ^= 0x20;
        const int pause = slow ? chunkPauseMs.load() : 0;
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [body, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (pause > 0)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                                     const std::size_t n = std::min<std::size_t>(64 * 1024, body->size() - offset);
                                     sink.write(body->data() + offset, n);
                                     return true;
                                 });
    }

    std::mutex mutex_;
    std::string refused_, damaged_, slowed_;
    std::atomic<int> hits_{0};
    test::LocalHttpServer http_{[this](httplib::Server& s) {
        s.Get("/ab_data/(.*)", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
    }};
};

// Steps until done() or the frame limit, giving downloads a moment of real time between frames.
bool stepUntil(GameSession& session, const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        session.step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

// The character last announced by the play scene.
struct ShownCharacter {
    Character shown = Character::None;
    engine::Subscription changed =
        EventsController::OnChangeCharacter.subscribe([this](Character c) { shown = c; });
};

ResourceLoader& resourcesOf(GameSession& session) {
    return session.core().getCharacterResourceLoader();
}

// Headless frames run far faster than bytes arrive: the start-up is given real time before the seeded play, which
// then has its frames to itself.
void startUp(GameSession& session) {
    ASSERT_TRUE(stepUntil(session, [] { return CharacterManager::Instance() != nullptr; }, 50000));
}

GameRunSummary playBundled(const Options& o) {
    GameSession session(o);
    startUp(session);
    session.run(*o.frames);
    return session.finish();
}

// The seeded play, switched to the third character (knight) once the first run has ended. The character shown at
// each run's start is recorded.
struct SwitchedPlay {
    GameRunSummary summary;
    std::vector<Character> shownAtStart;
    int knightHolds = 0, firstCharacterHolds = 0;
    bool firstCharacterUnloaded = false;
};

SwitchedPlay playSwitching(const Options& o) {
    SwitchedPlay out;
    GameSession session(o);
    Character shown = Character::None;
    auto changed = EventsController::OnChangeCharacter.subscribe([&](Character c) { shown = c; });
    auto started = EventsController::OnGameStart.subscribe([&] { out.shownAtStart.push_back(shown); });
    startUp(session);
    bool switched = false;
    for (std::uint64_t frame = 0; frame < *o.frames && !session.engine().quitRequested(); ++frame) {
        session.step();
        if (!switched && session.summary().runs == 1) {
            switched = true;
            EventsController::TriggerOnPreChangeCharacter(Character::Character3);
        }
        // The download gets real time while the game-over screen counts up.
        if (switched && shown != Character::Character3)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!o.bundlesUrl.empty()) {
        out.knightHolds = resourcesOf(session).characterBundleHolds("knight");
        out.firstCharacterHolds = resourcesOf(session).characterBundleHolds("character1");
        out.firstCharacterUnloaded = !session.core().getAssetBundleManager().getLoader().findBundle("character1");
    }
    out.summary = session.finish();
    return out;
}

class BundledGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        test::TempDir data("grove-bundled");
        expected_ = new std::vector<int>(playSession(seededPlay(data.path())).scores);
        test::TempDir switching("grove-bundled");
        auto play = playSwitching(seededPlay(switching.path()));
        expectedSwitched_ = new SwitchedPlay(std::move(play));
    }
    static void TearDownTestSuite() {
        delete expected_;
        expected_ = nullptr;
        delete expectedSwitched_;
        expectedSwitched_ = nullptr;
    }
    static std::vector<int>* expected_;
    static SwitchedPlay* expectedSwitched_;
};
std::vector<int>* BundledGameTest::expected_ = nullptr;
SwitchedPlay* BundledGameTest::expectedSwitched_ = nullptr;

TEST_F(BundledGameTest, PlaysTheSameRunsFromTheBakedBundlesInAFolderUnpackingOnlyTheStartUpBundles) {
    ASSERT_TRUE(std::filesystem::exists(bakedBundles() / "ab_data" / "ab_manifest_meta.json"));
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.bundlesDir = bakedBundles().string();
    const auto summary = playSession(o);
    ASSERT_EQ(summary.runs, 2u);
    EXPECT_EQ(summary.scores, *expected_);

    const auto placed = engine::readRegularFile((data / "bundle-content" / BundledContent::PLACED_FILE).string(), 4096);
    ASSERT_TRUE(placed.ok());
    const auto names = nlohmann::json::parse(placed.text);
    EXPECT_EQ(names.size(), 2u) << placed.text;
    EXPECT_TRUE(names.contains("mainbundle") && names.contains("localized")) << placed.text;
    EXPECT_TRUE(std::filesystem::exists(data / "bundle-content" / "data" / "tuning" / "player_stats.json"));
    EXPECT_TRUE(std::filesystem::exists(data / "bundle-content" / "audio" / "sound_groups.json"));
    // Atlases and skeletons were read out of the archives, the shared ones too.
    EXPECT_FALSE(std::filesystem::exists(data / "bundle-content" / "atlases"));
    EXPECT_FALSE(std::filesystem::exists(data / "bundle-content" / "skeletons"));
    std::string error;
    const auto character = ZipBundle::open(engine::readRegularFile(bakedFile("character1_", ".v4k").string(),
                                                                   64u << 20).text, error);
    ASSERT_TRUE(character) << error;
    ASSERT_FALSE(character->files().empty());
    for (const auto& [file, entry] : character->files())
        EXPECT_FALSE(std::filesystem::exists(data / "bundle-content" / file)) << file;
}

TEST_F(BundledGameTest, SwitchesCharacterOverHttpWithTheContentFoldersScoresAndLetsThePreviousBundleGo) {
    ASSERT_EQ(expectedSwitched_->shownAtStart,
              (std::vector<Character>{Character::Character1, Character::Character3}));
    BundleServer server;
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.bundlesUrl = server.url();
    const auto play = playSwitching(o);
    EXPECT_EQ(play.shownAtStart, expectedSwitched_->shownAtStart) << "the switch was done before the second run";
    ASSERT_EQ(play.summary.runs, 2u);
    EXPECT_EQ(play.summary.scores, expectedSwitched_->summary.scores);
    EXPECT_EQ(play.knightHolds, 1);
    EXPECT_EQ(play.firstCharacterHolds, 0);
    EXPECT_TRUE(play.firstCharacterUnloaded) << "the previous character's bundle is unloaded after the switch";
}

TEST_F(BundledGameTest, PlaysFromBundlesServedOverHttpAndHealsADamagedCache) {
    BundleServer server;
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.bundlesUrl = server.url();
    EXPECT_EQ(playBundled(o).scores, *expected_);
    const int firstHits = server.hits();
    EXPECT_EQ(firstHits, 4) << "mainbundle, localized, prefabs and the shown character's bundle";

    // Every cached file is named by its content hash, with the record of its check beside it; damage the largest
    // (mainbundle).
    std::vector<std::filesystem::path> cached;
    std::size_t records = 0;
    for (const auto& e : std::filesystem::directory_iterator(data / "bundle-cache"))
        if (e.path().extension() == CHECKED_RECORD_SUFFIX)
            ++records;
        else
            cached.push_back(e.path());
    ASSERT_EQ(cached.size(), 4u);
    EXPECT_EQ(records, 4u);
    for (const auto& f : cached) {
        EXPECT_EQ(f.filename().string().size(), 32u) << f;
        EXPECT_TRUE(std::filesystem::exists(f.string() + CHECKED_RECORD_SUFFIX)) << f;
    }
    const auto victim = *std::max_element(cached.begin(), cached.end(), [](const auto& a, const auto& b) {
        return std::filesystem::file_size(a) < std::filesystem::file_size(b);
    });
    std::string bytes = engine::readRegularFile(victim.string(), 64u << 20).text;
    const std::string good = bytes;
    bytes[bytes.size() / 3] ^= 0x20;
    std::ofstream(victim, std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_EQ(playBundled(o).scores, *expected_);
    EXPECT_EQ(server.hits(), firstHits + 1) << "only the damaged bundle is fetched again";
    EXPECT_EQ(engine::readRegularFile(victim.string(), 64u << 20).text, good);
}

TEST(BundleVariant, TheOptionsOwnElseByTheScreenAsTheFolderPicksItsBake) {
    struct Case {
        const char* asked;
        int screenHeight;
        const char* variant;
    };
    for (const Case& c : {Case{"", 960, "v2k"}, Case{"", 1079, "v2k"}, Case{"", 1080, "v4k"}, Case{"", 0, "v4k"},
                          Case{"v4k", 960, "v4k"}, Case{"v2k", 2160, "v2k"}}) {
        Options o;
        o.bundleVariant = c.asked;
        EXPECT_EQ(bundleVariantFor(o, c.screenHeight), c.variant) << c.asked << " " << c.screenHeight;
    }
}

TEST_F(BundledGameTest, ACharacterWhoseBundleFailsKeepsTheShownOneSaysWhyAndLoadsOnceItIsBack) {
    struct Case {
        const char* name;
        bool damaged;
        const char* reason;
    };
    for (const Case& c : {Case{"refused", false, "HTTP error 404"}, Case{"damaged", true, "CRC-32"}}) {
        SCOPED_TRACE(c.name);
        BundleServer server;
        if (c.damaged)
            server.damage("knight_");
        else
            server.refuse("knight_");
        test::TempDir data("grove-bundled");
        Options o = seededPlay(data.path());
        o.autoplay = false;
        o.bundlesUrl = server.url();
        GameSession session(o);
        ShownCharacter scene;
        ASSERT_TRUE(stepUntil(session, [&] { return scene.shown == Character::Character1; }));
        std::vector<std::string> failures;
        auto failed = EventsController::OnCharacterLoadFailed.subscribe([&](Character who) {
            failures.push_back(toString(who) + ": " + CharacterManager::Instance()->lastLoadError());
        });

        EventsController::TriggerOnPreChangeCharacter(Character::Character3);
        ASSERT_TRUE(stepUntil(session, [&] { return !failures.empty(); }));
        ASSERT_EQ(failures.size(), 1u);
        // The headless screen is 960 high: the half-size variant.
        EXPECT_EQ(failures[0].rfind("Character3: Could not load AssetBundle 'knight.v2k'. Error: ", 0), 0u)
            << failures[0];
        EXPECT_NE(failures[0].find(c.reason), std::string::npos) << failures[0];
        EXPECT_EQ(scene.shown, Character::Character1) << "the shown character stays";
        EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter, Character::Character1);
        EXPECT_EQ(resourcesOf(session).characterBundleHolds("character1"), 1);
        EXPECT_EQ(resourcesOf(session).characterBundleHolds("knight"), 0);

        // Nothing was lost: once the server is right again, the same switch goes through.
        server.heal();
        EventsController::TriggerOnPreChangeCharacter(Character::Character3);
        ASSERT_TRUE(stepUntil(session, [&] { return scene.shown == Character::Character3; }));
        EXPECT_EQ(failures.size(), 1u);
        EXPECT_EQ(resourcesOf(session).characterBundleHolds("character1"), 0);
        EXPECT_EQ(resourcesOf(session).characterBundleHolds("knight"), 1);
        session.finish();
    }
}

TEST_F(BundledGameTest, ThePreloaderBarMovesAsTheStartUpBundleArrives) {
    BundleServer server;
    server.slow("mainbundle_");
    server.chunkPauseMs = 4; // about 0.5 s for the whole bundle
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.autoplay = false;
    o.bundlesUrl = server.url();
    GameSession session(o);
    // Samples of the bar's fill while the bundle arrives: (wall time, fill).
    std::vector<std::pair<double, float>> samples;
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(stepUntil(
        session,
        [&] {
            if (auto* screen = session.engine().world().findObjectOfType<UIPreloaderScreen>(true))
                if (auto* fill = screen->progressBarFill.get())
                    samples.emplace_back(
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
                        fill->fillAmount());
            return CharacterManager::Instance() != nullptr;
        },
        20000));
    ASSERT_FALSE(samples.empty());
    double firstMid = -1, lastMid = -1;
    float previous = 0.0f, highest = 0.0f;
    for (const auto& [at, fill] : samples) {
        EXPECT_GE(fill, previous - 1e-4f) << "the bar never goes back";
        previous = fill;
        highest = std::max(highest, fill);
        if (fill > 0.2f && fill < 0.8f) {
            if (firstMid < 0)
                firstMid = at;
            lastMid = at;
        }
    }
    EXPECT_GE(highest, 0.9f) << "the bar fills before the play scene";
    // One jump to the end would cross the middle in a single fill animation (0.5 s of unscaled game time, a few
    // milliseconds headless); bytes arriving over half a second keep it there for a good part of that.
    ASSERT_GE(firstMid, 0.0);
    EXPECT_GT(lastMid - firstMid, 0.15) << "the bar followed the download";
}

// A session over HTTP that stops at the preloader's error; heal() mends the server before its retry, which must start
// the game. The error's text goes to expectError.
void expectPreloaderErrorThenRetryStartsTheGame(BundleServer& server, const std::function<void()>& heal,
                                                const std::function<void(const std::string&)>& expectError) {
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.autoplay = false;
    o.bundlesUrl = server.url();
    GameSession session(o);
    UIPreloaderScreen* screen = nullptr;
    ASSERT_TRUE(stepUntil(session, [&] {
        screen = session.engine().world().findObjectOfType<UIPreloaderScreen>(true);
        return screen && screen->state == PreloadState::Error;
    }));
    ASSERT_TRUE(screen->errorText.get());
    expectError(screen->errorText.get()->text());
    EXPECT_EQ(CharacterManager::Instance(), nullptr);

    heal();
    auto* init = session.engine().world().findObjectOfType<Init>();
    ASSERT_TRUE(init);
    ShownCharacter scene;
    init->OnRetryButtonPressed();
    EXPECT_TRUE(stepUntil(session, [&] { return scene.shown == Character::Character1; }));
    session.finish();
}

TEST_F(BundledGameTest, AServerWithoutTheBundlesShowsTheManifestErrorAndTheRetryStartsTheGame) {
    BundleServer server;
    server.refuseEverything = true;
    expectPreloaderErrorThenRetryStartsTheGame(
        server, [&] { server.refuseEverything = false; },
        [](const std::string& shown) { EXPECT_EQ(shown, "Error loading manifest meta data"); });
}

// The start-up bundle is fetched and unpacked before the core asks for it: a failure then is still the preloader's
// error, and its retry starts over.
TEST_F(BundledGameTest, AStartUpBundleThatFailsBeforeTheCoreAsksIsThePreloadersErrorAndTheRetryStartsTheGame) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "refused");
        BundleServer server;
        if (damaged)
            server.damage("mainbundle_");
        else
            server.refuse("mainbundle_");
        expectPreloaderErrorThenRetryStartsTheGame(server, [&] { server.heal(); }, [damaged](const std::string& shown) {
            EXPECT_NE(shown.find("mainbundle"), std::string::npos) << shown;
            EXPECT_NE(shown.find(damaged ? "CRC-32" : "HTTP error 404"), std::string::npos) << shown;
        });
    }
}

} // namespace
} // namespace grove
