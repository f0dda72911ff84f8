// What the play scene draws and plays with, read from the baked content folder and kept for the process.
#pragma once

#include "scene/BounceMovementStats.h"
#include "scene/LogMovementStats.h"
#include "scene/PlayerStats.h"

#include "engine/gfx/TextureAtlas.h"
#include "engine/skeleton/SkeletonData.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace grove {

// The tuning records are read when the content folder is opened, which throws std::runtime_error naming the file
// when one is missing or malformed. Atlases and skeletons are read on first use, by the names the content gives, and
// kept: from the loaded character bundles when there are any and they hold the file, else from the content folder.
class VellAssets {
public:
    // A file of the loaded bundles by its path inside them; none when they do not hold it.
    using BundleFiles = std::function<std::optional<std::string>(const std::string& path)>;

    // screenHeight (pixels; 0 = unknown) picks the atlases' bake: below 1080 the half-size one, a quarter of the
    // memory and of the decoding, and no finer than such a screen shows.
    explicit VellAssets(const std::filesystem::path& contentDir, int screenHeight = 0);
    // Not open yet: the content folder is filled later (from the start-up bundle); open() before any other use.
    VellAssets() = default;
    void open(const std::filesystem::path& contentDir, int screenHeight = 0);
    bool isOpen() const { return open_; }

    // Bundles come and go with the characters: a name they did not hold is tried again once they change
    // (bundlesChanged), instead of staying missing.
    void setBundleFiles(BundleFiles files) { bundleFiles_ = std::move(files); }
    void bundlesChanged();
    // The atlases another set has decoded from its content folder (the start-up scene's, from the content that
    // ships with the game): one whose files the bundles hold byte for byte is taken as it is, not decoded again.
    // `other` must outlive this set.
    void shareDecodedAtlases(const VellAssets* other) { decodedElsewhere_ = other; }

    // Throws naming the atlas when findAtlas has none.
    const engine::gfx::TextureAtlas& atlas(const std::string& name) const;
    // atlases/<name>.atlas.json, loaded on first use; null (logged once) when the name is not a plain file name
    // or the atlas does not load, for pieces that degrade without their pictures.
    const engine::gfx::TextureAtlas* findAtlas(const std::string& name) const;
    // Loaded on first use and shared; a path that leaves the content folder is refused.
    std::shared_ptr<const engine::skeleton::SkeletonData> skeleton(const std::string& relativePath);

    const std::filesystem::path& contentDir() const { return contentDir_; }

    PlayerStats playerStats;
    LogMovementStats logMovement;
    BounceMovementStats bounce;

private:
    std::filesystem::path contentDir_;
    int screenHeight_ = 0;
    bool open_ = false;
    BundleFiles bundleFiles_;
    // A failed name stays null, so it is tried and logged once.
    mutable std::map<std::string, std::shared_ptr<const engine::gfx::TextureAtlas>, std::less<>> atlases_;
    // Where each atlas decoded from the content folder was read (its bake's JSON file).
    mutable std::map<std::string, std::filesystem::path, std::less<>> folderAtlasFiles_;
    const VellAssets* decodedElsewhere_ = nullptr;

    // This set's atlas `name` when it was decoded from files equal to `json` (the bundle's `file`) and the pages
    // that `pages` gives; else null.
    std::shared_ptr<const engine::gfx::TextureAtlas> decodedFromSame(const std::string& name, const std::string& file,
                                                                     std::string_view json,
                                                                     const BundleFiles& pages) const;
    std::map<std::string, std::shared_ptr<const engine::skeleton::SkeletonData>> skeletons_;
};

// A JSON file of the content folder; throws std::runtime_error naming the file.
nlohmann::json readContentJson(const std::filesystem::path& path);

} // namespace grove
