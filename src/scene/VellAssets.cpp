/*
 * Opens the content folder and serves what the play scene needs from it. Opening reads the three
 * tuning records at once, while atlases and skeletons are loaded on first request and cached by
 * name. A request looks in the cache, then in the bundles, then in the folder, and an atlas found
 * in a bundle may be taken from another set that decoded the same bytes. A failed atlas is
 * remembered as null until bundlesChanged() forgets it; a failed skeleton throws and is tried
 * again on the next call.
 */
#include "scene/VellAssets.h"

#include "scene/LogGeometry.h"
#include "scene/TuningReader.h"

#include "assets/ContentAssetDatabase.h"

#include "engine/fs/RegularFile.h"
#include "engine/gfx/AtlasFile.h"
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
    // Set last, so a first open that throws on a record leaves isOpen() false.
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
    // The null entry is made before any loading, so the refusal below and an exception from the
    // loader both leave a remembered miss. A reference into a std::map stays valid while other
    // names are added.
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
        // On a 720-pixel screen the bundles are asked for the _half file first, then for the
        // full-size name; with an unknown height (0) only the full-size name is tried.
        auto json = bundleFiles_ && small ? bundleFiles_(file) : std::nullopt;
        if (!json) {
            file = folder + name + ".atlas.json";
            json = bundleFiles_ ? bundleFiles_(file) : std::nullopt;
        }
        if (json) {
            if (decodedElsewhere_)
                slot = decodedElsewhere_->decodedFromSame(name, file, *json, bundleFiles_);
            if (!slot)
                slot = engine::gfx::TextureAtlas::load(*json, file, [this, &folder](const std::string& page) {
                    return bundleFiles_(folder + page);
                });
        } else {
            const auto path = engine::gfx::TextureAtlas::resolutionFor(contentDir_ / "atlases" / (name + ".atlas.json"),
                                                                     screenHeight_);
            slot = engine::gfx::TextureAtlas::load(path);
            // Noted only once a load from the folder has succeeded; decodedFromSame() compares
            // against this path and shares nothing without it.
            folderAtlasFiles_[name] = path;
        }
    } catch (const std::exception& e) {
        engine::Log::warn("vell", "atlas {}: {}", name, e.what());
    }
    return slot.get();
}

std::shared_ptr<const engine::gfx::TextureAtlas> VellAssets::decodedFromSame(const std::string& name,
                                                                           const std::string& file,
                                                                           std::string_view json,
                                                                           const BundleFiles& pages) const {
    // Compared byte for byte: reading a few files again costs a fraction of decoding their pages. The bundle's side
    // comes through its own reads, which check every file against the bundle's index.
    const auto atlas = atlases_.find(name);
    // Looks only at what this set already holds and never starts a load. The file name must match
    // too, so the two bakes are not mixed up: x_half.atlas.json differs from x.atlas.json.
    const auto source = folderAtlasFiles_.find(name);
    if (atlas == atlases_.end() || !atlas->second || source == folderAtlasFiles_.end() || !pages ||
        "atlases/" + source->second.filename().string() != file)
        return nullptr;
    const auto same = [](const std::filesystem::path& path, std::string_view bytes) {
        // The limit of one byte past the expected size keeps a longer file from matching on its
        // prefix: against 100 bytes, a 5000-byte file cannot compare equal.
        const auto text = engine::readRegularFile(path.string(), bytes.size() + 1);
        return text.ok() && text.text == bytes;
    };
    if (!same(source->second, json))
        return nullptr;
    try {
        for (const auto& page : engine::gfx::AtlasFile::parse(json, file).pages) {
            // Equal JSON is not enough, since a page can differ under the same name; one missing
            // or different page rejects the whole atlas.
            const auto bytes = pages("atlases/" + page.file);
            if (!bytes || !same(source->second.parent_path() / page.file, *bytes))
                return nullptr;
        }
    } catch (const std::exception&) {
        // An error here only means no sharing; findAtlas() then loads the atlas from the bundle
        // itself.
        return nullptr;
    }
    return atlas->second;
}

std::shared_ptr<const engine::skeleton::SkeletonData> VellAssets::skeleton(const std::string& relativePath) {
    // Relative and below the content folder: an absolute path or a ".." step would read any file.
    const std::filesystem::path relative(relativePath);
    // The test for two dots is on the plain text, so a name such as a..b.json is refused as well.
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
