/*
 * Checks when coroutine routines start, resume, stop and fail. A Rig holds a world with one host
 * behaviour, and its coroutines write to a shared log that the tests compare with the expected
 * order. Time moves only through frame(), which steps the clock before it ticks the routines, so
 * the frame numbers in the log are exact. Tests that start routines usually run one frame first,
 * which makes the starting frame number 1.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

constexpr double DT = 1.0 / 60.0;

// The script phases of one frame, routines included.
void frame(World& w, double dt = DT) {
    // The clock must move first, because the waits resumed by tick() are measured against it.
    w.clock().beginFrame(dt);
    w.update();
    w.routines().tick();
    w.lateUpdate();
    w.flushDestroyed();
}

struct Host : Behaviour {};

// Member order matters: host needs the world, and log is declared before world so that it outlives
// it. A coroutine destroyed along with the world can then still write to the log from its
// destructors.
struct Rig {
    std::vector<std::string> log;
    World world;
    Host& host = world.createObject("host").addComponent<Host>();

    Routine waitsGameTime(double s) {
        log.push_back("begin");
        co_await waitSeconds(s);
        log.push_back("game " + std::to_string(world.clock().frameCount()));
    }
    Routine waitsRealTime(double s) {
        co_await waitUnscaled(s);
        log.push_back("real " + std::to_string(world.clock().frameCount()));
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame " + std::to_string(world.clock().frameCount()));
            co_await nextFrame();
        }
    }
};

struct RoutineTest : ::testing::Test, Rig {};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenResumesByFrames) {
    frame(world);
    // The first step runs inside startRoutine, so "frame 1" is logged before another frame passes.
    // The third frame below only resumes the loop to let it finish, which brings the count to 0.
    host.startRoutine(frames(3));
    EXPECT_EQ(log, (std::vector<std::string>{"frame 1"}));
    frame(world);
    frame(world);
    frame(world);
    EXPECT_EQ(log, (std::vector<std::string>{"frame 1", "frame 2", "frame 3"}));
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, HalfASecondAtSixtyFramesIsThirtyFrames) {
    frame(world);
    host.startRoutine(waitsGameTime(0.5));
    // 30 steps of 1/60 s make 0.5 s. Started in frame 1, the wait therefore ends in frame 31.
    for (int i = 0; i < 30; ++i)
        frame(world);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "game 31"}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsOnly) {
    frame(world);
    host.startRoutine(waitsGameTime(0.1));
    host.startRoutine(waitsRealTime(0.1));
    world.clock().setTimeScale(0.0f);
    for (int i = 0; i < 20; ++i)
        frame(world);
    // 0.1 s is 6 frames, so the unscaled wait started in frame 1 ends in frame 7. The game wait
    // makes no progress during the 20 frozen frames, and needs 6 more after frame 21, ending in
    // frame 27.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "real 7"}));
    world.clock().setTimeScale(1.0f);
    for (int i = 0; i < 6; ++i)
        frame(world);
    EXPECT_EQ(log.back(), "game 27");
}

TEST_F(RoutineTest, StopsWhenItsBehaviourIsDisabledOrDestroyed) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> stop;
    };
    const Case cases[] = {
        {"behaviour disabled", [](Rig& t) { t.host.setEnabled(false); }},
        {"object deactivated", [](Rig& t) { t.host.gameObject().setActive(false); }},
        {"parent deactivated",
         [](Rig& t) {
             auto& p = t.world.createObject("p");
             t.host.transform().setParent(&p.transform());
             p.setActive(false);
         }},
        {"object destroyed", [](Rig& t) { t.world.destroy(t.host.gameObject()); }},
        {"stopped by handle", [](Rig& t) { t.host.stopAllRoutines(); }},
    };
    for (const auto& c : cases) {
        // A fresh rig for each case, since the stop actions leave the host disabled, inactive or
        // destroyed.
        Rig t;
        t.log.clear();
        // Its destructor shows that stopping a routine destroys the suspended coroutine together
        // with its locals, rather than just never resuming it.
        struct Guarded {
            std::vector<std::string>* log;
            ~Guarded() { log->push_back("locals destroyed"); }
        };
        // Captures nothing and takes the rig as a parameter, so the coroutine does not depend on
        // the lifetime of the closure.
        auto body = [](Rig& self) -> Routine {
            Guarded g{&self.log};
            for (;;) {
                self.log.push_back("tick");
                co_await nextFrame();
            }
        };
        const RoutineHandle h = t.host.startRoutine(body(t));
        frame(t.world);
        c.stop(t);
        // The routine counts as stopped at once, before another frame runs. This holds for a
        // destroyed object too, although flushDestroyed has not been called yet.
        EXPECT_FALSE(t.world.routines().running(h)) << c.what;
        frame(t.world);
        EXPECT_EQ(t.log, (std::vector<std::string>{"tick", "tick", "locals destroyed"})) << c.what;
    }
}

TEST_F(RoutineTest, ChildRoutineRunsInlineAndItsFailureReachesTheParent) {
    auto child = [](Rig& t, bool fail) -> Routine {
        t.log.push_back("child");
        co_await nextFrame();
        if (fail)
            throw std::runtime_error("child failed");
        t.log.push_back("child done");
    };
    // The captured child lives in the closure and not in the coroutine frame, so parent must
    // outlive the routine it starts.
    auto parent = [child](Rig& t) -> Routine {
        co_await child(t, false);
        t.log.push_back("after first");
        try {
            co_await child(t, true);
        } catch (const std::exception& e) {
            t.log.push_back(std::string("caught ") + e.what());
        }
    };
    frame(world);
    host.startRoutine(parent(*this));
    // The first frame finishes the first child and starts the second in the same step. The second
    // frame throws into the parent's catch block.
    for (int i = 0; i < 3; ++i)
        frame(world);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "after first", "child", "caught child failed"}));
}

TEST_F(RoutineTest, AnEscapingExceptionEndsThatRoutineOnly) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    auto bad = [](Rig& t) -> Routine {
        co_await nextFrame();
        (void)t;
        throw std::runtime_error("bad step");
    };
    auto throwingCondition = []() -> Routine {
        // The predicate is first called from a tick and not from startRoutine. Otherwise its
        // failure would be logged before that of the routine started ahead of it.
        co_await waitUntil([]() -> bool { throw std::runtime_error("bad pred"); });
    };
    host.startRoutine(bad(*this), "bad");
    host.startRoutine(throwingCondition(), "pred");
    host.startRoutine(frames(3));
    for (int i = 0; i < 3; ++i)
        frame(world);
    // The sink refers to the local lines, so it must be removed before the test returns.
    Log::setSink({});
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(lines, (std::vector<std::string>{"routine of bad failed: bad step", "routine of pred failed: bad pred"}));
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndStoppingItselfFromInside) {
    bool flag = false;
    RoutineHandle self;
    auto waits = [&]() -> Routine {
        // This wait also makes sure that self is assigned before it is used: the routine begins
        // inside startRoutine, before that call has returned the handle.
        co_await waitUntil([&] { return flag; });
        log.push_back("flag seen");
        host.stopRoutine(self); // the frame goes away at its next suspension
        co_await nextFrame();
        log.push_back("never");
    };
    self = host.startRoutine(waits());
    frame(world);
    EXPECT_TRUE(log.empty());
    flag = true;
    frame(world);
    frame(world);
    EXPECT_EQ(log, (std::vector<std::string>{"flag seen"}));
    EXPECT_FALSE(world.routines().running(self));
}

TEST_F(RoutineTest, ADisabledBehavioursRoutineStopsWithItsObject) {
    // Disabling stops the routines running at that moment. It does not prevent a new one from
    // starting on a behaviour that is already disabled.
    host.setEnabled(false);
    const RoutineHandle h = host.startRoutine(frames(100));
    frame(world);
    EXPECT_TRUE(world.routines().running(h));
    host.gameObject().setActive(false);
    EXPECT_FALSE(world.routines().running(h));
}

TEST_F(RoutineTest, InactiveObjectsCannotStartRoutines) {
    host.gameObject().setActive(false);
    // The empty log shows that calling a coroutine only creates it. The body waits for
    // startRoutine, which here refuses and returns a false handle.
    EXPECT_FALSE(host.startRoutine(frames(1)));
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace engine
