/*
 * Draws each frame by having the drawables submit their items to the renderer, rendering the
 * cameras in depth order, saving the screenshots due and then clearing the items. Components join
 * and leave through add and remove, and reach the newest system through current. render() has to
 * run before present(), which shows the window only if that render drew something. Screenshot
 * requests are matched against the world clock's frame count.
 */
#include "engine/components/RenderSystem.h"

#include "engine/components/CameraComponent.h"
#include "engine/components/Drawable.h"
#include "engine/core/World.h"
#include "engine/gfx/Image.h"
#include "engine/guard/Guard.h"
#include "engine/log/Log.h"
#include "engine/text/GlyphAtlas.h"

#include <algorithm>

namespace engine {
namespace {

RenderSystem* g_current = nullptr;

} // namespace

RenderSystem::RenderSystem(World& world, gfx::Renderer& renderer, gfx::Window* window)
    : world_(world), renderer_(renderer), window_(window) {
    g_current = this;
    // Components enabled before the system existed join now.
    for (Drawable* d : world_.findObjectsOfType<Drawable>())
        if (d->isActiveAndEnabled())
            drawables_.add(*d);
    for (CameraComponent* c : world_.findObjectsOfType<CameraComponent>())
        if (c->isActiveAndEnabled())
            cameras_.add(*c);
}

RenderSystem::~RenderSystem() {
    // An older system destroyed after a newer one was made must not unregister the newer.
    // Destroying the newest leaves null; it does not bring the older one back.
    if (g_current == this)
        g_current = nullptr;
}

RenderSystem* RenderSystem::current() {
    return g_current;
}

void RenderSystem::add(Drawable& d) {
    drawables_.add(d);
}

void RenderSystem::remove(Drawable& d) {
    drawables_.remove(d);
}

void RenderSystem::add(CameraComponent& c) {
    cameras_.add(c);
}

void RenderSystem::remove(CameraComponent& c) {
    cameras_.remove(c);
}

// Both pointers are kept without ownership, so they must stay valid until replaced. A null atlas
// turns off the second collection in render().
void RenderSystem::setTextFacility(const text::FontChain* fonts, text::GlyphAtlas* atlas) {
    fonts_ = fonts;
    glyphAtlas_ = atlas;
}

void RenderSystem::requestScreenshot(std::uint64_t frame, std::filesystem::path path) {
    // The frame is compared for equality, so the request waits until render() runs on exactly that
    // frame. Several requests may name the same one.
    shots_.push_back({frame, std::move(path)});
}

void RenderSystem::collect() {
    drawables_.forEach([&](Drawable& d) {
        guardedCall(
            "render", [&] { d.submit(renderer_, d.transform().localToWorldMatrix()); }, d.debugName());
    });
}

bool RenderSystem::screenshotDue() const {
    const std::uint64_t frame = world_.clock().frameCount();
    return std::any_of(shots_.begin(), shots_.end(), [frame](const Shot& s) { return s.frame == frame; });
}

void RenderSystem::render() {
    // When drawing only for screenshots, a frame with none due is skipped whole, cover included.
    // The result is kept for present().
    drewThisFrame_ = !drawOnlyForScreenshots_ || screenshotDue();
    if (!drewThisFrame_)
        return;
    ++framesDrawn_;
    // A cover replaces the scene: no drawable is collected and no camera runs, so the stats are
    // zero. Screenshots are still taken, because a request matches this frame only.
    if (cover_) {
        stats_ = {};
        if (window_)
            renderer_.clearTarget(window_->screen(), *cover_);
        capture();
        renderer_.clear();
        return;
    }
    // Read before collecting, so that a change during the submits shows up in the comparison
    // afterwards.
    const std::uint64_t glyphGeneration = glyphAtlas_ ? glyphAtlas_->generation() : 0;
    collect();
    // A text laid out late in the collection can fill the glyph atlas, which then starts over and invalidates
    // the texts submitted before it: collect once more so every text of this frame uses the new glyphs.
    if (glyphAtlas_ && glyphAtlas_->generation() != glyphGeneration) {
        // Without this clear the items of the first pass would stay and everything would be
        // submitted twice.
        renderer_.clear();
        collect();
    }
    // By depth, joining order between equals: each camera goes after every one not deeper (std::stable_sort
    // would allocate a buffer every frame for these few).
    order_.clear();
    cameras_.forEach([&](CameraComponent& c) {
        // Finds the first camera that is deeper: with depths 0 and 1 already placed, another 0
        // goes between them.
        const auto at = std::upper_bound(order_.begin(), order_.end(), c.depth,
                                         [](float d, const CameraComponent* o) { return d < o->depth; });
        order_.insert(at, &c);
    });
    stats_ = {};
    bool screenDrawn = false;
    for (CameraComponent* c : order_) {
        const gfx::Camera cam = c->camera();
        screenDrawn = screenDrawn || (!cam.target && cam.clear);
        // Only cameras without their own target are skipped when there is no window; the others
        // still render. The warning is given once in the system's life, not every frame.
        if (!cam.target && !window_) {
            if (!warnedNoScreen_)
                Log::warn("render", "camera '{}' draws to the screen, but there is no window", c->debugName());
            warnedNoScreen_ = true;
            continue;
        }
        // The empty framebuffer is passed only for a camera that has its own target, since the
        // check above skipped the rest.
        guardedCall(
            "render", [&] { renderer_.render(cam, window_ ? window_->screen() : gfx::FramebufferRef{}); },
            c->debugName());
        const gfx::RenderStats& s = renderer_.lastStats();
        // The renderer's stats are read after each camera and summed, so an item drawn by two
        // cameras counts twice.
        stats_.drawCalls += s.drawCalls;
        stats_.itemsDrawn += s.itemsDrawn;
        stats_.itemsCulled += s.itemsCulled;
    }
    // Between scenes (or before the first camera exists) the screen would keep whatever it last held.
    if (!screenDrawn && window_)
        renderer_.clearTarget(window_->screen(), {0.0f, 0.0f, 0.0f, 1.0f});
    // Runs after the last camera, so the file holds the finished frame.
    capture();
    // Submitted items may point into data their components own, so they are dropped before the
    // next frame can change or free it.
    renderer_.clear();
}

void RenderSystem::capture() {
    if (shots_.empty())
        return;
    const std::uint64_t frame = world_.clock().frameCount();
    // The iterator advances here only past requests for other frames; for a handled one, erase
    // returns the next.
    for (auto it = shots_.begin(); it != shots_.end();) {
        if (it->frame != frame) {
            ++it;
            continue;
        }
        if (!window_) {
            Log::error("render", "screenshot {} skipped: there is no screen", it->path.string());
            ++failed_;
        } else {
            // A failed read or write is logged and counted, and the remaining requests and the
            // rest of the frame go on.
            try {
                gfx::Image img = gfx::Image::capture(window_->screen());
                // The screen holds premultiplied colour; a file wants straight alpha, opaque where drawn.
                img.unpremultiply();
                img.writePng(it->path);
                ++written_;
                Log::info("render", "screenshot of frame {} written to {}", frame, it->path.string());
            } catch (const std::exception& e) {
                Log::error("render", "{}", e.what());
                ++failed_;
            }
        }
        // The request is spent whether it was written or failed; there is no second try.
        it = shots_.erase(it);
    }
}

void RenderSystem::present() {
    // After a skipped frame nothing new was drawn, so the window keeps the image last presented.
    if (window_ && drewThisFrame_)
        window_->present();
}

glm::ivec2 RenderSystem::size() const {
    // Zero in both directions without a window, so check before dividing by the height.
    return window_ ? glm::ivec2(window_->drawableWidth(), window_->drawableHeight()) : glm::ivec2(0);
}

bool RenderSystem::fullscreen() const {
    return window_ && window_->fullscreen();
}

void RenderSystem::setFullscreen(bool fullscreen) {
    if (window_)
        window_->setFullscreen(fullscreen);
}

void RenderSystem::setSize(int width, int height) {
    if (window_)
        window_->setSize(width, height);
}

} // namespace engine
