// The play scene "Vell" assembled on the engine's components: scenery, the chopper, flying logs and barrels.
#pragma once

#include "scene/BounceMovementStats.h"
#include "scene/LogMovementStats.h"
#include "scene/PlayerStats.h"

#include "engine/gfx/TextureAtlas.h"
#include "engine/skeleton/SkeletonData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Engine;
class RenderSystem;
class AudioMixer;
} // namespace engine

namespace grove {

// What the automatic player aims at. Idle and Barrels reach the losses a player rarely makes on purpose.
enum class AutoplayPlan {
    Play,    // centred presses at the skill's rate, deliberate misses otherwise; barrels let through
    Idle,    // starts runs but never swings during one: every log passes
    Barrels, // centred presses on every log and every barrel
    Late,    // presses so that the strike comes at empty air just as the first log passes the chopper
    UntilGod // plays as Play until god mode is on, then never swings again in that run: the next log passes
};

// How the scene plays by itself: presses through the engine's input when a log is under the axe.
struct AutoplaySettings {
    bool enabled = false;
    // Chance that the press for a log is centred; otherwise the press misses on purpose and ends the run.
    double skill = 0.9;
    std::uint64_t seed = 1;
    AutoplayPlan plan = AutoplayPlan::Play;
};

// What one run handed back at its end.
struct VellRunResult {
    int score = 0;
    std::int64_t total = 0;
};

// Everything the scene draws and plays with, loaded once from the baked content folder and kept for the process.
// Throws std::runtime_error naming the file when a piece is missing or malformed.
class VellAssets {
public:
    explicit VellAssets(const std::filesystem::path& contentDir);

    const engine::gfx::TextureAtlas& atlas(const std::string& name) const;
    std::shared_ptr<const engine::skeleton::SkeletonData> skeleton(const std::string& relativePath);

    const std::filesystem::path& contentDir() const { return contentDir_; }
    const nlohmann::json& character() const { return character_; }

    PlayerStats playerStats;
    LogMovementStats logMovement;
    BounceMovementStats bounce;

private:
    std::filesystem::path contentDir_;
    std::map<std::string, std::unique_ptr<engine::gfx::TextureAtlas>> atlases_;
    std::map<std::string, std::shared_ptr<const engine::skeleton::SkeletonData>> skeletons_;
    nlohmann::json character_;
};

// Registers "Vell" with the engine's scene manager. assets, the render system and the mixer (may be null) must
// outlive every load of the scene. onRunEnded is called once per finished run, after the end-of-run flow answered.
void registerVellScene(engine::Engine& engine, engine::RenderSystem& render, engine::AudioMixer* mixer,
                       VellAssets& assets, AutoplaySettings autoplay,
                       std::function<void(const VellRunResult&)> onRunEnded);

} // namespace grove
