// Pose sheets of the baked skeletons: the runtime poses each animation and the sheet draws its quads.
#include "AtlasBaker.h"
#include "BakeError.h"
#include "Gallery.h"
#include "SkeletonBaker.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>

namespace grove::baker {

namespace fs = std::filesystem;
namespace sk = engine::skeleton;

namespace {

constexpr double CELL_W = 420;
constexpr double CELL_H = 460;
// Samples beyond this many wrap onto a further row of cells within the same animation's block.
constexpr std::size_t COLUMNS = 5;
constexpr double ROW_LABEL = 150;
constexpr double TIME_BAR = 34;
constexpr double TOP = 44;
constexpr double MARGIN = 14;

// Starts inverted, with the minimum above the maximum, so the first point added sets all four
// limits.
struct Bounds {
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -std::numeric_limits<double>::max(), maxY = maxX;
    void add(double x, double y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    bool empty() const { return minX > maxX; }
};

struct Sample {
    float time = 0;
    std::string event; // empty for an evenly spaced pose
};

// Owns one cairo surface per atlas page, in the table's order, so a region's page number indexes
// pages_ directly. Page files are looked up beside the table.
class Pages {
public:
    explicit Pages(const fs::path& table) : atlas_(readAtlas(table)) {
        for (const auto& p : atlas_.pages) {
            cairo_surface_t* s = cairo_image_surface_create_from_png((table.parent_path() / p.file).c_str());
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                throw BakeError(table.string() + ": cannot read page " + p.file);
            }
            pages_.push_back(s);
        }
    }
    ~Pages() {
        for (auto* p : pages_)
            cairo_surface_destroy(p);
    }
    // The destructor releases the surfaces, so a copy would release them twice.
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;
    const Atlas& atlas() const { return atlas_; }
    cairo_surface_t* page(int i) const { return pages_.at(static_cast<std::size_t>(i)); }

private:
    Atlas atlas_;
    std::vector<cairo_surface_t*> pages_;
};

// The order matters: the reset keeps values from the previous time or animation out of this pose,
// the animation then changes the local pose, and the world transforms must be updated before the
// quads are drawn from them.
void pose(sk::Skeleton& skeleton, const sk::Animation& anim, float t, sk::SkeletonDrawList& out) {
    skeleton.setToSetupPose();
    anim.apply(skeleton.data(), skeleton.pose(), t);
    skeleton.updateWorldTransform();
    skeleton.draw(out);
}

// Draws one quad: the region's pixel rectangle mapped onto the quad's corners (sheet y runs down).
void drawQuad(cairo_t* cr, const Pages& pages, const sk::AttachmentQuad& q, double ox, double oy, double s) {
    // A quad whose region is not in the atlas is skipped without an error.
    const auto it = pages.atlas().regions.find(std::string(q.region));
    if (it == pages.atlas().regions.end())
        return;
    const AtlasRegion& r = it->second;
    const auto& bl = q.vertices[0];
    const auto& br = q.vertices[1];
    const auto& tl = q.vertices[3];
    // (ex, ey) is the step along the bottom edge for one region pixel to the right, and (fx, fy)
    // the step from top-left towards bottom-left for one pixel down. Three corners fix the
    // mapping, so the quad is treated as a parallelogram.
    const double ex = (br.x - bl.x) / r.w, ey = (br.y - bl.y) / r.w;
    const double fx = (bl.x - tl.x) / r.h, fy = (bl.y - tl.y) / r.h;
    cairo_matrix_t m;
    // Region pixel (0, 0) lands on the top-left corner, and y is negated because skeleton y runs
    // up. For a 100 x 50 region with bl (-50, 0), br (50, 0), tl (-50, 50) and s = 0.5, pixel
    // (100, 50) lands at (ox + 25, oy), which is where br belongs.
    cairo_matrix_init(&m, s * ex, -s * ey, s * fx, -s * fy, ox + s * tl.x, oy - s * tl.y);
    // A matrix without an inverse would put the cairo context into an error state, and everything
    // drawn afterwards would be lost.
    if (std::abs(m.xx * m.yy - m.xy * m.yx) < 1e-9)
        return; // scaled to nothing
    cairo_save(cr);
    cairo_transform(cr, &m);
    // The whole page is painted below, so the clip keeps the neighbouring regions out.
    cairo_rectangle(cr, 0, 0, r.w, r.h);
    cairo_clip(cr);
    const bool tinted = q.color.r < 1 || q.color.g < 1 || q.color.b < 1;
    // The group isolates the picture, so the tint multiplies only its own pixels and not the sheet
    // beneath, and the slot's alpha is applied once to the finished result.
    cairo_push_group(cr);
    // Shifts the page so that the region's corner falls on (0, 0): for a region at (64, 128), page
    // pixel (64, 128) becomes the origin.
    cairo_set_source_surface(cr, pages.page(r.page), -r.x, -r.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    if (tinted) {
        // Multiply by the slot colour where the picture covers, leaving its transparent parts alone.
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(cr, q.color.r, q.color.g, q.color.b);
        cairo_mask_surface(cr, pages.page(r.page), -r.x, -r.y);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, q.color.a);
    cairo_restore(cr);
}

void text(cairo_t* cr, double x, double y, double size, const std::string& s) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

// Merges evenly spaced times, both ends included, with the event times. A count of 6 over 1.5 s
// gives 0, 0.3, 0.6, 0.9, 1.2 and 1.5; a count of 1 gives just time 0, which also avoids dividing
// by zero.
std::vector<Sample> samplesOf(const sk::Animation& anim, int count) {
    std::vector<Sample> out;
    for (int i = 0; i < count; ++i)
        out.push_back({count > 1 ? anim.duration * static_cast<float>(i) / static_cast<float>(count - 1) : 0, {}});
    for (const auto& e : anim.events)
        out.push_back({e.time, e.name});
    // Stable, so at equal times the evenly spaced pose stays ahead of the event, and simultaneous
    // events keep their order in the animation.
    std::stable_sort(out.begin(), out.end(), [](const Sample& a, const Sample& b) { return a.time < b.time; });
    return out;
}

// Each declared event keeps one colour on the whole sheet, so its frames and marks read at a glance.
void eventColour(cairo_t* cr, const sk::SkeletonData& data, const std::string& name) {
    static constexpr double palette[][3] = {{1, 0.85, 0.2}, {1, 0.35, 0.3}, {0.4, 0.6, 1}, {0.4, 1, 0.5}, {1, 0.5, 1}};
    std::size_t i = 0;
    while (i < data.events.size() && data.events[i].name != name)
        ++i;
    // The colour follows the event's place in the skeleton's declarations and repeats after five.
    // A name that is not declared takes the index just past the last one.
    const auto& c = palette[i % std::size(palette)];
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
}

// Pages can be neither copied nor moved, so it is held by pointer to let this struct be returned
// and moved.
struct Loaded {
    std::unique_ptr<Pages> pages;
    std::shared_ptr<const sk::SkeletonData> data;
    std::string atlas;
};

Loaded loadSkeleton(const fs::path& contentDir, const std::string& rel) {
    std::ifstream in(contentDir / rel, std::ios::binary);
    // Exceptions are turned off here, so bad syntax gives a discarded value. A file that cannot be
    // opened reads as empty and ends in the same error.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded())
        throw BakeError(rel + ": not valid JSON");
    Loaded out;
    out.atlas = skeletonAtlas(doc);
    out.pages = std::make_unique<Pages>(contentDir / "atlases" / atlasFileName(out.atlas, false));
    std::unordered_set<std::string> names;
    for (const auto& [name, r] : out.pages->atlas().regions)
        names.insert(name);
    sk::SkeletonLoadOptions options;
    options.name = fs::path(rel).stem().string();
    // The options hold only a pointer, so names has to outlive the load call below.
    options.regions = &names;
    try {
        out.data = sk::SkeletonLoader::load(doc, options);
    } catch (const sk::SkeletonFormatError& e) {
        throw BakeError(rel + ": " + e.what());
    }
    return out;
}

// Works in three passes: pose every animation to measure its extent, lay out one block per
// animation, then pose again and draw. Both drawing and layout take their cells from samplesOf
// with the same count, so they agree on the number of rows.
fs::path renderOne(const fs::path& contentDir, const std::string& rel, const fs::path& outDir, int count) {
    const Loaded loaded = loadSkeleton(contentDir, rel);
    const Pages& pages = *loaded.pages;
    const auto& data = loaded.data;
    const std::string& atlasName = loaded.atlas;
    sk::Skeleton skeleton(data);
    sk::SkeletonDrawList list;

    // One scale for the whole sheet, so poses compare at a glance.
    Bounds bounds;
    // Including the origin keeps the cross inside the cell even when the art lies far from it.
    bounds.add(0, 0);
    std::size_t columns = 1;
    for (const auto& anim : data->animations) {
        const auto samples = samplesOf(anim, count);
        columns = std::max(columns, samples.size());
        // Measures 25 evenly spaced times whatever the count, so the scale also reflects movement
        // between the poses shown.
        for (int i = 0; i <= 24; ++i) {
            pose(skeleton, anim, anim.duration * static_cast<float>(i) / 24.0f, list);
            for (const auto& q : list.quads)
                for (const auto& v : q.vertices)
                    bounds.add(v.x, v.y);
        }
    }
    // The floor of 1 avoids dividing by zero when no quads are drawn or the art has no extent.
    const double bw = std::max(1.0, bounds.maxX - bounds.minX), bh = std::max(1.0, bounds.maxY - bounds.minY);
    // The art may fill 392 x 412 pixels of a cell; the extra 20 is the strip for the time and
    // event labels. Bounds of 784 x 412 give min(0.5, 1) = 0.5.
    const double s = std::min((CELL_W - 2 * MARGIN) / bw, (CELL_H - 2 * MARGIN - 20) / bh);
    columns = std::min(columns, COLUMNS);
    std::vector<double> blockTop;
    double y = TOP;
    for (const auto& anim : data->animations) {
        blockTop.push_back(y);
        const std::size_t n = samplesOf(anim, count).size();
        // Rounds up to whole rows: 8 samples need (8 + 4) / 5 = 2 rows, so the block takes 2 * 460
        // + 34 = 954 pixels.
        y += static_cast<double>((n + COLUMNS - 1) / COLUMNS) * CELL_H + TIME_BAR;
    }
    const int width = static_cast<int>(ROW_LABEL + columns * CELL_W);
    // Leaves room for one cell even when the skeleton has no animations.
    const int height = static_cast<int>(std::max(y, TOP + CELL_H));

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.13, 0.12);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(cr, 1, 0.9, 0.7);
    text(cr, 12, 30, 22,
         fmt::format("{}  (atlas {}, {} bones, {} slots; cross = origin)", rel, atlasName, data->bones.size(),
                     data->slots.size()));
    int row = 0;
    for (const auto& anim : data->animations) {
        const double top = blockTop[static_cast<std::size_t>(row)];
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, 10, top + 30, 18, anim.name);
        cairo_set_source_rgb(cr, 0.75, 0.7, 0.65);
        text(cr, 10, top + 52, 13, fmt::format("{:.3f} s", anim.duration));
        const auto samples = samplesOf(anim, count);
        for (std::size_t c = 0; c < samples.size(); ++c) {
            // Cells fill from left to right and then down: sample 7 goes to column 2 of row 1,
            // counting from zero.
            const double x0 = ROW_LABEL + static_cast<double>(c % COLUMNS) * CELL_W;
            const double y0 = top + static_cast<double>(c / COLUMNS) * CELL_H;
            cairo_set_source_rgb(cr, 0.24, 0.21, 0.2);
            cairo_rectangle(cr, x0 + 3, y0 + 3, CELL_W - 6, CELL_H - 6);
            cairo_fill(cr);
            // Centres the shared bounds, not the single pose, so the origin keeps its place in
            // each cell. With minX = -100, bw = 200 and s = 1 the spare margin is 96, and ox = x0
            // + 14 + 96 + 100 = x0 + 210, the cell's middle.
            const double ox = x0 + MARGIN + (CELL_W - 2 * MARGIN - bw * s) / 2 - bounds.minX * s;
            // Puts the highest measured point just below the label strip, at y0 + 34.
            const double oy = y0 + MARGIN + 20 + bounds.maxY * s;
            // The origin's height across the cell: for the chopper, the log path the blade must meet.
            cairo_set_source_rgba(cr, 0.2, 0.9, 1.0, 0.35);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, x0 + 6, oy);
            cairo_line_to(cr, x0 + CELL_W - 6, oy);
            cairo_stroke(cr);
            pose(skeleton, anim, samples[c].time, list);
            for (const auto& q : list.quads)
                drawQuad(cr, pages, q, ox, oy, s);
            // The cross comes after the quads so the art cannot hide it, unlike the faint line
            // drawn before them.
            cairo_set_source_rgb(cr, 0.2, 0.9, 1.0);
            cairo_set_line_width(cr, 1.5);
            cairo_move_to(cr, ox - 10, oy);
            cairo_line_to(cr, ox + 10, oy);
            cairo_move_to(cr, ox, oy - 10);
            cairo_line_to(cr, ox, oy + 10);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0.85, 0.8, 0.75);
            text(cr, x0 + 10, y0 + 22, 14, fmt::format("t = {:.3f}", samples[c].time));
            if (!samples[c].event.empty()) {
                eventColour(cr, *data, samples[c].event);
                cairo_set_line_width(cr, 4);
                cairo_rectangle(cr, x0 + 5, y0 + 5, CELL_W - 10, CELL_H - 10);
                cairo_stroke(cr);
                text(cr, x0 + 130, y0 + 22, 16, samples[c].event);
            }
        }
        // The time bar: the whole animation, a tick per evenly spaced pose, a coloured mark per event.
        const double bx = ROW_LABEL + 10, bwid = static_cast<double>(columns) * CELL_W - 20;
        // Uses the same row count as the layout pass, which places the bar in the TIME_BAR strip
        // under this block's last row.
        const double by = top + static_cast<double>((samples.size() + COLUMNS - 1) / COLUMNS) * CELL_H + 12;
        cairo_set_source_rgb(cr, 0.5, 0.45, 0.4);
        cairo_rectangle(cr, bx, by, bwid, 4);
        cairo_fill(cr);
        // An animation of zero length has its samples at time 0 marked at the left end instead of
        // dividing by zero.
        const double span = anim.duration > 0 ? anim.duration : 1;
        for (const auto& smp : samples) {
            // Position is proportional to time: on a bar 2080 wide, an event at 0.5 s of 2 s sits
            // 520 pixels in.
            const double x = bx + bwid * smp.time / span;
            if (smp.event.empty()) {
                cairo_set_source_rgb(cr, 0.85, 0.8, 0.75);
                cairo_rectangle(cr, x - 1, by - 5, 2, 14);
                cairo_fill(cr);
            } else {
                eventColour(cr, *data, smp.event);
                cairo_rectangle(cr, x - 3, by - 8, 6, 20);
                cairo_fill(cr);
                text(cr, x + 5, by + 20, 12, fmt::format("{} {:.3f}", smp.event, smp.time));
            }
        }
        ++row;
    }
    cairo_destroy(cr);
    std::string stem = fs::path(rel).replace_extension().generic_string();
    if (stem.rfind("skeletons/", 0) == 0)
        stem = stem.substr(10);
    std::replace(stem.begin(), stem.end(), '/', '_');
    const fs::path out = outDir / ("poses_" + stem + ".png");
    const auto status = cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    // Checked only after the surface is released, so the throw does not leak it.
    if (status != CAIRO_STATUS_SUCCESS)
        throw BakeError(out.string() + ": cannot write pose sheet");
    return out;
}

} // namespace

