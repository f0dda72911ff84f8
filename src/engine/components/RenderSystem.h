// The frame hook that draws the world: collects live renderers, renders every camera, takes screenshots, presents.
#pragma once

#include "engine/app/FrameHook.h"
#include "engine/components/ComponentList.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Window.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;
class Drawable;
class CameraComponent;

namespace text {
class FontChain;
class GlyphAtlas;
} // namespace text

// One per engine. Register it as a hook (render) and as the engine's window (present, size, full screen):
//   engine.addHook(renderSystem); engine.setWindow(&renderSystem);
// Each frame's render(): every Drawable that is enabled on an object active in the hierarchy submits its draws
// (world matrix from its Transform, joining order), each enabled camera renders in depth order, screenshots
// due this frame are read back (before present, which the engine calls next), then the renderer is cleared.
// Lifetime: renderer and window are not owned and must outlive this object; destroy every object of the world
// (Engine::shutdown) before destroying it. Main thread only, with the window's GL context current.
class RenderSystem : public FrameHook, public Window {
public:
    RenderSystem(World& world, gfx::Renderer& renderer, gfx::Window* window);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The most recently created live render system, which renderer components join; or nullptr.
    static RenderSystem* current();

    gfx::Renderer& renderer() { return renderer_; }
    gfx::Window* screenWindow() const { return window_; }
    // The sorting layer id of a name, added on top when new.
    int sortingLayer(const std::string& name) { return renderer_.sortingLayers().add(name); }

    // The fonts text renderers use when they have none of their own. Not owned.
    void setTextFacility(const text::FontChain* fonts, text::GlyphAtlas* atlas);
    const text::FontChain* fonts() const { return fonts_; }
    text::GlyphAtlas* glyphAtlas() const { return glyphAtlas_; }

    // Writes a PNG of the screen as drawn in that frame (Clock::frameCount, the first frame is 1). A failed
    // write is logged and counted; the run goes on.
    void requestScreenshot(std::uint64_t frame, std::filesystem::path path);
    int screenshotsWritten() const { return written_; }
    int screenshotsFailed() const { return failed_; }
    // Requests whose frame has not come yet (a run that ends first never takes them).
    std::size_t screenshotsPending() const { return shots_.size(); }

    // Draw only the frames a screenshot is due in (headless simulation); the rest skip collection, drawing and
    // present. A screenshot's frame draws every camera as it would have anyway, so its picture is the same.
    void setDrawOnlyForScreenshots(bool on) { drawOnlyForScreenshots_ = on; }
    bool drawsOnlyForScreenshots() const { return drawOnlyForScreenshots_; }
    // While set, something opaque covers the whole screen (a scene fade's mask): a frame clears the screen to this
    // colour instead of drawing what nothing would show. Screenshots still read the screen.
    void setScreenCover(std::optional<glm::vec4> colour) { cover_ = colour; }
    const std::optional<glm::vec4>& screenCover() const { return cover_; }
    // Frames actually drawn since the system was made.
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    // Submits the frame's draws without rendering (benchmarks, tests); render() does this itself.
    void collect();
    std::size_t drawableCount() const { return drawables_.size(); }
    // Totals over the last frame's cameras.
    const gfx::RenderStats& lastStats() const { return stats_; }

    void add(Drawable& d);
    void remove(Drawable& d);
    void add(CameraComponent& c);
    void remove(CameraComponent& c);

    // FrameHook
    void render() override;
    // Window (the engine's seam)
    void present() override;
    glm::ivec2 size() const override;
    bool fullscreen() const override;
    void setFullscreen(bool fullscreen) override;
    void setSize(int width, int height) override;

private:
    void capture();
    bool screenshotDue() const;

    World& world_;
    gfx::Renderer& renderer_;
    gfx::Window* window_;
    const text::FontChain* fonts_ = nullptr;
    text::GlyphAtlas* glyphAtlas_ = nullptr;
    ComponentList<Drawable> drawables_;
    ComponentList<CameraComponent> cameras_;
    struct Shot {
        std::uint64_t frame;
        std::filesystem::path path;
    };
    std::vector<Shot> shots_;
    std::vector<CameraComponent*> order_;
    gfx::RenderStats stats_;
    int written_ = 0;
    int failed_ = 0;
    bool warnedNoScreen_ = false;
    bool drawOnlyForScreenshots_ = false;
    bool drewThisFrame_ = true; // until the first render, present shows what the window holds
    std::optional<glm::vec4> cover_;
    std::uint64_t framesDrawn_ = 0;
};

} // namespace engine
