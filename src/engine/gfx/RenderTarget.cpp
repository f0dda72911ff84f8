/*
 * Builds a framebuffer around a shared colour texture and an optional depth buffer; the texture
 * may outlive the target, while the GL framebuffer and depth buffer end with it.
 */
#include "engine/gfx/RenderTarget.h"

#include <epoxy/gl.h>
#include <stdexcept>

namespace engine::gfx {

RenderTarget::RenderTarget(int width, int height, bool depth)
    : colour_(std::make_shared<Texture>(width, height, nullptr)) {
    colour_->setOriginBottom(true);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_->id(), 0);
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    // The status concerns the bound framebuffer, so it is read before the previous binding
    // returns, and that happens before any throw.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A throwing constructor never runs the destructor, so these names are deleted here;
        // colour_ releases itself.
        glDeleteFramebuffers(1, &fbo_);
        if (depth_ != 0)
            glDeleteRenderbuffers(1, &depth_);
        throw std::runtime_error(ERR_INCOMPLETE);
    }
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &fbo_);
    if (depth_ != 0)
        glDeleteRenderbuffers(1, &depth_);
}

} // namespace engine::gfx
