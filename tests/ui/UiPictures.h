// Pictures of UI canvases in tests: the baked hud atlas and one rendered frame of a world's canvases.
#pragma once

#include "../engine/gfx/HeadlessGl.h"

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/ui/UIPass.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace grove::test {

inline std::filesystem::path builtHudAtlas() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    return std::filesystem::path(build ? build : ".") / "content" / "atlases" / "hud.atlas.json";
}

// Lays out and draws every canvas of world over clearColor, writes test-pictures/<png> and returns the pixels.
inline engine::gfx::Image renderCanvases(engine::World& world, engine::gfx::Window& window, glm::vec4 clearColor,
                                         const std::string& png) {
    engine::ui::UIPass::layout(world);
    engine::gfx::Renderer renderer;
    engine::gfx::Camera clear;
    clear.clearColor = clearColor;
    clear.cullingMask = engine::ui::UIPass::worldCullingMask();
    renderer.render(clear, window.screen());
    engine::ui::UIPass::draw(world, renderer, window.screen());
    auto img = engine::gfx::Image::capture(window.screen());
    img.writePng(engine::gfx::testing::pictureDir() / png);
    return img;
}

} // namespace grove::test
