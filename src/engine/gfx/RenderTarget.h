// An offscreen framebuffer whose colour is a texture that sprites and the UI can show.
#pragma once

#include "engine/gfx/Texture.h"
#include "engine/gfx/Window.h"

#include <memory>

namespace engine::gfx {

class RenderTarget {
public:
    static constexpr const char* ERR_INCOMPLETE = "Render target incomplete";

    // 8-bit RGBA colour; depth adds a 16-bit depth buffer.
    RenderTarget(int width, int height, bool depth);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return colour_->width(); }
    int height() const { return colour_->height(); }
    unsigned fbo() const { return fbo_; }
    FramebufferRef framebuffer() const { return {fbo_, width(), height()}; }
    // Shared so a material can keep showing it; the pixels are premultiplied and originBottom() is set.
    const std::shared_ptr<Texture>& texture() const { return colour_; }

private:
    unsigned fbo_ = 0;
    unsigned depth_ = 0;
    std::shared_ptr<Texture> colour_;
};

} // namespace engine::gfx
