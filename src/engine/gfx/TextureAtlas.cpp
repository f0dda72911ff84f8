#include "engine/gfx/TextureAtlas.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine::gfx {
namespace {

glm::vec2 vec2Of(const nlohmann::json& j, const char* key, glm::vec2 fallback) {
    if (!j.contains(key))
        return fallback;
    const auto& a = j.at(key);
    return {a.at(0).get<float>(), a.at(1).get<float>()};
}

// A structural fault in the atlas, reported as ERR_PARSE with the file named.
struct BadAtlas : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

std::unique_ptr<TextureAtlas> TextureAtlas::load(const std::filesystem::path& jsonPath, TextureFilter filter) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string(ERR_PARSE) + jsonPath.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path folder = jsonPath.parent_path();
    return parse(text, jsonPath.string(),
                 [&](const std::string& file) { return Texture::fromFile(folder / file, filter); });
}

std::unique_ptr<TextureAtlas> TextureAtlas::parse(std::string_view json, const std::string& name,
                                                  const PageLoader& loadPage) {
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw std::runtime_error(std::string(ERR_PARSE) + name);
    if (!doc.contains("format") || doc.at("format") != 1)
        throw std::runtime_error(std::string(ERR_FORMAT) + name);

    auto atlas = std::make_unique<TextureAtlas>();
    try {
        atlas->scale_ = doc.value("scale", 1.0f);
        atlas->pixelsPerUnit_ = doc.value("pixelsPerUnit", 100.0f);
        if (atlas->scale_ <= 0 || atlas->pixelsPerUnit_ <= 0)
            throw BadAtlas("scale and pixelsPerUnit must be positive");
        for (const auto& page : doc.at("pages")) {
            const std::filesystem::path file = page.at("file").get<std::string>();
            // Page names come from a file we did not write; keep them inside the atlas's folder.
            if (file.is_absolute() || file.empty() || file.filename() != file)
                throw std::invalid_argument(std::string(ERR_PAGE_PATH) + file.string());
            atlas->pages_.push_back(loadPage(file.string()));
            if (!atlas->pages_.back())
                throw BadAtlas("page " + file.string() + " could not be loaded");
        }
        for (const auto& [name, r] : doc.at("regions").items()) {
            AtlasRegion reg;
            reg.name = name;
            reg.page = r.at("page").get<int>();
            if (reg.page < 0 || reg.page >= static_cast<int>(atlas->pages_.size()))
                throw BadAtlas("region " + name + " names a missing page");
            const Texture& tex = *atlas->pages_[reg.page];
            reg.x = r.at("x").get<int>();
            reg.y = r.at("y").get<int>();
            reg.w = r.at("w").get<int>();
            reg.h = r.at("h").get<int>();
            if (reg.x < 0 || reg.y < 0 || reg.w <= 0 || reg.h <= 0 || reg.x + reg.w > tex.width() ||
                reg.y + reg.h > tex.height())
                throw BadAtlas("region " + name + " lies outside its page");
            const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
            reg.uv = {reg.x / tw, reg.y / th, (reg.x + reg.w) / tw, (reg.y + reg.h) / th};
            reg.size = vec2Of(r, "size", glm::vec2(reg.w, reg.h) / atlas->scale_);
            reg.pivot = vec2Of(r, "pivot", {0.5f, 0.5f});
            if (r.contains("slice")) {
                const auto& s = r.at("slice");
                reg.slice =
                    glm::vec4(s.at(0).get<float>(), s.at(1).get<float>(), s.at(2).get<float>(), s.at(3).get<float>());
            }
            atlas->regions_.emplace(name, std::move(reg));
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string(ERR_PARSE) + name + " (" + e.what() + ")");
    } catch (const BadAtlas& e) {
        throw std::runtime_error(std::string(ERR_PARSE) + name + " (" + e.what() + ")");
    }
    return atlas;
}

const AtlasRegion* TextureAtlas::find(const std::string& name) const {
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
