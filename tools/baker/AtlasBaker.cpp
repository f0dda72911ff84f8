/*
 * Turns the SVG files of one atlas folder into packed PNG pages with a JSON index, and reads such
 * an index back. The constructor takes the page size from the manifest, so a bad value fails
 * before anything is drawn. bake then runs bakeScale twice, at full and at half scale; a run
 * rasterizes the sources, applies the manifest's overrides, packs as many pages as it needs and
 * writes the index last. readAtlas is the way back from that index to an Atlas. The checks made
 * here throw BakeError with the file or atlas concerned.
 */
#include "AtlasBaker.h"

#include "BakeError.h"
#include "Image.h"
#include "JsonFile.h"
#include "SvgRasterizer.h"

#include "engine/json/Numbers.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stb/stb_rect_pack.h>

namespace grove::baker {

namespace fs = std::filesystem;

namespace {

// Smallest power of two that is not below v: 300 gives 512, 512 stays 512, and 1 or less gives 1.
// Doubling would overflow for v above 2^30; page sizes, at most 65536, stay far below that.
int nextPow2(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Copies a region into a page with its border pixels repeated into the padding around it.
void blitExtruded(Image& page, const Image& src, int x0, int y0) {
    // Runs over the picture and its padding; clamping sends positions outside to the nearest
    // border pixel. With a padding of 2 and a height of 10, rows -2 and -1 read row 0, and rows 10
    // and 11 read row 9. Texture filtering at a region's edge then blends with the region's own
    // colour and not with a neighbour's.
    for (int y = -ATLAS_PADDING; y < src.height + ATLAS_PADDING; ++y) {
        const int sy = std::clamp(y, 0, src.height - 1);
        const int py = y0 + y;
        // bakeScale places regions with their padding inside the page; this test keeps the copy
        // within the buffer whatever the position.
        if (py < 0 || py >= page.height)
            continue;
        for (int x = -ATLAS_PADDING; x < src.width + ATLAS_PADDING; ++x) {
            const int sx = std::clamp(x, 0, src.width - 1);
            const int px = x0 + x;
            if (px < 0 || px >= page.width)
                continue;
            // Four bytes per pixel, so alpha is repeated into the padding together with the
            // colour.
            const std::uint8_t* s = src.pixel(sx, sy);
            std::copy(s, s + 4, page.pixel(px, py));
        }
    }
}

// where is the front of the error message, with file and field and the closing quote already in
// it.
std::array<double, 2> readPair(const nlohmann::ordered_json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw BakeError(where + ": expected [x, y] numbers");
    return {v[0].get<double>(), v[1].get<double>()};
}

} // namespace

// Must agree with the names that bake hands to bakeScale: "hud" gives hud.atlas.json and
// hud_half.atlas.json.
std::string atlasFileName(const std::string& name, bool half) {
    return name + (half ? "_half" : "") + ".atlas.json";
}

// folder_ is built from name before name is moved into name_. Members are initialised in the order
// of their declaration, so folder_ has to be declared before name_ in the class.
AtlasBaker::AtlasBaker(fs::path srcRoot, std::string name) : folder_(srcRoot / "art" / name), name_(std::move(name)) {
    const auto manifest = folder_ / "atlas.json";
    const auto manifestJson = readJsonFile(manifest);
    if (manifestJson.contains("pageSize")) {
        const auto& v = manifestJson["pageSize"];
        // Zero stands for a value that is not an integer or does not fit an int; it falls below
        // 64, so both cases end in the same range error. Without the field, pageSize_ keeps its
        // initial value.
        int size = 0;
        try {
            size = v.is_number_integer() ? engine::json::toInteger<int>(v) : 0;
        } catch (const engine::json::NumberError&) {
        }
        if (size < 64 || size > 65536)
            throw BakeError(manifest.string() + ": field 'pageSize': expected an integer from 64 to 65536");
        pageSize_ = size;
    }
}

// Searches subfolders too and matches ".svg" exactly, so ".SVG" is passed over. Directory
// iteration has no fixed order; sorting gives the packer the same sequence on each run, so the
// same sources give the same layout.
std::vector<fs::path> AtlasBaker::sources() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The half atlas is rasterized again from the SVGs and packed on its own, so its regions need not
// sit at half the coordinates of the full one, nor on the same page.
void AtlasBaker::bake(const fs::path& outRoot) const {
    const fs::path outDir = outRoot / "atlases";
    fs::create_directories(outDir);
    bakeScale(1.0, name_, outDir);
    bakeScale(0.5, name_ + "_half", outDir);
}

// Works in three stages: load and check all sources, pack them page by page, then write the index.
// Every source and override is checked before the first page is written.
Atlas AtlasBaker::bakeScale(double scale, const std::string& baseName, const fs::path& outDir) const {
    const auto manifestPath = folder_ / "atlas.json";
    const auto manifestJson = readJsonFile(manifestPath);
    const auto overrides = manifestJson.contains("regions") ? manifestJson["regions"] : nlohmann::ordered_json::object();
    std::array<double, 2> defaultPivot{0.5, 0.5};
    if (manifestJson.contains("defaultPivot"))
        defaultPivot = readPair(manifestJson["defaultPivot"], manifestPath.string() + ": field 'defaultPivot'");

    struct Item {
        std::string name;
        Image image;
        AtlasRegion region;
    };
    std::vector<Item> items;
    // Regions are named by file stem without the folder, so a/ok.svg and b/ok.svg would collide in
    // the index.
    std::set<std::string> names;
    for (const auto& svg : sources()) {
        const std::string name = svg.stem().string();
        if (!names.insert(name).second)
            throw BakeError(svg.string() + ": region name '" + name + "' is used twice in atlas " + name_);
        Item item{name, SvgRasterizer::render(svg, scale), {}};
        // Measured without the scale, so a sprite has the same design size in both atlases; only
        // its pixel rectangle differs.
        const SvgSize design = SvgRasterizer::measure(svg);
        item.region.size = {design.width, design.height};
        item.region.pivot = defaultPivot;
        if (overrides.contains(name)) {
            const auto& o = overrides[name];
            const std::string where = manifestPath.string() + ": field 'regions." + name;
            if (o.contains("pivot"))
                item.region.pivot = readPair(o["pivot"], where + ".pivot'");
            if (o.contains("slice")) {
                const auto& s = o["slice"];
                if (!s.is_array() || s.size() != 4)
                    throw BakeError(where + ".slice': expected [left, bottom, right, top]");
                item.region.slice = std::array<double, 4>{s[0].get<double>(), s[1].get<double>(), s[2].get<double>(),
                                                          s[3].get<double>()};
            }
        }
        // A picture that does not fit an empty page with its padding could never be packed, so it
        // is refused here by name. A page size of 2048 allows 1024 at half scale, padding
        // included.
        const int maxSide = static_cast<int>(pageSize_ * scale);
        if (item.image.width + 2 * ATLAS_PADDING > maxSide || item.image.height + 2 * ATLAS_PADDING > maxSide)
            throw BakeError(svg.string() + ": too large for a " + std::to_string(maxSide) + " px atlas page");
        items.push_back(std::move(item));
    }
    // Has to wait until all sources are read, when names is complete. An override that matches no
    // SVG, such as a misspelled name, stops the bake instead of being ignored.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        if (!names.count(it.key()))
            throw BakeError(manifestPath.string() + ": field 'regions." + it.key() + "': no SVG of that name");

    Atlas atlas;
    atlas.scale = scale;
    atlas.pixelsPerUnit = PIXELS_PER_UNIT;
    const int pageSide = static_cast<int>(pageSize_ * scale);
    // Holds indices into items, so the order of items must not change until packing is done.
    std::vector<std::size_t> remaining(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        remaining[i] = i;

    // One turn makes one page: it offers everything left to a fresh packer, keeps what fitted and
    // carries the rest over to the next turn.
    while (!remaining.empty()) {
        // One node per pixel of page width, enough for stb_rect_pack to work with exact widths.
        // The packer keeps a pointer to this storage, so it must live until the packing call is
        // done.
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(pageSide));
        stbrp_context ctx;
        stbrp_init_target(&ctx, pageSide, pageSide, nodes.data(), pageSide);
        std::vector<stbrp_rect> rects(remaining.size());
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            rects[i] = {};
            // Carries the index into items, because from the second page on a rectangle's own
            // position no longer matches it.
            rects[i].id = static_cast<int>(remaining[i]);
            rects[i].w = items[remaining[i]].image.width + 2 * ATLAS_PADDING;
            rects[i].h = items[remaining[i]].image.height + 2 * ATLAS_PADDING;
        }
        stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
        const int pageIndex = static_cast<int>(atlas.pages.size());
        int usedW = 1, usedH = 1;
        std::vector<std::size_t> next;
        for (const auto& r : rects) {
            if (!r.was_packed) {
                // Did not fit on this page; it gets its page and position in a later turn.
                next.push_back(static_cast<std::size_t>(r.id));
                continue;
            }
            auto& reg = items[static_cast<std::size_t>(r.id)].region;
            reg.page = pageIndex;
            // The packer placed the padded box; the region records the picture inside it, so
            // readers of the index need not know about the padding.
            reg.x = r.x + ATLAS_PADDING;
            reg.y = r.y + ATLAS_PADDING;
            reg.w = items[static_cast<std::size_t>(r.id)].image.width;
            reg.h = items[static_cast<std::size_t>(r.id)].image.height;
            // Takes in the padding on the far side, so the page cut to this extent still has room
            // for the repeated border.
            usedW = std::max(usedW, r.x + r.w);
            usedH = std::max(usedH, r.y + r.h);
        }
        // Nothing was placed, so the next turn would start from the same state and the loop would
        // never end.
        if (next.size() == remaining.size())
            throw BakeError("atlas " + name_ + ": packing made no progress");
        // The page shrinks to the used area, rounded up on each axis: 300 x 130 used becomes 512 x
        // 256.
        Image page(nextPow2(usedW), nextPow2(usedH));
        for (const auto& r : rects)
            if (r.was_packed) {
                const auto& item = items[static_cast<std::size_t>(r.id)];
                blitExtruded(page, item.image, item.region.x, item.region.y);
            }
        const std::string file = baseName + "_" + std::to_string(pageIndex) + ".png";
        writePng(outDir / file, page);
        atlas.pages.push_back({file, page.width, page.height});
        // Back to source order, so the next page does not depend on the order in which the packer
        // returned the rectangles.
        std::sort(next.begin(), next.end());
        remaining = std::move(next);
    }

