#include "engine/gfx/Window.h"

#include "engine/gfx/RenderTarget.h"
#include "engine/log/Log.h"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <epoxy/gl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::gfx {
namespace {

constexpr const char* TAG = "gfx";

// Mesa's EGL wants a runtime directory; a headless test process often has none. One private directory per user
// is reused so test runs leave no litter; one that is not ours alone is never trusted.
void ensureRuntimeDir() {
    // A directory already given by the environment is kept as it is.
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
        return;
    const std::string shared = "/tmp/grove-runtime-" + std::to_string(getuid());
    struct stat st {};
    // An existing directory is reused only if it is a real directory, owned by this user and
    // closed to others. lstat does not follow a symbolic link, so a link fails S_ISDIR. Mode 0755
    // fails too, since 0755 & 077 is 055; the code then makes a fresh directory below.
    if (mkdir(shared.c_str(), 0700) == 0 || (errno == EEXIST && lstat(shared.c_str(), &st) == 0 &&
                                             S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0)) {
        setenv("XDG_RUNTIME_DIR", shared.c_str(), 0);
        return;
    }
    // mkdtemp writes the generated name over the X characters, so this must be a writable array.
    char dir[] = "/tmp/grove-runtime-XXXXXX";
    if (mkdtemp(dir) != nullptr)
        setenv("XDG_RUNTIME_DIR", dir, 0);
}

} // namespace

Window::Window(const WindowDesc& desc) : headless_(desc.headless) {
    if (headless_) {
        ensureRuntimeDir();
        // SDL picks its video driver during initialisation, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string(ERR_SDL_INIT) + SDL_GetError());

    // SDL reads these attributes when it creates the window and context; set later, they would not
    // affect either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (headless_)
        flags |= SDL_WINDOW_HIDDEN;
    else {
        if (desc.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        if (desc.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Headless the window only anchors the context, so keep its surface tiny.
    const int w = headless_ ? 16 : desc.width;
    const int h = headless_ ? 16 : desc.height;
    window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window_ == nullptr) {
        // Copied before the cleanup, because further SDL calls may replace the error text.
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(ERR_CONTEXT + err);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(ERR_CONTEXT + err);
    }
    // The render target and the glGetString calls below need a current context.
    SDL_GL_MakeCurrent(window_, context_);
    fullscreen_ = desc.fullscreen && !headless_;
    if (!headless_)
        setVsync(desc.vsync);
    else
        offscreen_ = std::make_unique<RenderTarget>(desc.width, desc.height, true);
    Log::info(TAG, "GL {} on {}{}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), headless_ ? " (headless)" : "");
}

Window::~Window() {
    if (inFlight_ != nullptr)
        glDeleteSync(static_cast<GLsync>(inFlight_));
    offscreen_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
    return screen().width;
}
int Window::drawableHeight() const {
    return screen().height;
}

FramebufferRef Window::screen() const {
    if (offscreen_)
        return {offscreen_->fbo(), offscreen_->width(), offscreen_->height()};
    int w = 0, h = 0;
    // On a high-DPI display the drawable can exceed the window size: 540 x 960 at a scale of 2
    // gives 1080 x 1920 pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {0, w, h};
}

void Window::setFullscreen(bool on) {
    if (headless_ || on == fullscreen_)
        return;
    // The flag changes only after SDL reports success, so fullscreen() keeps telling the real
    // state after a failed switch.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warn(TAG, "Fullscreen switch failed: {}", SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

bool Window::setVsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        Log::info(TAG, "Swap interval {} refused: {}", on ? 1 : 0, SDL_GetError());
        return false;
    }
    return true;
}

void Window::setSize(int width, int height) {
    // The old target is destroyed here, so a FramebufferRef taken earlier must be fetched again
    // through screen().
    if (offscreen_)
        offscreen_ = std::make_unique<RenderTarget>(width, height, true);
    else
        SDL_SetWindowSize(window_, width, height);
}

void Window::present() {
    if (!headless_) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    // Nothing swaps an offscreen screen, and without a flush the driver keeps every frame's commands and
    // the buffer storage they reference queued: memory grows by each frame's uploads. Nothing throttles it
    // either: llvmpipe keeps a scene (binned commands, referenced buffers) per frame still being rasterised,
    // so the CPU may run many frames ahead and hold memory for each. Waiting for the frame before this one
    // keeps at most two in flight, which still overlaps this frame's CPU work with the last one's fill.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (inFlight_ != nullptr) {
        glClientWaitSync(static_cast<GLsync>(inFlight_), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(static_cast<GLsync>(inFlight_));
    }
    inFlight_ = fence;
}

} // namespace engine::gfx