// Loads the skeleton and its atlas pages from disk on each call and frees them on return, so
// repeated calls repeat that work.
void paintSkeleton(cairo_t* cr, const fs::path& contentDir, const std::string& rel, const std::string& animation,
                   float time, double ox, double oy, double scale) {
    const Loaded loaded = loadSkeleton(contentDir, rel);
    const sk::Animation* anim = loaded.data->findAnimation(animation);
    if (!anim)
        throw BakeError(rel + ": no animation '" + animation + "'");
    sk::Skeleton skeleton(loaded.data);
    sk::SkeletonDrawList list;
    pose(skeleton, *anim, time, list);
    for (const auto& q : list.quads)
        drawQuad(cr, *loaded.pages, q, ox, oy, scale);
}

std::vector<fs::path> Gallery::renderPoses(const fs::path& contentDir, const fs::path& outDir, int posesPerAnimation) {
    std::vector<fs::path> written;
    const fs::path root = contentDir / "skeletons";
    if (!fs::is_directory(root))
        return written;
    std::vector<std::string> files;
    // Paths are kept relative to contentDir, so each begins with skeletons/, the prefix that
    // renderOne strips from the output name.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(fs::relative(e.path(), contentDir).generic_string());
    // Directory iteration has no guaranteed order; sorting makes the order of work and of the
    // returned paths repeatable.
    std::sort(files.begin(), files.end());
    fs::create_directories(outDir);
    // At least two poses are asked for, so the start and end of each animation are both shown. The
    // first failure throws and leaves the sheets already written in place.
    for (const auto& rel : files)
        written.push_back(renderOne(contentDir, rel, outDir, std::max(2, posesPerAnimation)));
    return written;
}

} // namespace grove::baker
