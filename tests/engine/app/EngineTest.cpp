/*
 * Runs the engine frame by frame with a test component, hook and window that write their calls
 * into one shared list of strings, so the order of a frame's phases can be compared as plain text.
 * Other tests feed in SDL events, directly or through SDL's queue, and check what reaches the
 * components, input and platform. The rest cover repeatable runs, a throwing hook and scene
 * activation. The list is held by raw pointer, so each test declares it before the engine, which
 * then goes first.
 */
#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/log/Log.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

struct Probe : Behaviour {
    Journal* j;
    explicit Probe(Journal* journal) : j(journal) {}
    void fixedUpdate() override { j->push_back("fixedUpdate"); }
    void update() override {
        j->push_back("update");
        // The routine and the tween are started once, in the first update; without the flag every
        // frame would add another pair and more entries.
        if (!routineStarted) {
            routineStarted = true;
            // The lambda captures nothing and takes the journal as a parameter, because a
            // coroutine copies its parameters into its own frame. A capture would live in the
            // temporary lambda and be gone when the routine resumes.
            startRoutine([](Journal* jj) -> Routine {
                for (;;) {
                    // Waiting before the first entry means the routine adds nothing when it is
                    // started and one entry each time it resumes.
                    co_await nextFrame();
                    jj->push_back("routine");
                }
            }(j));
            // A length of 100 outlasts the few short frames a test runs, so the tween is still
            // active when its entry is expected.
            world().tweens().custom([this](float) { j->push_back("tween"); }, 100.0f);
        }
    }
    void lateUpdate() override { j->push_back("lateUpdate"); }
    void onApplicationPause(bool p) override { j->push_back(p ? "paused" : "resumed"); }
    void onApplicationFocus(bool f) override { j->push_back(f ? "focus" : "blur"); }
    void onApplicationQuit() override { j->push_back("quit"); }
    void onDestroy() override { j->push_back("destroyed"); }
    bool routineStarted = false;
};

struct Hooks : FrameHook {
    Journal* j;
    explicit Hooks(Journal* journal) : j(journal) {}
    void frameStart() override { j->push_back("frameStart"); }
    void fixedStep(float) override { j->push_back("physics"); }
    void preRender() override { j->push_back("preRender"); }
    void render() override { j->push_back("render"); }
    void frameEnd() override { j->push_back("frameEnd"); }
};

// Stands in for a real window by holding size and fullscreen state in memory. It starts in
// portrait, so a later landscape size is a real change.
struct FakeWindow : Window {
    Journal* j;
    bool full = false;
    explicit FakeWindow(Journal* journal) : j(journal) {}
    void present() override { j->push_back("present"); }
    glm::ivec2 sz{540, 960};
    glm::ivec2 size() const override { return sz; }
    void resized(int w, int h) override { sz = {w, h}; }
    bool fullscreen() const override { return full; }
    void setFullscreen(bool f) override { full = f; }
};

// The frame and the fixed step are equally long, so one step() runs exactly one fixed step and
// each phase appears once in the journal.
EngineConfig fixedConfig() {
    EngineConfig c;
    c.frameTime = 0.02;
    c.clock.fixedDeltaTime = 0.02;
    return c;
}

TEST(EngineTest, OneFrameRunsItsPhasesInOrder) {
    Journal j;
    Engine e(fixedConfig());
    Hooks hooks(&j);
    FakeWindow window(&j);
    e.addHook(hooks);
    e.setWindow(&window);
    e.world().createObject("probe").addComponent<Probe>(&j);
    e.step();
    // The first frame starts the routine and the tween, so its entries are dropped and the order
    // is checked on a frame where everything is already running.
    j.clear();
    e.step();
    EXPECT_EQ(j, (Journal{"frameStart", "physics", "fixedUpdate", "update", "routine", "tween", "lateUpdate",
                          "preRender", "render", "present", "frameEnd"}));
    EXPECT_EQ(e.platform().screenSize(), glm::ivec2(540, 960));
    // The hooks object is declared after the engine and so is destroyed before it; removing it
    // keeps the engine from holding a dead reference.
    e.removeHook(hooks);
}

TEST(EngineTest, StartComesBeforeTheFirstFixedStep) {
    Journal j;
    Engine e(fixedConfig());
    struct Starter : Probe {
        using Probe::Probe;
        void start() override { j->push_back("start"); }
    };
    e.world().createObject("probe").addComponent<Starter>(&j);
    e.step();
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(Journal(j.begin(), j.begin() + 2), (Journal{"start", "fixedUpdate"}));
}

