/*
 * Turns atlas JSON text into a checked AtlasFile, or throws a std::runtime_error that names the
 * input. Pages are read before regions, because each region's page index and rectangle are checked
 * against the pages collected so far. The small helpers report bad numbers as BadAtlas; parse
 * catches that together with the JSON library's own exceptions and rewraps both under ERR_PARSE.
 * The atlas is built in a local, so a caller gets a whole one or none.
 */
#include "engine/gfx/AtlasFile.h"

#include "engine/json/BoundedJson.h"
#include "engine/json/Numbers.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine::gfx {
namespace {

// A structural fault, reported as ERR_PARSE with the file named.
struct BadAtlas : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// No key is known here, so the message carries only the conversion's reason.
float finite(const nlohmann::json& j) {
    try {
        return json::toFiniteFloat(j);
    } catch (const json::NumberError& e) {
        throw BadAtlas(std::string("number ") + e.what());
    }
}

int integer(const nlohmann::json& j, const char* key) {
    try {
        return json::toInteger<int>(j.at(key));
    } catch (const json::NumberError& e) {
        throw BadAtlas(std::string(key) + ": " + e.what());
    }
}

// A key that is present goes through integer(), so the fallback never replaces its value.
int integerOr(const nlohmann::json& j, const char* key, int fallback) {
    return j.contains(key) ? integer(j, key) : fallback;
}

// A value that is not an array, or has fewer than two elements, makes at() throw a JSON exception,
// which parse reports as ERR_PARSE. Elements after the second are ignored.
glm::vec2 vec2Of(const nlohmann::json& j, const char* key, glm::vec2 fallback) {
    if (!j.contains(key))
        return fallback;
    const auto& a = j.at(key);
    return {finite(a.at(0)), finite(a.at(1))};
}

} // namespace

AtlasFile AtlasFile::parse(std::string_view json, const std::string& name) {
    const nlohmann::json doc = engine::json::parseOrDiscard<nlohmann::json>(json);
    if (doc.is_discarded() || !doc.is_object())
        throw std::runtime_error(std::string(ERR_PARSE) + name);
    if (!doc.contains("format") || doc.at("format") != 1)
        throw std::runtime_error(std::string(ERR_FORMAT) + name);

    AtlasFile atlas;
    try {
        atlas.scale = doc.contains("scale") ? finite(doc.at("scale")) : 1.0f;
        atlas.pixelsPerUnit = doc.contains("pixelsPerUnit") ? finite(doc.at("pixelsPerUnit")) : 100.0f;
        // The scale divides the default region size below, so zero must not get through.
        if (atlas.scale <= 0 || atlas.pixelsPerUnit <= 0)
            throw BadAtlas("scale and pixelsPerUnit must be positive");
        for (const auto& p : doc.at("pages")) {
            Page page;
            page.file = p.at("file").get<std::string>();
            // Page names come from a file we did not write; keep them inside the atlas's folder.
            const std::filesystem::path file = page.file;
            // The filename comparison rejects a name with a folder part: "a/b.png" has the
            // filename "b.png". The throw is a plain runtime_error, which neither catch below
            // matches, so ERR_PAGE_PATH stays at the front.
            if (page.file.empty() || file.is_absolute() || file.filename() != file || page.file == ".." ||
                page.file == "." || page.file.find('\0') != std::string::npos)
                throw std::runtime_error(std::string(ERR_PAGE_PATH) + page.file + " in " + name);
            // A size of 0 means undeclared and switches off the bounds check below for that axis.
            page.width = integerOr(p, "width", 0);
            page.height = integerOr(p, "height", 0);
            if (page.width < 0 || page.height < 0)
                throw BadAtlas("page " + page.file + " has a negative size");
            atlas.pages.push_back(std::move(page));
        }
        for (const auto& [regionName, r] : doc.at("regions").items()) {
            AtlasRegion reg;
            reg.name = regionName;
            reg.page = integer(r, "page");
            if (reg.page < 0 || reg.page >= static_cast<int>(atlas.pages.size()))
                throw BadAtlas("region " + regionName + " names a missing page");
            reg.x = integer(r, "x");
            reg.y = integer(r, "y");
            reg.w = integer(r, "w");
            reg.h = integer(r, "h");
            const Page& page = atlas.pages[reg.page];
            // Summed in 64 bits, since x = 2147483647 with w = 1 would overflow an int. On a page
            // 2048 wide, x = 2000 with w = 100 gives right = 2100 and is refused.
            const std::int64_t right = std::int64_t(reg.x) + reg.w, bottom = std::int64_t(reg.y) + reg.h;
            if (reg.x < 0 || reg.y < 0 || reg.w <= 0 || reg.h <= 0 || (page.width > 0 && right > page.width) ||
                (page.height > 0 && bottom > page.height))
                throw BadAtlas("region " + regionName + " lies outside its page");
            // Without an explicit size, texels are divided by the scale: 200 x 100 texels at scale
            // 2 give 100 x 50 design pixels.
            reg.size = vec2Of(r, "size", glm::vec2(reg.w, reg.h) / atlas.scale);
            reg.pivot = vec2Of(r, "pivot", {0.5f, 0.5f});
            if (r.contains("slice")) {
                const auto& s = r.at("slice");
                reg.slice = glm::vec4(finite(s.at(0)), finite(s.at(1)), finite(s.at(2)), finite(s.at(3)));
            }
            atlas.regions.push_back(std::move(reg));
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string(ERR_PARSE) + name + " (" + e.what() + ")");
    } catch (const BadAtlas& e) {
        throw std::runtime_error(std::string(ERR_PARSE) + name + " (" + e.what() + ")");
    }
    return atlas;
}

} // namespace engine::gfx
