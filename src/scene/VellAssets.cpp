#include "scene/VellAssets.h"

#include "scene/LogGeometry.h"
#include "scene/TuningReader.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <fstream>
#include <stdexcept>

namespace grove {

nlohmann::json readContentJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

VellAssets::VellAssets(const std::filesystem::path& contentDir) : contentDir_(contentDir) {
    for (const char* name : {"chopper_c1", "logs_c1", "scenery_c1", "fx", "hud"}) {
        const auto path = contentDir / "atlases" / (std::string(name) + ".atlas.json");
        atlases_[name] = engine::gfx::TextureAtlas::load(path);
    }
    character_ = readContentJson(contentDir / "data" / "characters" / "character1.json");
    const auto tuning = contentDir / "data" / "tuning";
    playerStats =
        PlayerStats::fromJson(TuningReader::readFile((tuning / "player_stats.json").string()), "player_stats.json");
    logMovement = LogMovementStats::fromJson(TuningReader::readFile((tuning / "log_movement.json").string()),
                                             "log_movement.json");
    bounce = BounceMovementStats::fromJson(TuningReader::readFile((tuning / "bounce_movement.json").string()),
                                           "bounce_movement.json");
}

const engine::gfx::TextureAtlas& VellAssets::atlas(const std::string& name) const {
    if (const auto* a = findAtlas(name))
        return *a;
    throw std::runtime_error("no atlas " + name);
}

const engine::gfx::TextureAtlas* VellAssets::findAtlas(const std::string& name) const {
    const auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const engine::skeleton::SkeletonData> VellAssets::skeleton(const std::string& relativePath) {
    if (relativePath.find("..") != std::string::npos)
        throw std::runtime_error("skeleton path leaves the content folder: " + relativePath);
    auto& slot = skeletons_[relativePath];
    if (!slot) {
        engine::skeleton::SkeletonLoadOptions options;
        options.scale = 1.0f / vell::PIXELS_PER_UNIT;
        slot = engine::skeleton::SkeletonLoader::loadFile(contentDir_ / relativePath, options);
    }
    return slot;
}

} // namespace grove
