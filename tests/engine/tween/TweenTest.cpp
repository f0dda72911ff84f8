/*
 * Plays tweens and sequences on a TweenScheduler by stepping it with made-up time, then checks the
 * values their setters wrote and the callbacks that ran. The fixture holds the scheduler, the
 * float x that moveX animates and a list of callback names, so a typical test builds a tween, runs
 * it for some seconds and compares x and calls. step takes game time first and unscaled time
 * second; run passes the same amount for both.
 */
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct TweenTest : ::testing::Test {
    TweenScheduler tweens;
    float x = 0.0f;
    std::vector<std::string> calls;

    // The ease is linear so that expected values can be worked out in the head: half the duration
    // means half the way. The start is read through the getter, not fixed here.
    TweenRef moveX(float to, float duration) {
        return tweens.to<float>([this] { return x; }, [this](float v) { x = v; }, to, duration).setEase(Ease::Linear);
    }
    // The margin of 1e-4 keeps rounding in the summed t from adding a step: 0.5 s at 0.1 must give
    // five steps even if the sum ends just below 0.5. The last step is not shortened, so dt should
    // divide seconds.
    void run(float seconds, float dt = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            tweens.step(dt, dt);
    }
};

TEST_F(TweenTest, ValueTweenReadsItsStartWhenItStartsAndEndsExactly) {
    x = 2.0f;
    auto t = moveX(4.0f, 1.0f).setDelay(0.5f).onComplete([this] { calls.push_back("done"); });
    x = 3.0f; // changed before the delay ends: the tween starts from here
    run(0.5f);
    EXPECT_FLOAT_EQ(x, 3.0f);
    run(0.5f);
    // The delay took the first 0.5 s, so the tween is half way from 3 to 4.
    EXPECT_NEAR(x, 3.5f, 1e-4f);
    // Runs 0.1 s past the end, and x must still land on exactly 4.
    run(0.6f);
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(t.alive());
}

TEST_F(TweenTest, CompleteJumpsToTheEndButKillRunsNoCompletion) {
    auto a = moveX(10.0f, 2.0f).onComplete([this] { calls.push_back("a"); });
    float y = 0.0f;
    auto b =
        tweens.fromTo<float>([&](float v) { y = v; }, 1.0f, 5.0f, 2.0f).onComplete([this] { calls.push_back("b"); });
    run(0.5f);
    a.complete();
    // Killing leaves y where the last step put it, while completing a has written its end value of
    // 10.
    b.kill();
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_LT(y, 5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(a.alive());
    EXPECT_FALSE(b.alive());
    a.setDelay(1.0f).complete(); // dead refs ignore everything
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, ATweenCompletingItselfFromItsCallbackCompletesOnce) {
    // Declared ahead of the tween so that the callback, which captures it by reference, can end
    // the tween from inside its own step.
    TweenRef self;
    self = moveX(1.0f, 1.0f).onUpdate([&] { self.complete(); }).onComplete([this] { calls.push_back("done"); });
    run(0.1f);
    run(1.0f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForth) {
    auto t = moveX(1.0f, 1.0f).setLoops(-1, LoopType::Yoyo);
    const float expected[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f};
    for (float e : expected) {
        run(0.5f, 0.5f);
        EXPECT_NEAR(x, e, 1e-4f);
    }
    t.complete(); // endless: ends at the close of the current cycle
    // After 2.5 s the third cycle is on its way up, so it closes at 1; a second cycle would have
    // closed at 0.
    EXPECT_NEAR(x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, EachEndedCycleIsReportedOnceAtTheValueItEndedAtThenCompletion) {
    std::vector<float> at;
    moveX(1.0f, 1.0f).setLoops(3, LoopType::Yoyo).onStepComplete([&] { at.push_back(x); }).onComplete([this] {
        calls.push_back("done");
    });
    run(0.5f, 0.5f);
    EXPECT_TRUE(at.empty());
    run(0.5f, 0.5f); // the first half ends at the top
    run(1.0f, 0.5f); // and the second back at the start
    EXPECT_EQ(at, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_TRUE(calls.empty());
    run(1.0f, 0.5f);
    // The last cycle is reported as well, and with three yoyo cycles the final value is the top
    // again.
    EXPECT_EQ(at, (std::vector<float>{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));

    // A step across several cycles reports once.
    int reports = 0;
    moveX(1.0f, 0.1f).setLoops(-1, LoopType::Yoyo).onStepComplete([&] { ++reports; });
    // 0.35 s covers three whole cycles of 0.1 s and half of a fourth, yet gives one report.
    tweens.step(0.35f, 0.35f);
    EXPECT_EQ(reports, 1);
}

TEST_F(TweenTest, TimeScaleAndUnscaledTime) {
    float a = 0, b = 0;
    tweens.fromTo<float>([&](float v) { a = v; }, 0.0f, 1.0f, 1.0f).setEase(Ease::Linear).setTimeScale(2.0f);
    tweens.fromTo<float>([&](float v) { b = v; }, 0.0f, 1.0f, 1.0f).setEase(Ease::Linear).setUnscaled();
    tweens.step(0.0f, 0.25f); // game time frozen
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.25f);
    tweens.step(0.25f, 0.25f);
    // At time scale 2, the 0.25 s of game time counts as 0.5 s of the 1 s tween.
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenTest, SequenceAppendJoinInsertIntervalAndCallbacks) {
    float y = 0.0f;
    auto seq = tweens.sequence();
    seq.append(moveX(1.0f, 1.0f))
        .join(tweens.fromTo<float>([&](float v) { y = v; }, 0.0f, 2.0f, 0.5f).setEase(Ease::Linear))
        .appendInterval(0.5f)
        .appendCallback([this] { calls.push_back("after interval"); })
        .insertCallback(0.25f, [this] { calls.push_back("at 0.25"); })
        .onComplete([this] { calls.push_back("sequence done"); });
    // 1 s for the appended tween plus 0.5 s of interval. The joined tween starts together with the
    // first and fits inside it, and callbacks take no time.
    EXPECT_FLOAT_EQ(seq.fullDuration(), 1.5f);
    run(0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    // Inserted at an absolute time, this callback runs before the one that was added ahead of it.
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0.25"}));
    run(1.0f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0.25", "after interval", "sequence done"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, AnEmptySequenceWithACallbackEndsAtTheNextStep) {
    tweens.sequence().appendCallback([this] { calls.push_back("cb"); });
    // Adding a callback does not run it, even at time zero of a sequence without length; that
    // waits for a step.
    EXPECT_TRUE(calls.empty());
    tweens.step(0.016f, 0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"cb"}));
}

TEST_F(TweenTest, CompletingASequenceRunsEveryChildToItsEnd) {
    auto seq = tweens.sequence();
    seq.append(moveX(3.0f, 1.0f)).appendCallback([this] { calls.push_back("cb"); });
    // No step has run yet, so this one call has to play the whole timeline, the tween and the
    // callback behind it.
    seq.complete();
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"cb"}));
}

TEST_F(TweenTest, TweensDieWithTheirOwner) {
    World w;
    GameObject& o = w.createObject("panel");
    moveX(1.0f, 1.0f).bindTo(o.handle()).onComplete([this] { calls.push_back("done"); });
    run(0.2f);
    const float before = x;
    // The owner goes with 0.8 s of the tween left. That counts as a kill, not a completion: x
    // stays put and onComplete does not run.
    w.destroy(o);
    run(2.0f);
    EXPECT_FLOAT_EQ(x, before);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, AThrowingCallbackKillsOnlyItsTween) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    moveX(1.0f, 0.2f).onUpdate([] { throw std::runtime_error("setter broke"); });
    float y = 0;
    tweens.fromTo<float>([&](float v) { y = v; }, 0.0f, 1.0f, 0.2f);
    run(0.3f);
    // The sink captures the local lines by reference, so it has to be removed before the test
    // returns.
    Log::setSink({});
    EXPECT_FLOAT_EQ(y, 1.0f);
    // run made three steps but there is one line, so the tween was gone after its first throw.
    EXPECT_EQ(lines, (std::vector<std::string>{"tween failed: setter broke"}));
}

