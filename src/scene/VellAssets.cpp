#include "scene/VellAssets.h"

#include "scene/LogGeometry.h"
#include "scene/TuningReader.h"

#include "assets/ContentAssetDatabase.h"

#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace grove {

nlohmann::json readContentJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    auto json = engine::json::parseOrDiscard<nlohmann::json>(text.str(), &why);
    if (json.is_discarded())
        throw std::runtime_error(path.string() + ": " + why);
    return json;
}

VellAssets::VellAssets(const std::filesystem::path& contentDir, int screenHeight) {
    open(contentDir, screenHeight);
}

void VellAssets::open(const std::filesystem::path& contentDir, int screenHeight) {
    contentDir_ = contentDir;
    screenHeight_ = screenHeight;
    const auto tuning = contentDir / "data" / "tuning";
    playerStats =
        PlayerStats::fromJson(TuningReader::readFile((tuning / "player_stats.json").string()), "player_stats.json");
    logMovement = LogMovementStats::fromJson(TuningReader::readFile((tuning / "log_movement.json").string()),
                                             "log_movement.json");
    bounce = BounceMovementStats::fromJson(TuningReader::readFile((tuning / "bounce_movement.json").string()),
                                           "bounce_movement.json");
    open_ = true;
}

void VellAssets::bundlesChanged() {
    // Only the misses: a loaded atlas may be drawn by live sprites.
    for (auto it = atlases_.begin(); it != atlases_.end();)
        it = it->second ? std::next(it) : atlases_.erase(it);
}

const engine::gfx::TextureAtlas& VellAssets::atlas(const std::string& name) const {
    if (const auto* a = findAtlas(name))
        return *a;
    throw std::runtime_error("no atlas " + name);
}

const engine::gfx::TextureAtlas* VellAssets::findAtlas(const std::string& name) const {
    if (const auto it = atlases_.find(name); it != atlases_.end())
        return it->second.get();
    auto& slot = atlases_[name];
    if (!ContentAssetDatabase::isPlainName(name)) {
        engine::Log::warn("vell", "atlas name refused: not a plain file name");
        return nullptr;
    }
    try {
        // In a bundle, as in the folder, the half-size bake for a small screen when there is one (a character's
        // bundle holds its variant's bake under the full-size names).
        const std::string folder = "atlases/";
        const bool small = screenHeight_ > 0 && screenHeight_ < engine::gfx::TextureAtlas::FULL_SIZE_FROM_HEIGHT;
        std::string file = folder + name + "_half.atlas.json";
        auto json = bundleFiles_ && small ? bundleFiles_(file) : std::nullopt;
        if (!json) {
            file = folder + name + ".atlas.json";
            json = bundleFiles_ ? bundleFiles_(file) : std::nullopt;
        }
        if (json)
            slot = engine::gfx::TextureAtlas::load(*json, file, [this, &folder](const std::string& page) {
                return bundleFiles_(folder + page);
            });
        else
            slot = engine::gfx::TextureAtlas::load(engine::gfx::TextureAtlas::resolutionFor(
                contentDir_ / "atlases" / (name + ".atlas.json"), screenHeight_));
    } catch (const std::exception& e) {
        engine::Log::warn("vell", "atlas {}: {}", name, e.what());
    }
    return slot.get();
}

std::shared_ptr<const engine::skeleton::SkeletonData> VellAssets::skeleton(const std::string& relativePath) {
    // Relative and below the content folder: an absolute path or a ".." step would read any file.
    const std::filesystem::path relative(relativePath);
    if (relativePath.empty() || relative.has_root_path() || relativePath.find("..") != std::string::npos ||
        relativePath.find('\\') != std::string::npos)
        throw std::runtime_error("skeleton path leaves the content folder: " + relativePath);
    auto& slot = skeletons_[relativePath];
    if (!slot) {
        engine::skeleton::SkeletonLoadOptions options;
        options.scale = 1.0f / vell::PIXELS_PER_UNIT;
        if (auto text = bundleFiles_ ? bundleFiles_(relativePath) : std::nullopt) {
            options.name = relative.stem().string();
            slot = engine::skeleton::SkeletonLoader::loadText(*text, options);
        } else {
            slot = engine::skeleton::SkeletonLoader::loadFile(contentDir_ / relativePath, options);
        }
    }
    return slot;
}

} // namespace grove
