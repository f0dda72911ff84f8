#include "engine/gfx/TextureAtlas.h"

#include "engine/gfx/Image.h"

#include <cstdint>
#include <fstream>
#include <future>
#include <stdexcept>
#include <utility>

namespace engine::gfx {

std::unique_ptr<TextureAtlas> TextureAtlas::load(const std::filesystem::path& jsonPath, TextureFilter filter) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string(ERR_PARSE) + jsonPath.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path folder = jsonPath.parent_path();
    // Decoding (inflate and premultiply) is most of an atlas's load: every page at once, off this thread. The JSON
    // is checked first, so a page name that leaves the folder is refused before anything reads it.
    const AtlasFile file = AtlasFile::parse(text, jsonPath.string());
    std::vector<std::pair<std::string, std::future<Image>>> decoding;
    decoding.reserve(file.pages.size());
    for (const AtlasFile::Page& page : file.pages)
        decoding.emplace_back(page.file, std::async(std::launch::async, [path = folder / page.file] {
                                  Image img = Image::load(path);
                                  img.premultiply();
                                  return img;
                              }));
    auto uploaded = parse(text, jsonPath.string(), [&](const std::string& name) -> std::shared_ptr<Texture> {
        for (auto& [pageFile, image] : decoding)
            if (pageFile == name && image.valid())
                return Texture::fromImage(image.get(), filter);
        return Texture::fromFile(folder / name, filter);
    });
    return uploaded;
}

std::filesystem::path TextureAtlas::resolutionFor(const std::filesystem::path& jsonPath, int screenHeight) {
    if (screenHeight <= 0 || screenHeight >= FULL_SIZE_FROM_HEIGHT)
        return jsonPath;
    constexpr std::string_view SUFFIX = ".atlas.json";
    const std::string file = jsonPath.filename().string();
    if (file.size() <= SUFFIX.size() || file.compare(file.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) != 0)
        return jsonPath;
    std::filesystem::path half = jsonPath;
    half.replace_filename(file.substr(0, file.size() - SUFFIX.size()) + "_half" + std::string(SUFFIX));
    std::error_code ec;
    return std::filesystem::is_regular_file(half, ec) ? half : jsonPath;
}

std::unique_ptr<TextureAtlas> TextureAtlas::parse(std::string_view json, const std::string& name,
                                                  const PageLoader& loadPage) {
    AtlasFile file = AtlasFile::parse(json, name);
    auto atlas = std::make_unique<TextureAtlas>();
    atlas->scale_ = file.scale;
    atlas->pixelsPerUnit_ = file.pixelsPerUnit;
    for (const AtlasFile::Page& page : file.pages) {
        atlas->pages_.push_back(loadPage(page.file));
        if (!atlas->pages_.back())
            throw std::runtime_error(std::string(ERR_PARSE) + name + " (page " + page.file + " could not be loaded)");
    }
    for (AtlasRegion& reg : file.regions) {
        const Texture& tex = *atlas->pages_[reg.page];
        if (std::int64_t(reg.x) + reg.w > tex.width() || std::int64_t(reg.y) + reg.h > tex.height())
            throw std::runtime_error(std::string(ERR_PARSE) + name + " (region " + reg.name +
                                     " lies outside its page)");
        const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
        reg.uv = {reg.x / tw, reg.y / th, (reg.x + reg.w) / tw, (reg.y + reg.h) / th};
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
    s.texture = pages_[r->page].get();
    s.uv = r->uv;
    s.size = r->size / pixelsPerUnit_;
    s.pivot = r->pivot;
    return s;
}

} // namespace engine::gfx
