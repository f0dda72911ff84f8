#include "Gallery.h"

#include "AtlasBaker.h"
#include "BakeError.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fmt/format.h>

namespace grove::baker {

namespace fs = std::filesystem;

namespace {

constexpr int CELL = 260;
constexpr int THUMB = 224;
constexpr int LABEL = 40;
constexpr int COLUMNS = 6;
constexpr int HEADER = 48;

void checker(cairo_t* cr, double x, double y, double w, double h) {
    constexpr double sq = 12;
    for (int j = 0; j * sq < h; ++j)
        for (int i = 0; i * sq < w; ++i) {
            const bool dark = (i + j) % 2 != 0;
            cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.8 : 0.92);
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
    std::sort(tables.begin(), tables.end());
    for (const auto& table : tables) {
        const Atlas atlas = readAtlas(table);
        std::vector<cairo_surface_t*> pages;
        for (const auto& p : atlas.pages) {
            cairo_surface_t* s = cairo_image_surface_create_from_png((table.parent_path() / p.file).c_str());
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                for (auto* page : pages)
                    cairo_surface_destroy(page);
                cairo_surface_destroy(s);
                throw BakeError(table.string() + ": cannot read page " + p.file);
            }
            pages.push_back(s);
        }
        const int count = static_cast<int>(atlas.regions.size());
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
            const double cx = (index % COLUMNS) * CELL, cy = HEADER + (index / COLUMNS) * (CELL + LABEL);
            const double ox = cx + (CELL - THUMB) / 2.0, oy = cy + (CELL - THUMB) / 2.0;
            // Half-size regions are shown at their pixel size, so the sheet shows what that bake really holds.
            const double fit = std::min({1.0, THUMB / static_cast<double>(r.w), THUMB / static_cast<double>(r.h)});
            const double dw = r.w * fit, dh = r.h * fit;
            const double dx = ox + (THUMB - dw) / 2, dy = oy + (THUMB - dh) / 2;
            checker(cr, dx, dy, dw, dh);
            cairo_save(cr);
            cairo_rectangle(cr, dx, dy, dw, dh);
            cairo_clip(cr);
            cairo_translate(cr, dx, dy);
            cairo_scale(cr, fit, fit);
            cairo_set_source_surface(cr, pages[static_cast<std::size_t>(r.page)], -r.x, -r.y);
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
            cairo_show_text(cr, fmt::format("{}x{} px{}", r.size[0], r.size[1], r.slice ? "  9-slice" : "").c_str());
            ++index;
        }
        cairo_destroy(cr);
        const fs::path out = outDir / (table.stem().stem().string() + ".png");
        const auto status = cairo_surface_write_to_png(sheet, out.c_str());
        cairo_surface_destroy(sheet);
        for (auto* page : pages)
            cairo_surface_destroy(page);
        if (status != CAIRO_STATUS_SUCCESS)
            throw BakeError(out.string() + ": cannot write contact sheet");
        written.push_back(out);
    }
    return written;
}

} // namespace grove::baker
