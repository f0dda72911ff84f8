// The engine: owns the world, scenes, input and platform facts, and runs one frame in a fixed order.
#pragma once

#include "engine/app/FrameHook.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformInfo.h"
#include "engine/scene/SceneManager.h"

#include <SDL2/SDL_events.h>

#include <memory>
#include <vector>

namespace engine {

// Wall-clock durations of one step's phases in seconds, for benchmarks and diagnostics. Read from a steady
// clock that nothing else sees, so they never touch game time or a seeded run.
struct FrameTimings {
    double update = 0.0;  // phases 1 to 7: input, frameStart hooks, starts, fixed steps, update, routines, tweens,
                          // lateUpdate
    double render = 0.0;  // phase 8 without present: preRender and render hooks (collect, sort, batch, draw calls)
    double present = 0.0; // the window's present (a swap may wait for the rasteriser)
    double end = 0.0;     // phases 9 and 10: destruction, scene activation, frameEnd hooks
};

struct EngineConfig {
    // No window, SDL left uninitialised, every frame lasts frameTime: a seeded run is reproducible.
    bool headless = true;
    double frameTime = 1.0 / 60.0;
    // A window's frames last frameTime too, however long they really take (recordings, tests on a loaded
    // machine); they are still paced to the target frame rate.
    bool fixedFrameTimeInWindow = false;
    Clock::Settings clock;
};

// One frame (step):
//   1 input: injected events, then (windowed) SDL's queue; quit, window and full-screen keys handled here
//   2 hooks frameStart
//   3 start (components due), then fixed steps, each: hooks fixedStep(dt), then fixedUpdate
//   4 start (components enabled since), update
//   5 routines
//   6 tweens (scaled and unscaled time)
//   7 lateUpdate
//   8 hooks preRender, hooks render, window present
//   9 destruction of objects destroyed this frame, then scene activation
//  10 hooks frameEnd
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine, or nullptr.
    static Engine* current();

    World& world() { return *world_; }
    Clock& clock() { return world_->clock(); }
    SceneManager& scenes() { return *scenes_; }
    Input& input() { return input_; }
    PlatformInfo& platform() { return platform_; }
    bool headless() const { return config_.headless; }

    // Hooks run in ascending order (equal orders: registration order). Not owned; remove before destroying.
    void addHook(FrameHook& hook, int order = 0);
    void removeHook(FrameHook& hook);
    // Not owned. Its size becomes the screen size.
    void setWindow(Window* window);
    Window* window() const { return window_; }

    // Queued for the next frame's input (tests inject synthetic SDL events this way).
    void pushEvent(const SDL_Event& e);

    // One frame of config.frameTime (headless) or of the given real duration.
    void step();
    void step(double realDelta);
    // Steps until quit is requested or maxFrames (0: no limit) have run; windowed runs measure real time and
    // pace themselves to the clock's target frame rate and, while paused with runInBackground off, only
    // poll events. Returns the frames run.
    std::uint64_t run(std::uint64_t maxFrames = 0);

    // The phases of the last step.
    const FrameTimings& lastFrameTimings() const { return timings_; }

    void quit() { platform_.requestQuit(); }
    bool quitRequested() const { return platform_.quitRequested(); }
    bool paused() const { return paused_; }
    bool focused() const { return focused_; }
    // Application state changes, broadcast to components when they change.
    void setPaused(bool paused);
    void setFocused(bool focused);
    // Tells components the application quits, then destroys every object. Idempotent; the destructor calls it.
    void shutdown();

private:
    void pollEvents();
    void handleEvent(const SDL_Event& e);
    template <class F> void eachHook(const char* what, F&& f);

    EngineConfig config_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    Input input_;
    PlatformInfo platform_;
    struct Hook {
        FrameHook* hook;
        int order;
    };
    std::vector<Hook> hooks_;
    Window* window_ = nullptr;
    std::vector<SDL_Event> injected_;
    std::vector<SDL_Event> polled_;  // the frame's injected events, swapped with injected_ (keeps both buffers)
    std::vector<Hook> hookSnapshot_; // eachHook's copy; nested calls take their own
    bool inHooks_ = false;
    FrameTimings timings_;
    bool paused_ = false;
    bool focused_ = true;
    bool shutDown_ = false;
    bool sdlInited_ = false;
};

} // namespace engine
