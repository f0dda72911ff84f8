// The play scene "Vell": what it contains, assembled from the content folder's templates and data.
#pragma once

#include "scene/VellAssets.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
class SceneServices;
class RenderSystem;
class AudioMixer;
} // namespace engine

namespace grove {

// What one run handed back at its end.
struct VellRunResult {
    int score = 0;
    std::int64_t total = 0;
};

struct VellSceneSettings {
    // Seeds the scene's own randomness (the splinters' bursts), so a seeded run draws the same every time.
    std::uint64_t seed = 1;
    // The language asked for (--lang); empty: the environment's. The Chinese edition always speaks Chinese.
    std::string lang;
    // Called once per finished run, after the end-of-run flow answered.
    std::function<void(const VellRunResult&)> onRunEnded;
    // Links each load's services (CoreLink, SoundLink) to the game core and the audio, before the scene's objects
    // are made; without it they stay unlinked.
    std::function<void(engine::SceneServices&)> linkServices;
};

// Registers "Vell" with the engine's scene manager. assets, the render system and the mixer (may be null) must
// outlive every load of the scene.
void registerVellScene(engine::Engine& engine, engine::RenderSystem& render, engine::AudioMixer* mixer,
                       VellAssets& assets, VellSceneSettings settings);

} // namespace grove
