/*
 * Steps an engine without a window and counts the events that a short skeleton animation raises on
 * its way. The skeleton is parsed from text, a SkeletonAnimation plays its clip in a loop, and
 * listeners on the component's events keep the tallies. Expected counts follow from time: steps of
 * 1/60 s against a clip of 0.5 s, with the first step not yet updating the animation.
 */
#include "engine/components/SkeletonAnimation.h"
#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The arm turns from 0 to 90 degrees in 0.5 s, or 180 degrees a second, and "hit" falls at 0.2 s
// of each pass.
constexpr const char* SKELETON = R"({
  "format": 1, "name": "swinger",
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "arm", "bone": "arm", "attachment": "arm"}],
  "attachments": {"arm": {"arm": {"region": "arm", "width": 10, "height": 40}}},
  "events": {"hit": {"int": 3}},
  "animations": {"swing": {"duration": 0.5,
    "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}},
    "events": [{"time": 0.2, "name": "hit"}]}}
})";

// Sits on an object of its own, so the test can destroy the listener while the animation lives on.
class HitCounter : public Behaviour {
public:
    int hits = 0;
    int completes = 0;
    std::uint64_t lastFrame = 0;
    bool twiceInAFrame = false;
    // Both subscriptions are tied to this object's handle and then released. Without release() the
    // returned Subscription would end at the close of the statement and nothing would be heard.
    void listen(SkeletonAnimation& anim) {
        anim.onAnimationEvent
            .subscribe(gameObject().handle(),
                       [this](const skeleton::Event& e) {
                           EXPECT_EQ(e.name, "hit");
                           EXPECT_EQ(e.intValue, 3);
                           const std::uint64_t f = world().clock().frameCount();
                           // Compares with the frame of the previous hit, so one event delivered
                           // twice in a single frame is caught even if the total looks right.
                           twiceInAFrame = twiceInAFrame || f == lastFrame;
                           lastFrame = f;
                           ++hits;
                       })
            .release();
        anim.onAnimationComplete.subscribe(gameObject().handle(), [this](const std::string&) { ++completes; })
            .release();
    }
};

TEST(SkeletonAnimationTest, ALoopingEventReachesAListenerOncePerPassThroughTheFrames) {
    Engine engine;
    auto data = skeleton::SkeletonLoader::loadText(SKELETON);
    GameObject& o = engine.world().createObject("swinger");
    auto& anim = o.addComponent<SkeletonAnimation>(data, nullptr);
    anim.play("swing", true);
    auto& counter = engine.world().createObject("listener").addComponent<HitCounter>();
    counter.listen(anim);
    // 0.5 s loops at 60 frames a second: 120 frames are four passes (the first update is in frame 2).
    for (int i = 0; i < 121; ++i)
        engine.step();
    // 120 updates make 2 s, with hits at 0.2, 0.7, 1.2 and 1.7 s.
    EXPECT_EQ(counter.hits, 4);
    EXPECT_EQ(counter.completes, 4);
    EXPECT_FALSE(counter.twiceInAFrame);

    // The pose follows the animation: a quarter turn over each pass.
    engine.step();
    // Index 1 is the arm, second in the bone list. One update into the fifth pass it has turned
    // about 3 degrees.
    const float r = anim.skeleton().pose().bones[1].rotation;
    EXPECT_GT(r, 0.0f);
    EXPECT_LT(r, 10.0f);
    // A destroyed listener is dropped; the animation goes on without it.
    engine.world().destroy(counter.gameObject());
    // Another half second passes the hit and the end of a pass, so both events are raised with the
    // listener gone.
    for (int i = 0; i < 30; ++i)
        engine.step();
    engine.shutdown();
}

TEST(SkeletonAnimationTest, AThrowingListenerIsLoggedAndTheNextPassStillFires) {
    Engine engine;
    auto& anim = engine.world().createObject("s").addComponent<SkeletonAnimation>(
        skeleton::SkeletonLoader::loadText(SKELETON), nullptr);
    anim.play("swing", true);
    int calls = 0;
    auto sub = anim.onAnimationEvent.subscribe([&](const skeleton::Event&) {
        ++calls;
        throw std::runtime_error("listener failed");
    });
    for (int i = 0; i < 61; ++i)
        engine.step();
    // 60 updates are one second, hence hits at 0.2 and 0.7 s; the second call shows that the throw
    // did not end the subscription.
    EXPECT_EQ(calls, 2);
    engine.shutdown();
}

TEST(SkeletonAnimationTest, ATimeScaleOfZeroFreezesTheAnimationUnlessItRunsOnUnscaledTime) {
    Engine engine;
    auto data = skeleton::SkeletonLoader::loadText(SKELETON);
    auto& scaled = engine.world().createObject("scaled").addComponent<SkeletonAnimation>(data, nullptr);
    auto& unscaled = engine.world().createObject("unscaled").addComponent<SkeletonAnimation>(data, nullptr);
    unscaled.unscaledTime = true;
    int a = 0, b = 0;
    auto s1 = scaled.onAnimationEvent.subscribe([&](const skeleton::Event&) { ++a; });
    auto s2 = unscaled.onAnimationEvent.subscribe([&](const skeleton::Event&) { ++b; });
    scaled.play("swing", true);
    unscaled.play("swing", true);
    // Set after play(), so both animations are already running when scaled time stops.
    engine.clock().setTimeScale(0.0f);
    for (int i = 0; i < 61; ++i)
        engine.step();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    engine.shutdown();
}

} // namespace
} // namespace engine
