// What the play scene draws and plays with, loaded once from the baked content folder and kept for the process.
#pragma once

#include "scene/BounceMovementStats.h"
#include "scene/LogMovementStats.h"
#include "scene/PlayerStats.h"

#include "engine/gfx/TextureAtlas.h"
#include "engine/skeleton/SkeletonData.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace grove {

// Throws std::runtime_error naming the file when a piece is missing or malformed.
class VellAssets {
public:
    explicit VellAssets(const std::filesystem::path& contentDir);

    const engine::gfx::TextureAtlas& atlas(const std::string& name) const;
    // Null instead of throwing, for pieces that degrade without their pictures.
    const engine::gfx::TextureAtlas* findAtlas(const std::string& name) const;
    // Loaded on first use and shared; a path that leaves the content folder is refused.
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

// A JSON file of the content folder; throws std::runtime_error naming the file.
nlohmann::json readContentJson(const std::filesystem::path& path);

} // namespace grove
