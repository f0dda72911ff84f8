/*
 * Builds an atlas from its JSON description and PNG pages, then hands out named regions as
 * sprites. Both load functions parse the JSON first, then give loadDecoding a way to decode page
 * p. That starts a worker per page and calls parse, whose page callback waits for the matching
 * worker and uploads the result on the calling thread, which therefore needs the current GL
 * context. Opaque flags found by the workers are copied into the finished region map last. The
 * lookups afterwards only read that map and the page list.
 */
#include "engine/gfx/TextureAtlas.h"

#include "engine/gfx/Image.h"

#include <cstdint>
#include <fstream>
#include <future>
#include <stdexcept>
#include <utility>

namespace engine::gfx {
namespace {

// A region outside its page is not opaque here; parse refuses it anyway.
bool wholeOpaque(const Image& page, const AtlasRegion& r) {
    // Workers call this before parse has compared regions with real page sizes, so this test is
    // what keeps the loop below inside the pixel buffer. The sums are widened to 64 bits because x
    // + w could overflow an int.
    if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || std::int64_t(r.x) + r.w > page.width ||
        std::int64_t(r.y) + r.h > page.height)
        return false;
    for (int y = r.y; y < r.y + r.h; ++y) {
        // Four bytes per pixel with no row padding; alpha is the byte at offset 3. The cast comes
        // before the multiplication so that a large page's offset is not computed in int.
        const std::uint8_t* row = page.rgba.data() + (static_cast<std::size_t>(y) * page.width + r.x) * 4;
        for (int x = 0; x < r.w; ++x)
            if (row[x * 4 + 3] != 255)
                return false;
    }
    return true;
}

} // namespace

std::unique_ptr<TextureAtlas> TextureAtlas::load(const std::filesystem::path& jsonPath, TextureFilter filter) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string(ERR_PARSE) + jsonPath.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path folder = jsonPath.parent_path();
    // The JSON is checked first, so a page name that leaves the folder is refused before anything reads it.
    const AtlasFile file = AtlasFile::parse(text, jsonPath.string());
    std::vector<std::filesystem::path> pages;
    for (const AtlasFile::Page& page : file.pages)
        pages.push_back(folder / page.file);
    return loadDecoding(text, jsonPath.string(), [&pages](std::size_t p) { return Image::load(pages[p]); }, filter);
}

std::unique_ptr<TextureAtlas> TextureAtlas::load(std::string_view json, const std::string& name,
                                                 const PageBytes& readPage, TextureFilter filter) {
    const AtlasFile file = AtlasFile::parse(json, name);
    std::vector<std::string> bytes;
    for (const AtlasFile::Page& page : file.pages) {
        // An empty readPage counts as a missing page instead of being called.
        auto read = readPage ? readPage(page.file) : std::nullopt;
        if (!read)
            throw std::runtime_error(std::string(Image::ERR_LOAD) + name + " (page " + page.file + " is missing)");
        bytes.push_back(std::move(*read));
    }
    // Every page has been read by now, so bytes no longer grows and the workers can point into its
    // strings.
    return loadDecoding(json, name, [&bytes, &file](std::size_t p) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes[p].data());
        return Image::decode({data, bytes[p].size()}, file.pages[p].file);
    }, filter);
}

