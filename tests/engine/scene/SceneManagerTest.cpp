/*
 * Checks how SceneManager queues scene loads, swaps scenes and reports progress. The fixture
 * registers two scenes, each building one root object that counts its own destruction. Loads are
 * only requested by loadSceneAsync; frame() carries them forward by ending with endOfFrame, and
 * the tests then look at the returned operation and the world. Loads are served in the order they
 * were requested.
 */
#include "engine/scene/SceneManager.h"
#include "engine/core/Behaviour.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Counter : Behaviour {
    int* destroyed;
    explicit Counter(int* d) : destroyed(d) {}
    void onDestroy() override { ++*destroyed; }
};

struct SceneManagerTest : ::testing::Test {
    // Declared before world because the Counter components keep a pointer to it.
    int destroyed = 0;
    World world;
    SceneManager scenes{world};

    void SetUp() override {
        for (const char* name : {"InitialScene", "Vell"})
            scenes.registerScene(name, [this, name](World& w) {
                w.createObject(std::string(name) + " root").addComponent<Counter>(&destroyed);
            });
    }
    void frame() {
        world.clock().beginFrame(1.0 / 60.0);
        world.update();
        world.flushDestroyed();
        scenes.endOfFrame();
    }
};

TEST_F(SceneManagerTest, ActivationCanBeHeldBack) {
    auto first = scenes.loadSceneAsync("InitialScene");
    frame();
    ASSERT_TRUE(first.isDone());
    EXPECT_EQ(scenes.activeSceneName(), "InitialScene");

    auto op = scenes.loadSceneAsync("Vell");
    // Must come before the next frame(), which would otherwise activate the scene.
    op.setAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op.progress(), 0.0f);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FALSE(op.isDone());
    // A held load stops at 0.9 and the old scene stays in place. The last 0.1 is reached on
    // activation.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_NE(world.find("InitialScene root"), nullptr);

    op.setAllowSceneActivation(true);
    frame();
    EXPECT_TRUE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(scenes.activeSceneName(), "Vell");
    EXPECT_EQ(world.find("InitialScene root"), nullptr);
    EXPECT_NE(world.find("Vell root"), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveSceneChanges) {
    scenes.loadSceneAsync("InitialScene");
    frame();
    GameObject& driver = world.createObject("[driver]");
    world.dontDestroyOnLoad(driver);
    // A handle can still be asked after the object is gone, while the reference could not.
    const ObjectHandle h = driver.handle();
    std::vector<std::string> activated;
    auto sub = scenes.sceneActivated.subscribe([&](const std::string& n) { activated.push_back(n); });
    scenes.loadSceneAsync("Vell");
    frame();
    scenes.loadSceneAsync("InitialScene");
    frame();
    EXPECT_TRUE(h.alive());
    // The first load is absent because it was activated before the subscription.
    EXPECT_EQ(activated, (std::vector<std::string>{"Vell", "InitialScene"}));
    // The driver and the current scene's root. The roots of the two scenes replaced on the way are
    // gone.
    EXPECT_EQ(world.objectCount(), 2u);
}

TEST_F(SceneManagerTest, UnknownSceneFailsAndChangesNothing) {
    scenes.loadSceneAsync("InitialScene");
    frame();
    auto op = scenes.loadSceneAsync("Nowhere");
    // The failure is known at once, without waiting for a frame.
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(op.failed());
    EXPECT_EQ(op.error(), "Scene 'Nowhere' is not registered");
    frame();
    EXPECT_EQ(scenes.activeSceneName(), "InitialScene");
}

TEST_F(SceneManagerTest, AHeldRequestHoldsBackLaterOnes) {
    auto held = scenes.loadSceneAsync("InitialScene");
    held.setAllowSceneActivation(false);
    auto next = scenes.loadSceneAsync("Vell");
    frame();
    frame();
    EXPECT_FALSE(next.isDone());
    held.setAllowSceneActivation(true);
    // One scene is activated per frame, so Vell has to wait for the next one.
    frame();
    EXPECT_EQ(scenes.activeSceneName(), "InitialScene");
    frame();
    EXPECT_EQ(scenes.activeSceneName(), "Vell");
}

} // namespace
} // namespace engine
