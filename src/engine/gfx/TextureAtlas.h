// A baked atlas (<name>.atlas.json beside its PNG pages): regions by name with their UVs, design size and pivot.
#pragma once

#include "engine/gfx/AtlasFile.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gfx {

class TextureAtlas {
public:
    static constexpr const char* ERR_FORMAT = AtlasFile::ERR_FORMAT;
    static constexpr const char* ERR_PARSE = AtlasFile::ERR_PARSE;
    static constexpr const char* ERR_PAGE_PATH = AtlasFile::ERR_PAGE_PATH;

    // Screens shorter than this show atlases at half their design size, so they load the half-size bake.
    static constexpr int FULL_SIZE_FROM_HEIGHT = 1080;
    // The bake to load for a screen of screenHeight pixels: <name>_half.atlas.json beside jsonPath when the screen
    // is shorter than FULL_SIZE_FROM_HEIGHT and that bake exists, else jsonPath. Regions keep their design sizes
    // either way, so sprites are as large in the world.
    static std::filesystem::path resolutionFor(const std::filesystem::path& jsonPath, int screenHeight);

    // Loads the JSON and every page (premultiplied). Throws ERR_PARSE/ERR_FORMAT/ERR_PAGE_PATH or Image::ERR_LOAD
    // with the file named; nothing is half-loaded. Regions are checked against the real page sizes. The pages are
    // decoded on worker threads at once; only their upload runs on the calling (GL) thread.
    static std::unique_ptr<TextureAtlas> load(const std::filesystem::path& jsonPath,
                                              TextureFilter filter = TextureFilter::Linear);
    // A page file's bytes by its plain name; none when there is no such file.
    using PageBytes = std::function<std::optional<std::string>(const std::string& file)>;
    // The same from bytes (an atlas inside a content bundle): readPage runs on the calling thread only, the decoding
    // on workers. name is used in messages.
    static std::unique_ptr<TextureAtlas> load(std::string_view json, const std::string& name, const PageBytes& readPage,
                                              TextureFilter filter = TextureFilter::Linear);

    // Loads a page by its file name (a plain name, never a path); may throw or return null.
    using PageLoader = std::function<std::shared_ptr<Texture>(const std::string& file)>;
    // The same from JSON text, for atlases read out of a content bundle; name is used in messages.
    static std::unique_ptr<TextureAtlas> parse(std::string_view json, const std::string& name,
                                               const PageLoader& loadPage);

    const AtlasRegion* find(std::string_view name) const;
    // The region as a sprite in world units, or nullopt when the atlas has no such region.
    std::optional<Sprite> sprite(const std::string& name) const;

    float scale() const { return scale_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }
    const std::map<std::string, AtlasRegion, std::less<>>& regions() const { return regions_; }

private:
    // Decodes every page of json with decodePage (on workers) and builds the atlas.
    static std::unique_ptr<TextureAtlas> loadDecoding(std::string_view json, const std::string& name,
                                                      const std::function<Image(std::size_t page)>& decodePage,
                                                      TextureFilter filter);
    float scale_ = 1.0f;
    float pixelsPerUnit_ = 100.0f;
    std::vector<std::shared_ptr<Texture>> pages_;
    std::map<std::string, AtlasRegion, std::less<>> regions_; // looked up by view: no key string per call
};

} // namespace engine::gfx
