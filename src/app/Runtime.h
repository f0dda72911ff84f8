// The running program: window, engine and every facility hook, made in the right order and torn down in reverse.
#pragma once

#include "app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/components/AudioSystem.h"
#include "engine/components/PhysicsSystem.h"
#include "engine/components/RenderSystem.h"
#include "engine/components/WebSystem.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Window.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"

#include <chrono>
#include <memory>

namespace grove {

// Headless (options.headless): an offscreen window of the requested size, fixed frame time, reproducible.
// Windowed: a resizable SDL window (F11 and Alt+Enter toggle full screen), real time. The screenshots asked for
// are taken by the render system. Fonts come from the system's font packages; a missing one is logged and left
// out of the chain (text then falls back to the next font).
class Runtime {
public:
    explicit Runtime(const Options& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::gfx::Window& window() { return *window_; }
    engine::gfx::Renderer& renderer() { return *renderer_; }
    engine::RenderSystem& render() { return *render_; }
    engine::PhysicsSystem& physics() { return *physics_; }
    engine::AudioSystem& audio() { return *audio_; }
    engine::WebSystem& web() { return *web_; }
    const engine::text::FontChain* fonts() const { return fonts_.get(); }

private:
    // Headless: background work (store reads and writes, their decoding) finishes before the next frame starts,
    // so its answers arrive in the same frame however fast frames go and a seeded run repeats exactly.
    // Waits for the background work started before the frame, so its answers land at the same frame of a seeded
    // run however fast frames go; bounded, so that a write stuck on a hung disk never stops the game: after a
    // time-out it stops waiting until the work has drained.
    struct BackgroundSettle : engine::FrameHook {
        static constexpr std::chrono::milliseconds PATIENCE{5000};
        void frameStart() override;
        bool stuck = false;
    };

    std::unique_ptr<engine::gfx::Window> window_; // first made, last gone: every GL object dies before it
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::gfx::Renderer> renderer_;
    std::unique_ptr<engine::text::FontLibrary> fontLibrary_;
    std::unique_ptr<engine::text::FontChain> fonts_;
    std::unique_ptr<engine::text::GlyphAtlas> glyphs_;
    std::unique_ptr<engine::RenderSystem> render_;
    std::unique_ptr<engine::PhysicsSystem> physics_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::WebSystem> web_;
    BackgroundSettle settle_;
    bool settles_ = false;
};

} // namespace grove
