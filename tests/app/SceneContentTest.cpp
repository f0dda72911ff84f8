// The play scene built from a copy of the baked content with one file broken or changed: each piece goes without
// its own file only, the problem is reported once with its file and field, and a run still plays to its end.
#include "app/GameSession.h"

#include "game/GCore.h"
#include "scene/CharacterManager.h"
#include "scene/ContentResult.h"
#include "startup/AudioManager.h"
#include "ui/ScoreCounter.h"
#include "ui/ScoreboardContainer.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RichText.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "../support/TestFiles.h"

#include <glm/vec4.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grove {
namespace {

namespace fs = std::filesystem;

// The run through every mode ends near frame 7,000.
constexpr std::uint64_t MAX_FRAMES = 12000;

class SceneContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        engine::Log::setLevel(engine::LogLevel::Warning);
        fs::copy(test::buildDir() / "content", content, fs::copy_options::recursive);
    }

    // Replaces one file of the copy.
    void write(const std::string& file, const std::string& text) { test::writeFile(content / file, text); }
    nlohmann::json read(const std::string& file) { return nlohmann::json::parse(test::readFile(content / file)); }

    Options options() const {
        Options o;
        o.headless = true;
        // The automatic run through every mode: many rated groups before it lets a log pass in god mode.
        o.autoplay = true;
        o.autoplaySkill = 1.0;
        o.autoplayPlan = "god";
        o.seed = 3;
        o.dataDir = (dir / "data").string();
        o.contentDir = content.string();
        return o;
    }
    // One automatic run to its end, then the session is kept for a look at the scene it leaves.
    std::unique_ptr<GameSession> playOneRun() {
        Options o = options();
        o.exitAfterRuns = 1;
        auto s = std::make_unique<GameSession>(o);
        s->run(MAX_FRAMES);
        return s;
    }
    // The scene built and a few frames played, no run.
    std::unique_ptr<GameSession> startScene(const std::string& lang) {
        Options o = options();
        o.autoplay = false;
        o.lang = lang;
        auto s = std::make_unique<GameSession>(o);
        for (int i = 0; i < 600 && s->engine().scenes().activeSceneName() != "Vell"; ++i)
            s->step();
        for (int i = 0; i < 10; ++i)
            s->step();
        return s;
    }

    test::TempDir dir{"grove-content"};
    fs::path content = dir / "content";
};

struct Degradation {
    const char* name;
    const char* file;
    // The file's new text, from its shipped JSON.
    std::function<std::string(nlohmann::json)> breakIt;
    // The piece that goes, and the field its problem names.
    const char* piece;
    const char* field;
    bool hudKept;
    bool scoreboardKept;
};