    nlohmann::ordered_json json;
    json["format"] = 1;
    json["scale"] = scale;
    json["pixelsPerUnit"] = PIXELS_PER_UNIT;
    json["pages"] = nlohmann::ordered_json::array();
    for (const auto& p : atlas.pages)
        json["pages"].push_back({{"file", p.file}, {"width", p.width}, {"height", p.height}});
    json["regions"] = nlohmann::ordered_json::object();
    // Sources are ordered by path, folders included; the index is ordered by name. Sorting is
    // possible only now, since the rectangle ids were positions in items.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    for (const auto& item : items) {
        const auto& r = item.region;
        nlohmann::ordered_json entry{{"page", r.page},
                                     {"x", r.x},
                                     {"y", r.y},
                                     {"w", r.w},
                                     {"h", r.h},
                                     {"pivot", {r.pivot[0], r.pivot[1]}},
                                     {"size", {r.size[0], r.size[1]}}};
        // The key is left out for a region without a slice; readAtlas takes its absence to mean
        // the same.
        if (r.slice)
            entry["slice"] = {(*r.slice)[0], (*r.slice)[1], (*r.slice)[2], (*r.slice)[3]};
        json["regions"][item.name] = entry;
        atlas.regions[item.name] = r;
    }
    writeTextFile(outDir / (baseName + ".atlas.json"), dumpJson(json));
    return atlas;
}

