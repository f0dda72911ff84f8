// The SDL window and its OpenGL ES 3.0 context; headless it renders into an offscreen target instead.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine::gfx {

class RenderTarget;

struct WindowDesc {
    std::string title = "Grove Cleave";
    int width = 540;
    int height = 960;
    bool headless = false; // no visible window: SDL's offscreen driver, drawing into an FBO of width x height
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
};

// The framebuffer a camera draws into when it has no render target of its own.
struct FramebufferRef {
    unsigned fbo = 0;
    int width = 0;
    int height = 0;
};

// Owns the window and the GL context for its whole life; all GL objects must be destroyed before it.
// It never polls events: the engine's loop does, and calls present() once a frame.
class Window {
public:
    static constexpr const char* ERR_SDL_INIT = "Video initialisation failed: ";
    static constexpr const char* ERR_CONTEXT = "OpenGL ES 3.0 context creation failed: ";

    explicit Window(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const { return headless_; }
    // The pixel size of the screen framebuffer (the drawable, or the offscreen target headless).
    int drawableWidth() const;
    int drawableHeight() const;
    FramebufferRef screen() const;

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Returns false when the driver refuses the swap interval.
    bool setVsync(bool on);
    // Headless, resizes the offscreen target (its contents are lost); otherwise resizes the window.
    void setSize(int width, int height);

    // Shows the frame. Read pixels before this: the back buffer is undefined afterwards.
    void present();

    SDL_Window* sdlWindow() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    bool fullscreen_ = false;
    std::unique_ptr<RenderTarget> offscreen_;
    void* inFlight_ = nullptr; // headless: the fence of the last presented frame (a GLsync)
};

} // namespace engine::gfx