TEST_F(TweenTest, VectorsAndColoursInterpolate) {
    // Alpha rises while the colour falls, so each component has to move from its own start to its
    // own end.
    glm::vec4 colour{1, 1, 1, 0};
    tweens.to<glm::vec4>([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(0, 0, 0, 1), 1.0f)
        .setEase(Ease::Linear);
    run(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    EXPECT_FLOAT_EQ(colour.r, 0.5f);
}

TEST_F(TweenTest, TweensCreatedDuringAStepStartAtTheNextStep) {
    float y = 0;
    moveX(1.0f, 0.1f).onComplete([&] {
        tweens.fromTo<float>([&](float v) { y = v; }, 0.0f, 1.0f, 1.0f).setEase(Ease::Linear);
    });
    tweens.step(0.1f, 0.1f);
    // Had the new tween taken part in the step that created it, y would already be 0.1.
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_EQ(tweens.activeCount(), 1u);
    tweens.step(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(TweenTest, ASequenceEaseReshapesItsTimeline) {
    auto seq = tweens.sequence();
    // setEase acts on the sequence here, not on the child. Half way, its time becomes 0.5 * 0.5 =
    // 0.25, and the linear child follows that.
    seq.append(moveX(1.0f, 1.0f)).setEase(Ease::InQuad);
    run(0.5f, 0.5f);
    EXPECT_NEAR(x, 0.25f, 1e-4f);
    run(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(x, 1.0f);
}

TEST_F(TweenTest, RestartLoopsOfASequenceRewindTheirChildren) {
    auto seq = tweens.sequence();
    seq.append(moveX(1.0f, 1.0f)).appendCallback([this] { calls.push_back("cb"); }).setLoops(2);
    // One full cycle of 1 s and half of the second: x was taken back to 0 and is at 0.5 again, and
    // the callback at the cycle's end has run once.
    run(1.5f, 0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_EQ(calls.size(), 1u);
    run(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(calls.size(), 2u);
}

} // namespace
} // namespace engine
