#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "ui/MiniLog.h"
#include "ui/MiniLogsContainer.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScoreboardConfig.h"
#include "ui/UiResources.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/SmoothDamp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grove {
namespace {

using engine::ui::rectOf;

// The mini logs on a 1080 x 1920 canvas, the stump up and to the right of the run score at the centre.
struct MiniLogsRun {
    engine::Engine engine;
    UiResources resources;
    MiniLogsView view;
    std::vector<std::string> heard;
    engine::Subscription totals =
        EventsController::OnUpdateTotalPoints.subscribe([this](long long p) { heard.push_back(std::to_string(p)); });
    engine::Subscription changes =
        EventsController::OnPointsChange.subscribe([this] { heard.push_back("points change"); });

    static constexpr glm::vec2 STUMP{300, 420};

    // content: where the effect files are read from.
    explicit MiniLogsRun(const std::filesystem::path& content = GROVE_CONTENT_DIR) {
        engine.platform().setScreenSize(540, 960);
        auto& canvas = engine::ui::createCanvas(engine.world(), "GameOver", {1080, 1920}, 0.0f);
        ScoreboardContent board;
        board.config = ScoreboardConfig::readFile(std::string(GROVE_CONTENT_DIR) + "/data/ui/scoreboard.json");
        board.effects = ScoreboardEffects::load(content);
        view = buildMiniLogs(rectOf(canvas), resources, board, STUMP);
        engine.step();
        logs().GameOverScreenOpened = true;
    }
    MiniLogsContainer& logs() { return *view.container.get(); }
    double now() { return engine.clock().unscaledTime(); }
    void run(double seconds) {
        const double until = now() + seconds - 1e-9;
        while (now() < until)
            engine.step();
    }
};

// Run score 1000 onto a total of 5000: six equal shares of 166 as the logs arrive, then the exact total.
TEST(MiniLogsTest, SixArrivalsAddTheRunScoreInEqualSharesThenTheExactTotal) {
    MiniLogsRun r;
    r.logs().MoveLogImages(6, {0, 0}, 5000, 1000);
    EXPECT_NEAR(r.logs().endPoint.x, MiniLogsRun::STUMP.x, 1e-3f);
    EXPECT_NEAR(r.logs().endPoint.y, MiniLogsRun::STUMP.y, 1e-3f);
    r.run(0.3);
    // Spread: the first three to the right of the score, the others to the left, within the spread radius.
    for (int i = 0; i < 6; ++i) {
        const glm::vec2 p = r.logs().logImages[static_cast<std::size_t>(i)].get()->imageRT.get()->anchoredPosition();
        SCOPED_TRACE(i);
        EXPECT_GE(std::abs(p.x), MiniLogsContainer::SPREAD_RADIUS_MIN_X - 1e-3f);
        EXPECT_LE(std::abs(p.x), MiniLogsContainer::SPREAD_RADIUS_MAX_Y + 1e-3f);
        EXPECT_EQ(p.x > 0, i < 3);
        EXPECT_LE(std::abs(p.y), MiniLogsContainer::SPREAD_RADIUS_MAX_Y + 1e-3f);
    }
    EXPECT_TRUE(r.heard.empty());
    const double spreadEnd = r.now();
    while (r.heard.size() < 7 && r.now() - spreadEnd < 3.0)
        r.engine.step();
    EXPECT_LT(r.now() - spreadEnd, 1.5);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"5166", "5332", "5498", "5664", "5830", "5996", "points change"}));
    EXPECT_EQ(r.logs().logsMoved, 6);
    r.run(1.0);
    EXPECT_EQ(r.heard.size(), 7u);
    for (const auto& h : r.logs().logImages)
        EXPECT_NEAR(h.get()->image.get()->alpha(), 0.0f, 1e-4f);
}

// Without the splinter files the logs fly and add up as ever, with no particles.
TEST(MiniLogsTest, MissingEffectFilesLeaveOutTheSplintersOnly) {
    const test::TempDir empty("mini-logs-fx");
    MiniLogsRun r(empty.path());
    EXPECT_EQ(r.logs().splitersParticleSystem.get(), nullptr);
    EXPECT_EQ(r.logs().bigScoreSplitersParticleSystem.get(), nullptr);
    r.logs().MoveLogImages(6, {0, 0}, 5000, 1000);
    while (r.heard.size() < 7 && r.now() < 5.0)
        r.engine.step();
    EXPECT_EQ(r.heard, (std::vector<std::string>{"5166", "5332", "5498", "5664", "5830", "5996", "points change"}));
}

// Leaving the game-over screen mid-flight: the logs still flying add nothing and the exact total is not asked for.
TEST(MiniLogsTest, LeavingTheScreenMakesTheRemainingArrivalsDoNothing) {
    MiniLogsRun r;
    r.logs().MoveLogImages(6, {0, 0}, 5000, 1000);
    while (r.heard.size() < 2 && r.now() < 5.0)
        r.engine.step();
    ASSERT_EQ(r.heard.size(), 2u);
    r.logs().GameOverScreenOpened = false;
    r.run(2.0);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"5166", "5332"}));
}

// More logs asked for than pictures: the pictures there are carry the whole run score.
TEST(MiniLogsTest, CountIsLimitedToThePictures) {
    MiniLogsRun r;
    r.logs().MoveLogImages(10, {0, 0}, 0, 60);
    r.run(3.0);
    ASSERT_FALSE(r.heard.empty());
    EXPECT_EQ(r.heard.back(), "points change");
    EXPECT_EQ(r.heard[r.heard.size() - 2], "60");
}

// A mini log glides on critically damped smoothing: it first follows its launch direction, then closes in on the
// point, and stops at the end of its duration.
TEST(MiniLogsTest, AMiniLogGlidesFromItsLaunchTowardThePointForItsDuration) {
    MiniLogsRun r;
    auto* log = r.logs().logImages[0].get();
    auto* rt = log->imageRT.get();
    rt->setAnchoredPosition({0, 0});
    log->StartMovingTowardsPoint({400, 0}, {0, 2}, 1.0f);
    EXPECT_EQ(log->velocity, glm::vec2(0, MiniLog::INITIAL_SPEED));
    r.engine.step();
    EXPECT_GT(rt->anchoredPosition().y, 5.0f);
    // The same smoothing stepped by hand from the same start gives the same path.
    glm::vec2 p{0, 0}, v{0, MiniLog::INITIAL_SPEED};
    p = engine::smoothDamp(p, glm::vec2(400, 0), v, MiniLog::SMOOTH_TIME, 1.0f / 60.0f);
    EXPECT_NEAR(rt->anchoredPosition().x, p.x, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, p.y, 1e-3f);
    r.run(1.0);
    EXPECT_FALSE(log->isMoving);
    const glm::vec2 stopped = rt->anchoredPosition();
    EXPECT_GT(stopped.x, 200.0f);
    r.run(0.5);
    EXPECT_EQ(rt->anchoredPosition(), stopped);

    log->StartMovingTowardsPoint({0, 0}, {0, 0}, 0.5f);
    EXPECT_EQ(log->velocity, glm::vec2(0));
}

} // namespace
} // namespace grove
