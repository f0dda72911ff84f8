/*
 * Builds the program's facilities from the options, hooks the systems into the engine's frame and
 * takes everything down again. The physics, audio and render systems work on the engine's world,
 * so the engine is made before them and destroyed after them. The hook numbers set each system's
 * place in the frame and must be kept in step with the removals in the destructor.
 */
#include "app/Runtime.h"

#include "engine/audio/AudioDevice.h"
#include "engine/log/Log.h"
#include "storage/BGTask.h"

#include <filesystem>

namespace grove {
namespace {

struct FontFile {
    const char* path;
    int face;
};
// Rounded display face, then wide Latin coverage, then Simplified Chinese (face 2 of the collection).
constexpr FontFile FONT_FILES[] = {
    {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
};

} // namespace

void Runtime::BackgroundSettle::frameStart() {
    // After a time-out each frame only polls, without waiting. The frame that finds the work
    // drained clears the flag, and the next one waits with full patience again.
    if (stuck) {
        stuck = !BGTask::waitIdleFor(std::chrono::milliseconds(0));
        return;
    }
    if (!BGTask::waitIdleFor(PATIENCE)) {
        stuck = true;
        engine::Log::warn("app", "background work still running after {} ms; frames go on without it",
                          PATIENCE.count());
    }
}

Runtime::Runtime(const Options& options) {
    engine::gfx::WindowDesc desc;
    desc.width = options.windowWidth;
    desc.height = options.windowHeight;
    desc.headless = options.headless;
    desc.fullscreen = options.fullscreen && !options.headless;
    desc.resizable = true;
    window_ = std::make_unique<engine::gfx::Window>(desc);

    engine::EngineConfig config;
    config.headless = options.headless;
    config.frameTime = options.fixedDt;
    // In a window the fixed step applies only when it was asked for explicitly.
    config.fixedFrameTimeInWindow = options.fixedDtGiven;
    engine_ = std::make_unique<engine::Engine>(config);
    if (!options.dataDir.empty())
        engine_->platform().setPersistentDataPath(options.dataDir);
    if (!options.contentDir.empty())
        engine_->platform().setStreamingAssetsPath(options.contentDir);

    renderer_ = std::make_unique<engine::gfx::Renderer>();
    fontLibrary_ = std::make_unique<engine::text::FontLibrary>();
    std::vector<std::shared_ptr<const engine::text::Font>> fonts;
    // The table's order becomes the fallback order; a font that throws is skipped and the others
    // move up.
    for (const FontFile& f : FONT_FILES) {
        try {
            fonts.push_back(std::make_shared<engine::text::Font>(*fontLibrary_, f.path, f.face));
        } catch (const std::exception& e) {
            engine::Log::warn("app", "{}", e.what());
        }
    }
    // With no font at all both pointers stay null, and the render system is handed nulls.
    if (!fonts.empty()) {
        fonts_ = std::make_unique<engine::text::FontChain>(std::move(fonts));
        glyphs_ = std::make_unique<engine::text::GlyphAtlas>(1024);
    }

    engine::World& world = engine_->world();
    render_ = std::make_unique<engine::RenderSystem>(world, *renderer_, window_.get());
    render_->setTextFacility(fonts_.get(), glyphs_.get());
    render_->setDrawOnlyForScreenshots(drawsOnlyScreenshots(options));
    for (const ScreenshotRequest& s : options.screenshots)
        render_->requestScreenshot(s.frame, s.path);
    physics_ = std::make_unique<engine::PhysicsSystem>(world);
    audio_ = std::make_unique<engine::AudioSystem>(
        world, std::make_unique<engine::AudioMixer>(engine::AudioDevice::openDefault()));
    // Only the low 32 bits of the seed reach the mixer.
    audio_->mixer().seed(static_cast<std::uint32_t>(options.seed));
    web_ = std::make_unique<engine::WebSystem>();

    // Remembered so that the destructor removes the hook only if it was added.
    settles_ = options.headless;
    if (settles_)
        engine_->addHook(settle_, -20);
    engine_->addHook(*web_, -10);
    engine_->addHook(*physics_, 0);
    engine_->addHook(*audio_, 10);
    engine_->addHook(*render_, 20);
    engine_->setWindow(render_.get());
}

Runtime::~Runtime() {
    // Objects first (their components still reach the systems), then the hooks, then GL, then the window.
    engine_->shutdown();
    // The engine holds a plain pointer to the render system, so it is cleared before that goes.
    engine_->setWindow(nullptr);
    if (settles_)
        engine_->removeHook(settle_);
    engine_->removeHook(*web_);
    engine_->removeHook(*physics_);
    engine_->removeHook(*audio_);
    engine_->removeHook(*render_);
    // From here on users go before what they use: systems before the engine, fonts before their
    // library.
    web_.reset();
    audio_.reset();
    physics_.reset();
    render_.reset();
    engine_.reset();
    glyphs_.reset();
    fonts_.reset();
    fontLibrary_.reset();
    renderer_.reset();
    window_.reset();
}

} // namespace grove