TEST(EngineTest, HeadlessRunsAreReproducible) {
    // Builds a new engine on each call, so the two runs share no state and have to match exactly,
    // float for float.
    auto runOnce = [] {
        Engine e;
        struct Mover : Behaviour {
            void update() override { transform().translate({world().clock().deltaTime() * 3.0f, 0, 0}); }
        };
        auto& o = e.world().createObject("m");
        o.addComponent<Mover>();
        float y = 0;
        e.world().tweens().fromTo<float>([&](float v) { y = v; }, 0.0f, 1.0f, 1.0f).setEase(Ease::OutBounce);
        e.run(45);
        return std::make_pair(o.transform().position().x, y);
    };
    const auto a = runOnce();
    const auto b = runOnce();
    EXPECT_EQ(a, b);
    // 45 frames of 1/60 s make 0.75 s, and at 3 units a second that is 2.25. The tween lasts 1 s,
    // so it is compared while still under way.
    EXPECT_NEAR(a.first, 45.0f / 60.0f * 3.0f, 1e-4f);
}

TEST(EngineTest, SystemEventsReachTheEngineAndComponents) {
    Journal j;
    Engine e(fixedConfig());
    FakeWindow window(&j);
    e.setWindow(&window);
    e.world().createObject("probe").addComponent<Probe>(&j);
    auto windowEvent = [](Uint8 what, int a = 0, int b = 0) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        ev.window.data1 = a;
        ev.window.data2 = b;
        return ev;
    };
    e.pushEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    e.pushEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    e.pushEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    e.pushEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080));
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    e.pushEvent(f11);
    SDL_Event space{};
    space.type = SDL_KEYDOWN;
    space.key.keysym.scancode = SDL_SCANCODE_SPACE;
    e.pushEvent(space);
    e.step();
    // The three notices must arrive in the order they were pushed and before any phase of the
    // frame writes its entry.
    EXPECT_EQ(Journal(j.begin(), j.begin() + 3), (Journal{"paused", "resumed", "blur"}));
    // The new size of 1920 by 1080 is wider than it is tall, which turns the initial portrait into
    // landscape.
    EXPECT_EQ(e.platform().orientation(), ScreenOrientation::Landscape);
    EXPECT_TRUE(window.full);
    EXPECT_TRUE(e.input().pressed(ACTION_CHOP));
    EXPECT_FALSE(e.quitRequested());
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    e.pushEvent(quitEvent);
    EXPECT_EQ(e.run(100), 1u); // the quit is seen in the first frame
    // Clearing here leaves just what shutdown writes: components hear of the quit before they are
    // destroyed.
    j.clear();
    e.shutdown();
    EXPECT_EQ(j, (Journal{"quit", "destroyed"}));
}

TEST(EngineTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    struct Bad : FrameHook {
        void render() override { throw std::runtime_error("no GL"); }
    } bad;
    Journal j;
    Hooks good(&j);
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    Engine e;
    // Order -1 places the failing hook ahead of the good one, so the good hook's entries show that
    // the exception did not end the frame.
    e.addHook(bad, -1);
    e.addHook(good);
    e.step();
    // The sink is shared by the whole process and refers to a local vector, so it must be reset
    // before this test returns.
    Log::setSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"render failed: no GL"}));
    EXPECT_EQ(j.back(), "frameEnd");
    e.removeHook(bad);
    e.removeHook(good);
}

TEST(EngineTest, AWindowedRunPollsSdlsQueue) {
    EngineConfig c;
    c.headless = false;
    Engine e(c);
    // Without SDL's event subsystem there is no queue to poll, so the test is skipped and not
    // failed.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        GTEST_SKIP() << "SDL events unavailable here";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    // This goes into SDL's own queue, not through pushEvent, so the engine has to poll to see it.
    SDL_PushEvent(&key);
    e.step(1.0 / 60.0);
    EXPECT_TRUE(e.input().pressed(ACTION_UI_CANCEL));
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    SDL_PushEvent(&quitEvent);
    EXPECT_EQ(e.run(50), 1u);
}

TEST(EngineTest, ScenesActivateAtTheEndOfTheFrame) {
    Engine e;
    e.scenes().registerScene("InitialScene", [](World& w) { w.createObject("Init"); });
    auto op = e.scenes().loadSceneAsync("InitialScene");
    // Loading just queues the scene; the same handle reports done after the step, when its objects
    // exist.
    EXPECT_FALSE(op.isDone());
    e.step();
    EXPECT_TRUE(op.isDone());
    EXPECT_NE(e.world().find("Init"), nullptr);
    EXPECT_EQ(Engine::current(), &e);
}

} // namespace
} // namespace engine
