/*
 * Checks that numbers in JSON configuration are either read exactly as the field's type allows or
 * refused with an error naming the field. The first test calls the readers directly and expects
 * ConfigValueError. The fixture tests go through the character and scenery builders, where the
 * same errors end up as log lines, which a sink collects for searching.
 */
#include "scene/CharacterBuilders.h"
#include "scene/SceneryBuilders.h"
#include "scene/SpriteBuilders.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grove {
namespace {

using nlohmann::json;

// Numbers of a character's configuration: get<int>() on 2e121 was undefined behaviour and 0.5 a silent 0; now each is
// an error naming the field.
TEST(ConfigValuesTest, NumbersThatDoNotFitAreErrorsNamingTheField) {
    struct Case {
        json value;
        const char* problem;
    };
    const std::vector<Case> cases = {{2e121, "out of range"}, {0.5, "not a whole number"}, {"3", "not a number"}};
    for (const auto& c : cases) {
        const json obj = {{"sortingOrder", c.value}};
        try {
            integerOr(obj, "sortingOrder", 0);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining values are still tried.
            ADD_FAILURE() << c.value.dump() << ": no error";
        } catch (const ConfigValueError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("sortingOrder: ") + c.problem);
        }
    }
    // 1e300 is a valid double but far above the largest float, about 3.4e38.
    EXPECT_THROW(numberOr(json{{"x", 1e300}}, "x", 0.0f), ConfigValueError);
    EXPECT_THROW(vec2At(json::array({1, 1e300})), ConfigValueError);
    // A missing key is an error here, while integerOr and numberOr take a fallback.
    EXPECT_THROW(numberAt(json::object(), "characterAxeOffset"), ConfigValueError);
    // Written as a decimal but whole, so it is accepted, unlike 0.5 above.
    EXPECT_EQ(integerOr(json{{"sortingOrder", 3.0}}, "sortingOrder", 0), 3);
    EXPECT_EQ(integerOr(json::array(), "sortingOrder", 7), 7); // not an object: the fallback
    EXPECT_FLOAT_EQ(numberOr(json{{"x", -2.5}}, "x", 0.0f), -2.5f);
}

class CharacterConfigTest : public ::testing::Test {
protected:
    CharacterConfigTest() {
        engine::Log::setSink([this](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    }
    // The sink captures `this`, so it has to be removed before the fixture's members go.
    ~CharacterConfigTest() override { engine::Log::setSink(nullptr); }
    bool logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    VellAssets assets{GROVE_CONTENT_DIR};
    std::vector<std::string> lines;
};

TEST_F(CharacterConfigTest, AnAxeOffsetBeyondFloatFailsTheCharacterNamingTheField) {
    const CharacterConfigAsset asset("knight", json{{"characterAxeOffset", 1e300}});
    EXPECT_EQ(buildCharacterConfiguration(assets, 3, "knight", asset), nullptr);
    EXPECT_TRUE(logged("characterAxeOffset: out of range"));
}

// Templates are instantiated inside frames: a bad piece is logged and left out, nothing throws.
TEST_F(CharacterConfigTest, BadPiecesOfASceneryAreLeftOutWithoutThrowingFromTheFrame) {
    engine::World world;
    // One layer has a number that does not fit, the other is not an object at all, and the
    // animations are a string instead of a list.
    const json background = {{"layers", json::array({json{{"sortingOrder", 2e121}}, json(5)})},
                             {"animations", "not an array"}};
    EXPECT_NO_THROW(world.instantiate(backgroundThemePrefab(assets, background, 3)));
    EXPECT_TRUE(logged("sortingOrder: out of range"));
    const json foreground = {{"position", json::array({0, 1e300})}, {"kind", 4}, {"hiddenYPos", "low"}};
    EXPECT_NO_THROW(world.instantiate(foregroundThemePrefab(assets, foreground, 3)));
    EXPECT_TRUE(logged("position: out of range"));
    EXPECT_TRUE(logged("hiddenYPos: not a number"));
}

} // namespace
} // namespace grove
