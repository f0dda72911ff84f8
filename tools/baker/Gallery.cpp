/*
 * Draws PNG previews of baked content with cairo, for checking by eye. render() makes one contact
 * sheet per atlas table, with the regions in a grid, their pivots marked and their sizes printed.
 * renderScenes() composes a game screen per character configuration, and a second one in god mode
 * where the effects for it exist, painting from back to front through SpriteDrawer and
 * paintSkeleton. Both return the paths written, and both throw BakeError at the first thing they
 * cannot read or write, leaving earlier images on disk.
 */
#include "Gallery.h"

#include "AtlasBaker.h"
#include "BakeError.h"
#include "JsonFile.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fmt/format.h>
#include <map>

namespace grove::baker {

namespace fs = std::filesystem;

namespace {

// Sheet layout in pixels. A 224 thumbnail centred in a 260 cell leaves a margin of 18, and with
// the 40 for its label a row is 300 high.
constexpr int CELL = 260;
constexpr int THUMB = 224;
constexpr int LABEL = 40;
constexpr int COLUMNS = 6;
constexpr int HEADER = 48;

// Paints a grey checkerboard behind a region so that its transparent parts can be told from light
// or dark pixels.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    constexpr double sq = 12;
    for (int j = 0; j * sq < h; ++j)
        for (int i = 0; i * sq < w; ++i) {
            const bool dark = (i + j) % 2 != 0;
            cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.8 : 0.92);
            // Squares at the right and bottom edges are cut to fit: a width of 30 gives columns of
            // 12, 12 and 6, so the board ends exactly where the region does.
            cairo_rectangle(cr, x + i * sq, y + j * sq, std::min(sq, w - i * sq), std::min(sq, h - j * sq));
            cairo_fill(cr);
        }
}

} // namespace

std::vector<fs::path> Gallery::render(const fs::path& contentDir, const fs::path& outDir) {
    std::vector<fs::path> written;
    fs::create_directories(outDir);
    std::vector<fs::path> tables;
    for (const auto& e : fs::directory_iterator(contentDir / "atlases")) {
        const std::string name = e.path().filename().string();
        if (name.size() > 11 && name.compare(name.size() - 11, 11, ".atlas.json") == 0)
            tables.push_back(e.path());
    }
    // Sorted so that the sheets are made, and returned, in a stable order.
    std::sort(tables.begin(), tables.end());
    for (const auto& table : tables) {
        const Atlas atlas = readAtlas(table);
        std::vector<cairo_surface_t*> pages;
        for (const auto& p : atlas.pages) {
            cairo_surface_t* s = cairo_image_surface_create_from_png((table.parent_path() / p.file).c_str());
            // Cairo reports a failed load through the status of a surface that still has to be
            // destroyed. It is not in pages yet, so it is released separately from the ones loaded
            // before it.
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                for (auto* page : pages)
                    cairo_surface_destroy(page);
                cairo_surface_destroy(s);
                throw BakeError(table.string() + ": cannot read page " + p.file);
            }
            pages.push_back(s);
        }
        const int count = static_cast<int>(atlas.regions.size());
        // Rounds up: 13 regions need (13 + 5) / 6 = 3 rows, which makes the sheet 48 + 3 * 300 =
        // 948 high. An atlas without regions still gets its header strip.
        const int rows = (count + COLUMNS - 1) / COLUMNS;
        const int width = COLUMNS * CELL, height = HEADER + rows * (CELL + LABEL);
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.16, 0.13, 0.12);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 24);
        cairo_set_source_rgb(cr, 1, 0.9, 0.7);
        cairo_move_to(cr, 12, 32);
        const std::string atlasName = table.filename().string();
        cairo_show_text(cr, fmt::format("{}  ({} regions, {} pages)", atlasName, count, atlas.pages.size()).c_str());
        int index = 0;
        for (const auto& [name, r] : atlas.regions) {
            // Cells fill from left to right, then downwards: index 7 lands in column 1 of row 1,
            // at x 260 and y 348.
            const double cx = (index % COLUMNS) * CELL, cy = HEADER + (index / COLUMNS) * (CELL + LABEL);
            const double ox = cx + (CELL - THUMB) / 2.0, oy = cy + (CELL - THUMB) / 2.0;
            // Half-size regions are shown at their pixel size, so the sheet shows what that bake really holds.
            const double fit = std::min({1.0, THUMB / static_cast<double>(r.w), THUMB / static_cast<double>(r.h)});
            const double dw = r.w * fit, dh = r.h * fit;
            const double dx = ox + (THUMB - dw) / 2, dy = oy + (THUMB - dh) / 2;
            checker(cr, dx, dy, dw, dh);
            cairo_save(cr);
            // The clip is set in sheet coordinates, before the translate and scale. Without it the
            // paint below would spread the whole atlas page over neighbouring cells.
            cairo_rectangle(cr, dx, dy, dw, dh);
            cairo_clip(cr);
            cairo_translate(cr, dx, dy);
            cairo_scale(cr, fit, fit);
            // Shifting the page by the region's negative corner puts that corner at the origin.
            // The scale is already in force, so the offset is in page pixels.
            cairo_set_source_surface(cr, pages[static_cast<std::size_t>(r.page)], -r.x, -r.y);
            // The filter belongs to the source pattern just created, so it has to be set after the
            // source.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            // The pivot, as a skeleton would bind the part (y up).
            const double px = dx + r.pivot[0] * dw, py = dy + (1 - r.pivot[1]) * dh;
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.5);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, px - 7, py);
            cairo_line_to(cr, px + 7, py);
            cairo_move_to(cr, px, py - 7);
            cairo_line_to(cr, px, py + 7);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_font_size(cr, 15);
            cairo_move_to(cr, cx + 8, cy + CELL + 6);
            cairo_show_text(cr, name.c_str());
            cairo_set_source_rgb(cr, 0.75, 0.7, 0.65);
            cairo_set_font_size(cr, 12);
            cairo_move_to(cr, cx + 8, cy + CELL + 24);
            // Prints the region's size field, not the packed w and h that set the size of the
            // thumbnail.
            cairo_show_text(cr, fmt::format("{}x{} px{}", r.size[0], r.size[1], r.slice ? "  9-slice" : "").c_str());
            ++index;
        }
        cairo_destroy(cr);
        // Two stems are taken because the name has two extensions: fx.atlas.json becomes fx.png.
        const fs::path out = outDir / (table.stem().stem().string() + ".png");
        const auto status = cairo_surface_write_to_png(sheet, out.c_str());
        cairo_surface_destroy(sheet);
        // Surfaces are released before the status is tested, so a failed write throws without
        // leaking them.
        for (auto* page : pages)
            cairo_surface_destroy(page);
        if (status != CAIRO_STATUS_SUCCESS)
            throw BakeError(out.string() + ": cannot write contact sheet");
        written.push_back(out);
    }
    return written;
}

