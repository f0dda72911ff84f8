// The atlas JSON as data, without textures: parsed and checked apart from GL so it can be fuzzed and reused.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gfx {

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0; // texels in the page, top-left origin
    glm::vec4 uv{0.0f};             // u0, v top, u1, v bottom (set once the page's size is known)
    glm::vec2 size{0.0f};           // design pixels (at scale 1)
    glm::vec2 pivot{0.5f};
    std::optional<glm::vec4> slice; // left, bottom, right, top borders in design pixels
    bool opaque = false;            // every texel has full alpha (found by TextureAtlas::load)
};

struct AtlasFile {
    static constexpr const char* ERR_FORMAT = "Atlas format not supported: ";
    static constexpr const char* ERR_PARSE = "Atlas could not be read: ";
    static constexpr const char* ERR_PAGE_PATH = "Atlas page outside its folder: ";

    struct Page {
        std::string file; // a plain file name beside the atlas
        int width = 0;    // as declared; 0 when not given
        int height = 0;
    };

    float scale = 1.0f;
    float pixelsPerUnit = 100.0f;
    std::vector<Page> pages;
    std::vector<AtlasRegion> regions; // in file order

    // Throws std::runtime_error starting with ERR_PARSE, ERR_FORMAT or ERR_PAGE_PATH followed by name.
    // Regions are checked against their page's declared size when it is given.
    static AtlasFile parse(std::string_view json, const std::string& name);
};

} // namespace engine::gfx