Atlas readAtlas(const fs::path& atlasJson) {
    const auto json = readJsonFile(atlasJson);
    const std::string where = atlasJson.string() + ": field '";
    // Returns a copy of the value. path is the parent's prefix with its dot, so a missing x in
    // region logo is reported as field 'regions.logo.x'.
    auto need = [&](const nlohmann::ordered_json& obj, const char* key, const std::string& path) {
        if (!obj.is_object() || !obj.contains(key))
            throw BakeError(where + path + key + "': missing");
        return obj[key];
    };
    // Checked: get<int>() on 2e121 is undefined behaviour, on 0.5 a silent 0.
    auto integer = [&](const nlohmann::ordered_json& obj, const char* key, const std::string& path) {
        try {
            return engine::json::toInteger<int>(need(obj, key, path));
        } catch (const engine::json::NumberError& e) {
            // Puts the file and field in front of the number error, which is thrown on as a
            // BakeError.
            throw BakeError(where + path + key + "': " + e.what());
        }
    };
    auto number = [&](const nlohmann::ordered_json& v, const std::string& field) {
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            throw BakeError(where + field + "': not a finite number");
        return v.get<double>();
    };
    // Returns four slots whatever count is, with the unused ones zero; count must not exceed 4.
    auto numbers = [&](const nlohmann::ordered_json& obj, const char* key, const std::string& path,
                       std::size_t count) {
        const auto v = need(obj, key, path);
        if (!v.is_array() || v.size() != count)
            throw BakeError(where + path + key + "': expected " + std::to_string(count) + " numbers");
        std::array<double, 4> out{};
        for (std::size_t i = 0; i < count; ++i)
            out[i] = number(v[i], path + key);
        return out;
    };
    Atlas atlas;
    // Tested before the other fields, so an index in another format is refused as such and not for
    // some field it lacks.
    if (need(json, "format", "") != 1)
        throw BakeError(where + "format': unsupported atlas format");
    atlas.scale = number(need(json, "scale", ""), "scale");
    atlas.pixelsPerUnit = integer(json, "pixelsPerUnit", "");
    const auto pages = need(json, "pages", "");
    if (!pages.is_array())
        throw BakeError(where + "pages': expected an array");
    // The position goes into the path, so an error in the second page reads pages[1].width.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string path = "pages[" + std::to_string(i) + "].";
        const auto file = need(pages[i], "file", path);
        if (!file.is_string())
            throw BakeError(where + path + "file': expected a text");
        atlas.pages.push_back({file.get<std::string>(), integer(pages[i], "width", path), integer(pages[i], "height", path)});
    }
    const auto regions = need(json, "regions", "");
    if (!regions.is_object())
        throw BakeError(where + "regions': expected an object");
    for (auto it = regions.begin(); it != regions.end(); ++it) {
        const std::string path = "regions." + it.key() + ".";
        const auto& v = it.value();
        AtlasRegion r;
        r.page = integer(v, "page", path);
        r.x = integer(v, "x", path);
        r.y = integer(v, "y", path);
        r.w = integer(v, "w", path);
        r.h = integer(v, "h", path);
        // Only the first two of the four slots are filled here, and likewise for size.
        const auto pivot = numbers(v, "pivot", path, 2);
        r.pivot = {pivot[0], pivot[1]};
        const auto size = numbers(v, "size", path, 2);
        r.size = {size[0], size[1]};
        // Optional, so it is asked for directly. v is known to be an object by now, since need
        // would have thrown on its first field otherwise.
        if (v.contains("slice"))
            r.slice = numbers(v, "slice", path, 4);
        atlas.regions[it.key()] = r;
    }
    return atlas;
}

} // namespace grove::baker
