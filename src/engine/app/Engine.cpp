/*
 * Runs the frame loop: it passes events to the input, window and application state, advances the
 * world in fixed and variable steps, and calls the registered hooks between those phases. run
 * chooses the time each frame gets, and step(double) sets the order of the phases. Hooks and the
 * window are raw pointers that the engine does not own, so they have to be withdrawn before they
 * are freed.
 */
#include "engine/app/Engine.h"

#include "engine/guard/Guard.h"
#include "engine/log/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {
namespace {

// The engine constructed last. A destructor clears it only if it still points to that engine, so
// destroying an older one leaves a newer one current.
Engine* g_engine = nullptr;

} // namespace

Engine::Engine(EngineConfig config)
    : config_(config), world_(std::make_unique<World>(config.clock)), scenes_(std::make_unique<SceneManager>(*world_)) {
    // When headless, or when SDL fails to start, sdlInited_ stays false and pollEvents handles
    // injected events only.
    if (!config_.headless) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0)
            sdlInited_ = true;
        else
            Log::error("engine", "SDL events could not start: {}", SDL_GetError());
    }
    g_engine = this;
}

Engine::~Engine() {
    // Needs the world alive. The scene manager was built on a reference to the world, so it goes
    // next and the world after it.
    shutdown();
    scenes_.reset();
    world_.reset();
    if (sdlInited_)
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    if (g_engine == this)
        g_engine = nullptr;
}

Engine* Engine::current() {
    return g_engine;
}

void Engine::addHook(FrameHook& hook, int order) {
    // Adding a hook again moves it to the new order instead of having it called twice.
    removeHook(hook);
    // upper_bound places the hook after those of equal order: with 0, 10, 10, 20 a new 10 goes in
    // just before the 20. Equal orders thus run in order of registration.
    const auto pos =
        std::upper_bound(hooks_.begin(), hooks_.end(), order, [](int o, const Hook& h) { return o < h.order; });
    hooks_.insert(pos, Hook{&hook, order});
}

void Engine::removeHook(FrameHook& hook) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.hook == &hook; });
}

void Engine::setWindow(Window* window) {
    window_ = window;
    if (window_) {
        const glm::ivec2 s = window_->size();
        platform_.setScreenSize(s.x, s.y);
    }
}

void Engine::pushEvent(const SDL_Event& e) {
    injected_.push_back(e);
}

template <class F> void Engine::eachHook(const char* what, F&& f) {
    // A copy: hooks may register or remove hooks. The member copy keeps its capacity from frame to frame; a walk
    // nested in a hook takes one of its own.
    std::vector<Hook> nested;
    // Only the outermost walk may use the member copy, since a nested one would overwrite the list
    // being iterated. A hook removed during a walk is still in the copy and still gets called, so
    // it must outlive that walk.
    const bool outer = !inHooks_;
    std::vector<Hook>& hooks = outer ? hookSnapshot_ : nested;
    hooks = hooks_;
    inHooks_ = true;
    for (const Hook& h : hooks)
        guardedCall(what, [&] { f(*h.hook); });
    if (outer)
        inHooks_ = false;
}

void Engine::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Without a window the event's size stands; with one, the size read back below
            // replaces it.
            platform_.setScreenSize(e.window.data1, e.window.data2);
            if (window_) {
                guardedCall("window", [&] { window_->resized(e.window.data1, e.window.data2); });
                // The window knows its drawable size in pixels, which may differ on high-density screens.
                guardedCall("window", [&] {
                    const glm::ivec2 s = window_->size();
                    platform_.setScreenSize(s.x, s.y);
                });
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setFocused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setFocused(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            setPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            setPaused(false);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        // Key repeats are ignored, or holding the key down would keep switching back and forth.
        const bool toggle =
            !e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                              (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)));
        if (toggle && window_)
            guardedCall("window", [&] { window_->setFullscreen(!window_->fullscreen()); });
        break;
    }
    default:
        break;
    }
    // Input sees each event, including those the engine has just acted on, such as the full screen
    // keys.
    input_.handleEvent(e);
}