namespace {

// The height logs fly at by default, in world units (the log's flight path).
constexpr double LOG_PATH_Y = -6.09;
// Scenes are laid out on a 1080 by 1920 grid with its centre at (540, 960); half of that gives the
// 540 by 960 image.
constexpr double SCENE_SCALE = 0.5;

// Draws atlas regions at world positions and keeps loaded atlases and their page surfaces for its
// lifetime. It owns the surfaces but only borrows the cairo context, which must outlive it.
class SpriteDrawer {
public:
    SpriteDrawer(fs::path atlases, cairo_t* cr) : dir_(std::move(atlases)), cr_(cr) {}
    ~SpriteDrawer() {
        for (auto& [name, pages] : pages_)
            for (auto* p : pages)
                cairo_surface_destroy(p);
    }
    // A copy would hold the same surface pointers and destroy them a second time.
    SpriteDrawer(const SpriteDrawer&) = delete;
    SpriteDrawer& operator=(const SpriteDrawer&) = delete;

    // Draws a region with its pivot at a world position (origin at the screen centre, y up).
    void draw(const std::string& atlasName, const std::string& region, double wx, double wy) {
        // Must come before pages_ is used below, since this call is what fills it.
        const Atlas& atlas = load(atlasName);
        const auto it = atlas.regions.find(region);
        if (it == atlas.regions.end())
            throw BakeError("atlas " + atlasName + " has no region " + region);
        const AtlasRegion& r = it->second;
        // Finds the region's top-left corner on the unscaled grid. A region of size 100 by 200
        // with pivot (0.5, 0) at world (0, 0) gets sx 490 and sy 760, so its bottom centre lies at
        // (540, 960).
        const double sx = 540 + wx * PIXELS_PER_UNIT - r.pivot[0] * r.size[0];
        const double sy = 960 - wy * PIXELS_PER_UNIT - (1 - r.pivot[1]) * r.size[1];
        cairo_save(cr_);
        cairo_scale(cr_, SCENE_SCALE, SCENE_SCALE);
        cairo_translate(cr_, sx, sy);
        // Stretches packed pixels to the design size: a region stored 50 wide with a size of 100
        // is doubled. After this call the units are page pixels, which is what the clip and the
        // source offset use.
        cairo_scale(cr_, r.size[0] / r.w, r.size[1] / r.h);
        cairo_rectangle(cr_, 0, 0, r.w, r.h);
        cairo_clip(cr_);
        cairo_set_source_surface(cr_, pages_[atlasName][static_cast<std::size_t>(r.page)], -r.x, -r.y);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }
    // Takes the sprite and position as they stand in a configuration. A missing member makes at()
    // throw, which renderScenes turns into an error naming the file.
    void draw(const nlohmann::ordered_json& sprite, const nlohmann::ordered_json& pos) {
        draw(sprite.at("atlas").get<std::string>(), sprite.at("region").get<std::string>(), pos.at(0).get<double>(),
             pos.at(1).get<double>());
    }

private:
    // The returned reference stays valid while other atlases load, because map nodes do not move.
    const Atlas& load(const std::string& name) {
        auto it = atlases_.find(name);
        if (it != atlases_.end())
            return it->second;
        Atlas atlas = readAtlas(dir_ / atlasFileName(name, false));
        auto& pages = pages_[name];
        for (const auto& p : atlas.pages) {
            cairo_surface_t* s = cairo_image_surface_create_from_png((dir_ / p.file).c_str());
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                // This surface is not in pages_ yet, so it is freed here; those already stored are
                // left to the destructor.
                cairo_surface_destroy(s);
                throw BakeError("cannot read page " + p.file);
            }
            pages.push_back(s);
        }
        return atlases_.emplace(name, std::move(atlas)).first->second;
    }

