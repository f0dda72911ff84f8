/*
 * Runs the driver as an object inside an engine world, where the world's frame calls it instead of
 * the test. With a world alive, making a core puts the driver into that world; without one the
 * driver stands alone. The tests follow timers, queued work, start-up and activity events through
 * whole frames, and then check when the driver is released.
 */
#include "FacadeTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "storage/MainThread.h"

namespace grove::test {
namespace {

class DriverInWorldTest : public FacadeTest {
protected:
    // One engine frame of `dt` seconds of game time.
    void frame(engine::World& world, double dt = 0.1) {
        // The clock goes first so that the updates see this frame's time, and the flush goes last
        // so that objects destroyed during the frame are removed at its end.
        world.clock().beginFrame(dt);
        world.update();
        world.routines().tick();
        world.lateUpdate();
        world.flushDestroyed();
    }
};

TEST_F(DriverInWorldTest, TheDriverIsAPersistentObjectDrivenByTheFrame) {
    // Has to exist before makeCore, since the driver joins the world that is there when it is
    // created.
    engine::World world;
    auto& core = makeCore();
    auto* bh = CoreNativeBehaviour::instance();
    ASSERT_NE(bh, nullptr);
    EXPECT_TRUE(bh->inWorld());
    auto* object = world.find(CoreNativeBehaviour::OBJECT_NAME);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->scene(), engine::World::DONT_DESTROY_ON_LOAD);
    EXPECT_EQ(world.findObjectOfType<CoreNativeBehaviour>(), bh);
    EXPECT_EQ(&CoreNativeBehaviour::getInstance(&core.getNComm()), bh) << "found, not made twice";

    // Timed callbacks count game time from the engine's clock; a frozen clock holds them.
    int fired = 0;
    // Two frames of 0.1 leave it at 0.2, short of 0.25. The two frozen frames add nothing, and the
    // next normal one brings it to 0.3.
    CoreNativeBehaviour::waitForSeconds(0.25f, [&] { ++fired; });
    frame(world);
    frame(world);
    EXPECT_EQ(fired, 0);
    world.clock().setTimeScale(0);
    frame(world);
    frame(world);
    EXPECT_EQ(fired, 0);
    world.clock().setTimeScale(1);
    frame(world);
    EXPECT_EQ(fired, 1);

    // Background results come back through the driver's queue.
    int ran = 0;
    MainThread::run([&] { ++ran; });
    frame(world, 0.3);
    EXPECT_EQ(ran, 1);
}

TEST_F(DriverInWorldTest, TheFrameRunsTheStartUpAndForwardsActivity) {
    engine::World world;
    auto& core = makeCore();
    core.initCore([&core] { core.events.push_back("initCB"); });
    // Start-up passes between background tasks and the frame, so each round finishes the tasks and
    // then runs a frame to take in their results. The limit of 20 turns a start-up that hangs into
    // a failed check.
    for (int i = 0; i < 20 && !core.isCoreInitialized(); ++i) {
        BGTask::waitIdle();
        frame(world, 0.3);
    }
    ASSERT_TRUE(core.isCoreInitialized()) << "stores open through the frame-driven queue";
    EXPECT_EQ(core.events, (std::vector<std::string>{"initCB", "onResume"}));
    world.applicationPause(true);
    world.applicationFocus(true);
    world.applicationQuit();
    // Pausing and quitting both arrive as onPause, and gaining focus as onResume.
    EXPECT_EQ(core.events, (std::vector<std::string>{"initCB", "onResume", "onPause", "onResume", "onPause"}));
}

TEST_F(DriverInWorldTest, TheDriverGoesWithItsWorldOrOnRequest) {
    {
        // Lives in an inner block so that the world ends while the core, held by the fixture, goes
        // on.
        engine::World world;
        makeCore();
        ASSERT_NE(CoreNativeBehaviour::instance(), nullptr);
        EXPECT_TRUE(MainThread::isBound());
        // The instance pointer is cleared at once, but the object leaves the world, and the main
        // thread is unbound, only checked after the frame has flushed it.
        CoreNativeBehaviour::destroyInstance();
        EXPECT_EQ(CoreNativeBehaviour::instance(), nullptr);
        frame(world);
        EXPECT_EQ(world.find(CoreNativeBehaviour::OBJECT_NAME), nullptr);
        EXPECT_FALSE(MainThread::isBound());

        // Makes a second driver for the same core, so that the end of the block can show a driver
        // released by its world and not by destroyInstance.
        CoreNativeBehaviour::getInstance(&cores_.back()->getNComm());
        ASSERT_NE(CoreNativeBehaviour::instance(), nullptr);
    }
    EXPECT_EQ(CoreNativeBehaviour::instance(), nullptr) << "freed with its world";
    EXPECT_FALSE(MainThread::isBound());
    // Without a world the driver is owned by itself again, for tools and tests.
    CoreNativeBehaviour::getInstance(&cores_.back()->getNComm());
    ASSERT_NE(CoreNativeBehaviour::instance(), nullptr);
    EXPECT_FALSE(CoreNativeBehaviour::instance()->inWorld());
}

} // namespace
} // namespace grove::test
