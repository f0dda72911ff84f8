/*
 * Builds a lookup from region names to parts of page textures. Loading reads the JSON and hands it
 * to parse with a loader for the page images; parse loads the pages, checks each region against
 * its page and computes its texture coordinates. A failure throws before an atlas is returned, so
 * callers never see a half-built one. Sprites are then made on request from the stored regions.
 */
#include "engine/gfx/TextureAtlas.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace engine::gfx {

std::unique_ptr<TextureAtlas> TextureAtlas::load(const std::filesystem::path& jsonPath, TextureFilter filter) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string(ERR_PARSE) + jsonPath.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path folder = jsonPath.parent_path();
    // Page names are resolved against the JSON's own folder, not the working directory.
    return parse(text, jsonPath.string(),
                 [&](const std::string& file) { return Texture::fromFile(folder / file, filter); });
}

std::unique_ptr<TextureAtlas> TextureAtlas::parse(std::string_view json, const std::string& name,
                                                  const PageLoader& loadPage) {
    AtlasFile file = AtlasFile::parse(json, name);
    auto atlas = std::make_unique<TextureAtlas>();
    atlas->scale_ = file.scale;
    atlas->pixelsPerUnit_ = file.pixelsPerUnit;
    // Pages come first, in file order, because regions refer to them by index and need their pixel
    // sizes.
    for (const AtlasFile::Page& page : file.pages) {
        atlas->pages_.push_back(loadPage(page.file));
        if (!atlas->pages_.back())
            throw std::runtime_error(std::string(ERR_PARSE) + name + " (page " + page.file + " could not be loaded)");
    }
    for (AtlasRegion& reg : file.regions) {
        const Texture& tex = *atlas->pages_[reg.page];
        // Summed in 64 bits so that large coordinates can't overflow int and slip past the check.
        if (std::int64_t(reg.x) + reg.w > tex.width() || std::int64_t(reg.y) + reg.h > tex.height())
            throw std::runtime_error(std::string(ERR_PARSE) + name + " (region " + reg.name +
                                     " lies outside its page)");
        const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
        // On a 256 by 128 page, a region at (64, 32) sized 64 by 32 gets (0.25, 0.25, 0.5, 0.5).
        reg.uv = {reg.x / tw, reg.y / th, (reg.x + reg.w) / tw, (reg.y + reg.h) / th};
        // Copied because the region itself is moved into the map and keeps its name. A repeated
        // name replaces the earlier region.
        std::string key = reg.name;
        atlas->regions_.insert_or_assign(std::move(key), std::move(reg));
    }
    return atlas;
}
const AtlasRegion* TextureAtlas::find(std::string_view name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : &it->second;
}

std::optional<Sprite> TextureAtlas::sprite(const std::string& name) const {
    const AtlasRegion* r = find(name);
    if (r == nullptr)
        return std::nullopt;
    Sprite s;
    // Borrowed pointer: the atlas holds the page, and the sprite doesn't keep it alive.
    s.texture = pages_[r->page].get();
    s.uv = r->uv;
    s.size = r->size / pixelsPerUnit_;
    s.pivot = r->pivot;
    return s;
}

} // namespace engine::gfx