    fs::path dir_;
    cairo_t* cr_;
    std::map<std::string, Atlas> atlases_;
    std::map<std::string, std::vector<cairo_surface_t*>> pages_;
};

// A log is four segments one unit apart, placed evenly about centreX: for -3.4 they sit at -4.9,
// -3.9, -2.9 and -1.9.
void drawLog(SpriteDrawer& d, const std::string& atlas, int kind, double centreX) {
    for (int s = 0; s < 4; ++s)
        d.draw(atlas, "log" + std::to_string(kind) + "_seg" + std::to_string(s), centreX - 1.5 + s, LOG_PATH_Y);
}

} // namespace

std::vector<fs::path> Gallery::renderScenes(const fs::path& contentDir, const fs::path& outDir) {
    std::vector<fs::path> written;
    const fs::path characters = contentDir / "data" / "characters";
    // Content without characters is no error; it yields no scenes, and the output directory is not
    // created.
    if (!fs::is_directory(characters))
        return written;
    std::vector<fs::path> configs;
    // Only files directly in this directory are taken, and asset_characters is left out.
    for (const auto& e : fs::directory_iterator(characters))
        if (e.path().extension() == ".json" && e.path().stem() != "asset_characters")
            configs.push_back(e.path());
    std::sort(configs.begin(), configs.end());
    fs::create_directories(outDir);
    for (const auto& path : configs) {
        const auto config = readJsonFile(path);
        // God mode: the rising fire behind, the fire strip in front, the foreground slid away.
        for (const bool god : {false, true}) {
            // The god scene is skipped unless both fire effects exist, because they are read below
            // without another test.
            if (god && !(config.contains("effects") && config["effects"].contains("godFireRising") &&
                         config["effects"].contains("fireStrip")))
                continue;
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 540, 960);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
            cairo_paint(cr);
            // Cairo objects have no destructors, so whatever is thrown while drawing is caught to
            // free them and rethrown with the configuration's path in front. The drawer lives
            // inside the try and is therefore gone before its context is destroyed.
            try {
                SpriteDrawer d(contentDir / "atlases", cr);
                const auto& bg = config.at("backgroundTheme");
                // Later draws cover earlier ones, so the order of the calls from here on is the
                // depth order of the scene.
                for (const auto& layer : bg.at("layers"))
                    d.draw(layer.at("sprite"), layer.at("position"));
                if (bg.contains("animations"))
                    for (const auto& a : bg["animations"])
                        d.draw(a.at("sprite"), a.at("position"));
                // The effect is a list of sprites and its first one stands for it. The position is
                // wrapped in a JSON array to suit the overload that takes configuration values.
                if (god)
                    d.draw(config["effects"]["godFireRising"].at(0), nlohmann::ordered_json::array({0.0, -7.0}));
                const auto& fg = config.at("foregroundTheme");
                if (fg.contains("groundDecoration"))
                    d.draw(fg["groundDecoration"].at("sprite"), fg["groundDecoration"].at("position"));
                // The atlas is taken from the first log texture only, and all logs in the scene
                // are drawn from it.
                const std::string logAtlas =
                    config.at("logStats").at("textures").at(0).at("logTexture").at("atlas").get<std::string>();
                const double axeX = config.at("characterAxeOffset").get<double>();
                // In god mode a log lies under the axe, drawn first: the axe comes in front of it at the strike.
                if (god)
                    drawLog(d, logAtlas, 4, axeX);
                // The figure stands with its origin, the strike point, on the log path at the axe's x: idling, or
                // in god mode the rage figure at its strike.
                const auto& figure = config.at(god ? "characterRageSpineObj" : "characterSpineObj");
                // A figure without a hit animation is left out of the picture, and the rest of the
                // scene is still drawn.
                if (figure.contains("hitAnimationKey")) {
                    const std::string rel = figure.at("skeleton").get<std::string>();
                    const std::string anim = figure.at(god ? "hitAnimationKey" : "idleAnimationKey").get<std::string>();
                    // Idling is shown at time 0. In god mode the time comes from the event in the
                    // hit animation that hitStartEvent names; if several match, the last one
                    // counts, and if none does it stays 0.
                    float time = 0;
                    const auto skeleton = readJsonFile(contentDir / rel);
                    if (god)
                        for (const auto& e : skeleton.at("animations").at(anim).at("events"))
                            if (e.at("name") == figure.at("hitStartEvent"))
                                time = e.at("time").get<float>();
                    // SpriteDrawer restores the context after each draw, so no scale is active
                    // here and the position has to be given in final image pixels, already halved.
                    paintSkeleton(cr, contentDir, rel, anim, time, (540 + axeX * PIXELS_PER_UNIT) * SCENE_SCALE,
                                  (960 - LOG_PATH_Y * PIXELS_PER_UNIT) * SCENE_SCALE, SCENE_SCALE);
                }
                drawLog(d, logAtlas, god ? 3 : 1, -3.4);
                if (god && config.contains("effectAnimations") && config["effectAnimations"].contains("explosion")) {
                    // A barrel blowing up on the far side, a fifth of the way into its explosion.
                    const auto& boom = config["effectAnimations"]["explosion"];
                    constexpr double barrelX = 4.2;
                    d.draw("fx", "tnt1", barrelX, LOG_PATH_Y);
                    paintSkeleton(cr, contentDir, boom.at("skeleton").get<std::string>(),
                                  boom.at("boomAnimationKey").get<std::string>(), 0.14f,
                                  (540 + barrelX * PIXELS_PER_UNIT) * SCENE_SCALE,
                                  (960 - LOG_PATH_Y * PIXELS_PER_UNIT) * SCENE_SCALE, SCENE_SCALE);
                } else {
                    // Reached in the normal scene, and also in a god scene whose configuration has
                    // no explosion. The second log mirrors the one at -3.4, with the barrel midway
                    // between them.
                    drawLog(d, logAtlas, 2, 3.4);
                    d.draw("fx", "tnt1", 0.0, LOG_PATH_Y);
                }
                // Drawn last because it lies in front of everything else.
                if (god)
                    d.draw(config["effects"]["fireStrip"].at(0), nlohmann::ordered_json::array({0.0, -9.6}));
                else
                    d.draw(fg.at("sprite"), fg.at("position"));
            } catch (const std::exception& e) {
                cairo_destroy(cr);
                cairo_surface_destroy(surface);
                throw BakeError(path.string() + ": " + e.what());
            }
            cairo_destroy(cr);
            // The suffix keeps the two scenes of one configuration from overwriting each other:
            // scene_name.png and scene_name_god.png.
            const fs::path out = outDir / ("scene_" + path.stem().string() + (god ? "_god" : "") + ".png");
            const auto status = cairo_surface_write_to_png(surface, out.c_str());
            cairo_surface_destroy(surface);
            if (status != CAIRO_STATUS_SUCCESS)
                throw BakeError(out.string() + ": cannot write scene preview");
            written.push_back(out);
        }
    }
    return written;
}

} // namespace grove::baker
