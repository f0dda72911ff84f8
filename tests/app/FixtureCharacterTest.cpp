#include "app/GameSession.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/GCore.h"
#include "scene/AxeController.h"
#include "scene/CharacterManager.h"
#include "scene/CharactersController.h"
#include "scene/LogLook.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "../support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace grove {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float FIXTURE_AXE_OFFSET = 0.6f;

// The first character's names and the fixture's: atlases, skeleton files and folders.
const std::vector<std::pair<std::string, std::string>> RENAMES = {
    {"chopper_c1", "woodcutter_chopper"},
    {"logs_c1", "woodcutter_logs"},
    {"scenery_c1", "woodcutter_scenery"},
    {"skeletons/character1_", "skeletons/woodcutter_"},
    {"skeletons/scenery/", "skeletons/woodcutter/scenery/"},
};

std::string renamed(std::string text) {
    for (const auto& [from, to] : RENAMES)
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

// A file of the first character copied under its new name, the names inside it changed too; the original goes, so
// anything that still names it finds nothing.
void moveRenamed(const fs::path& dir, const std::string& from) {
    const std::string bytes = test::readFile(dir / from);
    ASSERT_FALSE(bytes.empty()) << from;
    test::writeFile(dir / renamed(from), renamed(bytes));
    fs::remove(dir / from);
}

// The baked content with the fixture character "woodcutter" as Character2 in place of the first character: its
// atlases, skeletons, configuration and display data are the first character's under other names, registered in
// asset_characters.json and ui_characters.json. The first character's own files are gone.
void makeFixtureContent(const fs::path& dir) {
    fs::copy(test::buildDir() / "content", dir, fs::copy_options::recursive);
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string rel = fs::relative(e.path(), dir).generic_string();
        if (e.is_regular_file() && (rel.rfind("atlases/chopper_c1", 0) == 0 || rel.rfind("atlases/logs_c1", 0) == 0 ||
                                    rel.rfind("atlases/scenery_c1", 0) == 0 ||
                                    rel.rfind("skeletons/character1_", 0) == 0 ||
                                    rel.rfind("skeletons/scenery/", 0) == 0))
            files.push_back(rel);
    }
    ASSERT_GE(files.size(), 12u);
    for (const auto& f : files)
        moveRenamed(dir, f);

    json config = json::parse(renamed(test::readFile(dir / "data/characters/character1.json")));
    config["character"] = "Character2";
    config["logStats"]["character"] = "Character2";
    config["characterAxeOffset"] = FIXTURE_AXE_OFFSET;
    test::writeFile(dir / "data/characters/woodcutter.json", config.dump(2));
    fs::remove(dir / "data/characters/character1.json");

    json list = json::parse(test::readFile(dir / "data/characters/asset_characters.json"));
    for (const char* edition : {"defaultCharacterData", "cheneseCharacterData"})
        list[edition] = json::array({{{"character", "Character2"}, {"assetKey", "woodcutter"}}});
    test::writeFile(dir / "data/characters/asset_characters.json", list.dump(2));

    fs::copy_file(dir / "data/ui/characters/character1.json", dir / "data/ui/characters/woodcutter.json");
    json display = json::parse(test::readFile(dir / "data/ui/ui_characters.json"));
    for (const char* edition : {"defaultCharacterData", "cheneseCharacterData"})
        for (auto& entry : display[edition])
            if (entry["character"] == "Character2")
                entry["data"] = "woodcutter";
    test::writeFile(dir / "data/ui/ui_characters.json", display.dump(2));
}

// Every warning and error logged while it lives.
class LoggedProblems {
public:
    LoggedProblems() {
        engine::Log::setSink([this](engine::LogLevel level, std::string_view tag, std::string_view message) {
            if (level >= engine::LogLevel::Warning)
                lines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    ~LoggedProblems() { engine::Log::setSink(nullptr); }
    std::vector<std::string> lines;
};

TEST(FixtureCharacterTest, ACharacterMadeOfContentOnlyIsChosenAndPlaysARunToItsEnd) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir content("grove-fixture-content"), data("grove-fixture-data");
    const fs::path contentDir = content / "content";
    makeFixtureContent(contentDir);
    if (HasFatalFailure())
        return;

    LoggedProblems problems;
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 1;
    o.exitAfterRuns = 1;
    o.contentDir = contentDir.string();
    o.dataDir = data.path().string();
    GameSession session(o);
    // The stored choice, as the characters screen leaves it, before the scene's character manager reads it.
    auto choose = session.engine().scenes().sceneActivated.subscribe([&session](const std::string& name) {
        if (name == "Vell")
            session.core().setCurrentCharacter(Character::Character2);
    });
    session.run(40000);
    ASSERT_EQ(session.summary().runs, 1u);

    const auto* manager = CharacterManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->CurrentCharacter, Character::Character2);
    ASSERT_NE(manager->CurrentCharacterData(), nullptr);
    EXPECT_EQ(manager->CurrentCharacterData()->logStats.character, Character::Character2);
    auto& world = session.engine().world();
    const auto axes = world.findObjectsOfType<AxeController>();
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_FLOAT_EQ(axes[0]->transform().position().x, FIXTURE_AXE_OFFSET);
    const auto figures = world.findObjectsOfType<CharactersController>();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_TRUE(figures[0]->currentNormalMode.alive());
    // Every log that flew was dressed by the fixture's look, all of its pieces.
    int launched = 0;
    for (const auto* look : world.findObjectsOfType<LogLook>(true)) {
        int dressed = 0;
        for (const auto& piece : look->pieces)
            if (const auto* r = piece.renderer.get(); r && r->sprite.texture && r->color.a == 1.0f)
                ++dressed;
        if (dressed > 0) {
            ++launched;
            EXPECT_EQ(dressed, static_cast<int>(look->pieces.size())) << look->gameObject().name();
        }
    }
    EXPECT_GT(launched, 0);
    for (const auto& line : problems.lines)
        EXPECT_NE(line.find("rating prompt not shown"), std::string::npos) << "unexpected: " << line;
    session.finish();
}

} // namespace
} // namespace grove