TEST_F(SceneContentTest, EachBrokenFileCostsOnlyItsOwnPieceAndTheRunPlaysOn) {
    const std::vector<Degradation> cases{
        {"hud.json not JSON", "data/ui/hud.json", [](nlohmann::json) { return std::string("{ not json"); }, "hud", "",
         false, true},
        {"hud.json with an unknown rating", "data/ui/hud.json",
         [](nlohmann::json j) {
             j["messages"][0]["awesomeness"] = "Sublime";
             return j.dump();
         },
         "hud", "messages", false, true},
        {"scoreboard.json without a theme list", "data/ui/scoreboard.json",
         [](nlohmann::json j) {
             j["themes"] = 3;
             return j.dump();
         },
         "scoreboard", "themes", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy(test::buildDir() / "content", content,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        write(c.file, c.breakIt(read(c.file)));
        auto session = playOneRun();
        EXPECT_EQ(session->summary().runs, 1u);
        EXPECT_GT(session->core().getTotalScore(), 0);

        engine::World& world = session->engine().world();
        const auto* report = world.services().find<LoadReport>();
        ASSERT_NE(report, nullptr);
        ASSERT_FALSE(report->empty());
        // No other file is blamed; one problem for the piece that went, naming the field.
        EXPECT_EQ(report->about(c.file).size(), report->problems().size());
        const auto piece = std::count_if(report->problems().begin(), report->problems().end(),
                                         [&](const LoadReport::Problem& p) { return p.cost(c.piece); });
        EXPECT_EQ(piece, 1);
        for (const auto& p : report->problems())
            if (p.cost(c.piece)) {
                EXPECT_EQ(p.error.field, c.field) << p.error.text();
                EXPECT_FALSE(p.error.problem.empty());
            }

        EXPECT_EQ(world.findObjectOfType<ScoreCounter>(true) != nullptr, c.hudKept);
        EXPECT_EQ(world.findObjectOfType<ScoreboardContainer>(true) != nullptr, c.scoreboardKept);
        // The screen stack stands either way; without the HUD it simply has no gameplay screen.
        ASSERT_NE(world.findObjectOfType<UIScreenManager>(true), nullptr);
        EXPECT_EQ(world.findObjectOfType<UIScreenManager>(true)->Screens().GameplayScreen() != nullptr, c.hudKept);
        session.reset();
        fs::remove_all(dir / "data");
    }
}

// The Chinese lists differ from the default ones in this copy: Character1's display data is Character3's, and the
// asset list lacks its last entry.
TEST_F(SceneContentTest, TheLanguageAskedForReachesTheTextsTheCharactersDataAndTheMusic) {
    auto ui = read("data/ui/ui_characters.json");
    ui["cheneseCharacterData"][0]["data"] = "character3";
    write("data/ui/ui_characters.json", ui.dump());
    auto assets = read("data/characters/asset_characters.json");
    const std::size_t defaultEntries = assets["defaultCharacterData"].size();
    const std::size_t chineseEntries = assets["cheneseCharacterData"].size() - 1;
    assets["cheneseCharacterData"].erase(chineseEntries);
    write("data/characters/asset_characters.json", assets.dump());
    const auto colourOf = [&](const char* name) {
        const auto c = read(std::string("data/ui/characters/") + name + ".json")["bonusPointsColor"];
        return glm::vec4(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>());
    };
    const auto music = read("data/audio/audio_manager.json");

    struct Case {
        const char* lang;
        const char* play;
        const char* displayData;
        std::size_t assetEntries;
        const char* theme;
    };
    for (const Case& c : {Case{"zh", "开始", "character3", chineseEntries, "chinaBackgroundTheme"},
                          Case{"zh-cn", "开始", "character3", chineseEntries, "chinaBackgroundTheme"},
                          Case{"en", "Play", "character1", defaultEntries, "woodcutterBackgroundTheme"}}) {
        SCOPED_TRACE(c.lang);
        auto session = startScene(c.lang);
        engine::World& world = session->engine().world();
        ASSERT_EQ(session->engine().scenes().activeSceneName(), "Vell");
        const auto* resources = world.services().find<UiResources>();
        ASSERT_NE(resources, nullptr);
        EXPECT_EQ(resources->localize("PLAY"), c.play);
        // The title screen's play button speaks the scene's language.
        const auto* landing = UIScreenManager::Instance()->Screens().LandingScreen();
        ASSERT_NE(landing, nullptr);
        const auto* button = landing->defaultSelectablePair.PortraitObject();
        ASSERT_NE(button, nullptr);
        const auto* label = button->getComponentInChildren<engine::ui::RichText>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.play);

        ASSERT_NE(resources->characters, nullptr);
        EXPECT_EQ(resources->characters->GetSelectedBonusPointsColor(), colourOf(c.displayData));
        const auto* manager = world.findObjectOfType<CharacterManager>(true);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->dataByCharacter.size(), c.assetEntries);
        const auto* audio = world.findObjectOfType<AudioManager>(true);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->GetBackgroundMusicName(), music[c.theme].get<std::string>());
        session.reset();
        fs::remove_all(dir / "data");
    }
}

} // namespace
} // namespace grove
