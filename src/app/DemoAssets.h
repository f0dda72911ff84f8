// The demonstration scene's art, skeleton and sound, made in code so the executable needs no content files yet.
#pragma once

#include "engine/gfx/Image.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/skeleton/SkeletonData.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace grove {

// Straight-alpha pictures painted from distance fields: outlines and gradients, no flat rectangles.
engine::gfx::Image paintDemoPage();        // the 512x512 atlas page ("sun", "log_left", "log_right", ...)
std::string demoAtlasJson();               // the page's regions in the atlas format
engine::gfx::Image paintSky(int w, int h); // dusk gradient with soft bands
engine::gfx::Image paintHills(int w, int h);
engine::gfx::Image paintWoodEnd(int size); // a log's cut face: rings and bark, for the spinning cube
std::string demoSkeletonJson();            // a woodcutter with a looping "chop" that fires "hit"
// A short chop: a noise crack over a falling thump, 16-bit mono at 22050 Hz, as WAV bytes.
std::vector<std::uint8_t> synthChopWav();
// A cube of side `size` whose six faces show the whole texture.
std::unique_ptr<engine::gfx::Mesh> makeCube(float size);

// Everything GL the scene draws with; lives until the renderer's last frame is over.
struct DemoAssets {
    std::unique_ptr<engine::gfx::TextureAtlas> atlas;
    std::shared_ptr<engine::gfx::Texture> sky, hills, woodEnd;
    std::shared_ptr<const engine::skeleton::SkeletonData> woodcutter;
    std::unique_ptr<engine::gfx::Mesh> cube, videoQuad;
    engine::gfx::Material opaque, cubeMaterial, videoMaterial, additive;

    // Needs a current GL context. Throws what the facilities throw for a broken asset.
    static std::unique_ptr<DemoAssets> create();
};

} // namespace grove