std::unique_ptr<TextureAtlas> TextureAtlas::loadDecoding(std::string_view json, const std::string& name,
                                                         const std::function<Image(std::size_t page)>& decodePage,
                                                         TextureFilter filter) {
    // Decoding (inflate and premultiply) is most of an atlas's load: every page at once, off this thread.
    const AtlasFile file = AtlasFile::parse(json, name);
    // Each worker also finds which of its page's regions are wholly opaque.
    struct Decoded {
        Image image;
        std::vector<std::string> opaqueRegions;
    };
    // Declared after file on purpose: a future from std::async waits for its task when destroyed.
    // If anything below throws, the workers finish before file, decodePage and the callers' page
    // lists they refer to go away.
    std::vector<std::pair<std::string, std::future<Decoded>>> decoding;
    decoding.reserve(file.pages.size());
    for (std::size_t p = 0; p < file.pages.size(); ++p)
        decoding.emplace_back(file.pages[p].file, std::async(std::launch::async, [&file, &decodePage, p] {
                                  Decoded d{decodePage(p), {}};
                                  for (const AtlasRegion& r : file.regions)
                                      if (r.page == static_cast<int>(p) && wholeOpaque(d.image, r))
                                          d.opaqueRegions.push_back(r.name);
                                  d.image.premultiply();
                                  return d;
                              }));
    std::vector<std::string> opaque;
    auto atlas = parse(json, name, [&](const std::string& page) -> std::shared_ptr<Texture> {
        for (auto& [pageFile, pending] : decoding)
            if (pageFile == page && pending.valid()) {
                // get() rethrows whatever the worker threw, so a failed decode leaves through
                // parse to the caller. It also makes the future invalid, which is why valid() is
                // tested above: if two pages name the same file, the second call skips the spent
                // future and takes the next one.
                Decoded d = pending.get();
                opaque.insert(opaque.end(), d.opaqueRegions.begin(), d.opaqueRegions.end());
                return Texture::fromImage(d.image, filter);
            }
        return nullptr;
    });
    for (const std::string& regionName : opaque)
        if (auto it = atlas->regions_.find(regionName); it != atlas->regions_.end())
            it->second.opaque = true;
    return atlas;
}

// With a height of 720, "ui.atlas.json" becomes "ui_half.atlas.json" if that file exists; at 1080
// or more, or at zero or less, the path comes back unchanged. So does a name that lacks the suffix
// or consists of nothing else.
std::filesystem::path TextureAtlas::resolutionFor(const std::filesystem::path& jsonPath, int screenHeight) {
    if (screenHeight <= 0 || screenHeight >= FULL_SIZE_FROM_HEIGHT)
        return jsonPath;
    constexpr std::string_view SUFFIX = ".atlas.json";
    const std::string file = jsonPath.filename().string();
    if (file.size() <= SUFFIX.size() || file.compare(file.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) != 0)
        return jsonPath;
    std::filesystem::path half = jsonPath;
    half.replace_filename(file.substr(0, file.size() - SUFFIX.size()) + "_half" + std::string(SUFFIX));
    // The error_code overload reports a failed lookup as false instead of throwing, so the
    // full-size path is used.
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
        // Page order matters: regions refer to pages by their index in this list.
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
        // Pixel rectangle to texture coordinates, top edge before bottom as Sprite::uv expects. On
        // a page 256 wide, x = 64 and w = 32 give u from 0.25 to 0.375.
        reg.uv = {reg.x / tw, reg.y / th, (reg.x + reg.w) / tw, (reg.y + reg.h) / th};
        // The key is a copy because the region, moved in the same call, keeps its own name. A
        // repeated name replaces the earlier region.
        std::string key = reg.name;
        atlas->regions_.insert_or_assign(std::move(key), std::move(reg));
    }
    return atlas;
}
// The pointer refers into the map and is valid only while the atlas lives; null means no such
// region.
const AtlasRegion* TextureAtlas::find(std::string_view name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : &it->second;
}

std::optional<Sprite> TextureAtlas::sprite(const std::string& name) const {
    const AtlasRegion* r = find(name);
    if (r == nullptr)
        return std::nullopt;
    Sprite s;
    // A borrowed pointer: the sprite does not keep the page alive.
    s.texture = pages_[r->page].get();
    s.uv = r->uv;
    // Pixels to world units: a size of 200 at 100 pixels per unit is 2 units.
    s.size = r->size / pixelsPerUnit_;
    s.pivot = r->pivot;
    s.opaque = r->opaque;
    return s;
}

} // namespace engine::gfx
