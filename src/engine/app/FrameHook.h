// The seams where facilities (physics, audio, rendering, web) plug into the frame without the core knowing them.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// Registered on the Engine; every call is guarded. See docs/engine.md for where each runs in a frame.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    // After input is polled, before the fixed steps: pump queues and finished requests.
    virtual void frameStart() {}
    // Each fixed step, before the components' fixedUpdate: step physics by dt.
    virtual void fixedStep(float /*dt*/) {}
    // After lateUpdate: settle animation, layout and audio for the frame.
    virtual void preRender() {}
    // Draw the frame.
    virtual void render() {}
    // After destruction and scene activation: the frame is over.
    virtual void frameEnd() {}
};

// The window, as the rendering layer provides it; the engine never creates one itself.
class Window {
public:
    virtual ~Window() = default;
    // Shows the frame just rendered.
    virtual void present() = 0;
    virtual glm::ivec2 size() const = 0;
    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    // Asks for a new size in pixels; a window that cannot resize ignores it.
    virtual void setSize(int /*width*/, int /*height*/) {}
    // Told after the window's size changed (in pixels).
    virtual void resized(int /*width*/, int /*height*/) {}
};

} // namespace engine