void Engine::pollEvents() {
    input_.beginFrame();
    // Swapped, not moved: both buffers keep their capacity, and events pushed while these are handled wait for
    // the next frame.
    polled_.clear();
    // Injected events are handled before those SDL has waiting.
    polled_.swap(injected_);
    for (const SDL_Event& e : polled_)
        handleEvent(e);
    if (sdlInited_) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handleEvent(e);
    }
}

void Engine::step() {
    step(config_.frameTime);
}

void Engine::step(double realDelta) {
    using SteadyClock = std::chrono::steady_clock;
    const auto seconds = [](SteadyClock::time_point from, SteadyClock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    const auto t0 = SteadyClock::now();
    Clock& clock = world_->clock();
    clock.beginFrame(realDelta);
    pollEvents();
    eachHook("frameStart", [](FrameHook& h) { h.frameStart(); });
    world_->runStarts(); // components enabled last frame start before their first fixed step
    // Runs once for each step the clock grants, so the count can differ from frame to frame. The
    // hooks finish a step before the components' fixedUpdate for that same step.
    while (clock.consumeFixedStep()) {
        const float dt = clock.fixedDeltaTime();
        eachHook("fixedStep", [dt](FrameHook& h) { h.fixedStep(dt); });
        world_->fixedUpdate();
    }
    clock.endFixedSteps();
    world_->update();
    world_->routines().tick();
    // Stepped between update and lateUpdate, so lateUpdate works with this frame's tweened values.
    world_->tweens().step(clock.deltaTime(), clock.unscaledDeltaTime());
    world_->lateUpdate();
    const auto t1 = SteadyClock::now();
    // Each hook has finished preRender before the first render call, so rendering can rely on what
    // any of them prepared.
    eachHook("preRender", [](FrameHook& h) { h.preRender(); });
    eachHook("render", [](FrameHook& h) { h.render(); });
    const auto t2 = SteadyClock::now();
    if (window_)
        guardedCall("present", [&] { window_->present(); });
    const auto t3 = SteadyClock::now();
    // Left until drawing and presenting are over, so the flush cannot take objects away between
    // preRender and render.
    world_->flushDestroyed();
    scenes_->endOfFrame();
    eachHook("frameEnd", [](FrameHook& h) { h.frameEnd(); });
    // Four spans in seconds: events through lateUpdate, the two render phases, presenting, and the
    // end-of-frame work.
    timings_ = {seconds(t0, t1), seconds(t1, t2), seconds(t2, t3), seconds(t3, SteadyClock::now())};
}

std::uint64_t Engine::run(std::uint64_t maxFrames) {
    using SteadyClock = std::chrono::steady_clock;
    std::uint64_t frames = 0;
    auto last = SteadyClock::now();
    // A maxFrames of 0 means no limit. Passes spent paused skip the increment and do not count.
    while (!quitRequested() && (maxFrames == 0 || frames < maxFrames)) {
        if (config_.headless) {
            step();
        } else {
            const auto now = SteadyClock::now();
            if (paused_ && !platform_.runInBackground()) {
                pollEvents(); // waits for the restore; no frame, so game time does not jump
                // Moving the mark forward on each paused pass keeps the pause out of the next
                // measured delta, apart from the last short sleep.
                last = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            if (config_.fixedFrameTimeInWindow)
                step();
            else
                step(std::chrono::duration<double>(now - last).count());
            last = now;
            const int fps = world_->clock().targetFrameRate();
            if (fps > 0) {
                // The deadline counts from the start of the frame: at 50 frames per second, 8 ms
                // of work leaves 12 ms of sleep, while 25 ms of work leaves none.
                const auto next =
                    now + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / fps));
                std::this_thread::sleep_until(next);
            }
        }
        ++frames;
    }
    return frames;
}

void Engine::setPaused(bool paused) {
    // Several events can report the same state, for example minimizing and entering the
    // background; the world hears of changes only.
    if (paused_ == paused)
        return;
    paused_ = paused;
    world_->applicationPause(paused);
}

void Engine::setFocused(bool focused) {
    if (focused_ == focused)
        return;
    focused_ = focused;
    world_->applicationFocus(focused);
}

void Engine::shutdown() {
    if (shutDown_)
        return;
    // Set before the world is told, so a shutdown call made from a quit handler returns at once.
    // It also makes the destructor's call harmless after an explicit one.
    shutDown_ = true;
    world_->applicationQuit();
    world_->clear();
}

} // namespace engine
