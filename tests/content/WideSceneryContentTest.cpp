// The scenery's full-width pictures meet their mirrored copies in a wide window (SceneryWings): an outline drawn
// along a picture's side edge shows there as a dark vertical line through the scenery.
#include "AtlasBaker.h"
#include "support/RunProcess.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace grove::baker;
namespace fs = std::filesystem;

namespace {

// The designed picture's width in design pixels: what the scenery copies beside itself.
constexpr double DESIGN_WIDTH = 1080.0;

struct Page {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, decltype(&stbi_image_free)> px{nullptr, &stbi_image_free};
    const unsigned char* at(int x, int y) const { return px.get() + (static_cast<std::size_t>(y) * w + x) * 4; }
};

// The longest run of rows, in design pixels, where the region's column x is plainly darker than the column a
// few design pixels inside it (both opaque, so straight and premultiplied pages compare alike).
double longestDarkRun(const Page& page, const AtlasRegion& r, double scale, int x, int inner) {
    int best = 0, run = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const unsigned char* e = page.at(r.x + x, y);
        const unsigned char* n = page.at(r.x + inner, y);
        const bool dark = e[3] > 250 && n[3] > 250 && e[0] + e[1] + e[2] + 90 < n[0] + n[1] + n[2];
        run = dark ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best / scale;
}

} // namespace

// Every full-width picture of every character and of the fires, at both art sizes. A tree trunk or a blade of grass
// may stand at an edge for a short way; an outline along the edge runs for hundreds of design pixels.
TEST(WideSceneryContent, NoFullWidthPictureIsOutlinedAlongItsSideEdges) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(grove::test::buildDir() / "content" / "atlases")) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".atlas.json"))
            continue;
        const Atlas atlas = readAtlas(entry.path());
        std::vector<Page> pages(atlas.pages.size());
        for (const auto& [name, r] : atlas.regions) {
            if (r.size[0] < DESIGN_WIDTH)
                continue;
            Page& page = pages.at(std::size_t(r.page));
            if (!page.px) {
                int channels = 0;
                const fs::path png = entry.path().parent_path() / atlas.pages[std::size_t(r.page)].file;
                page.px.reset(stbi_load(png.c_str(), &page.w, &page.h, &channels, 4));
                ASSERT_TRUE(page.px) << png;
            }
            const int inset = std::max(2, int(6 * atlas.scale));
            EXPECT_LT(longestDarkRun(page, r, atlas.scale, 0, inset), 60.0) << file << " " << name << " left";
            EXPECT_LT(longestDarkRun(page, r, atlas.scale, r.w - 1, r.w - 1 - inset), 60.0)
                << file << " " << name << " right";
            ++checked;
        }
    }
    // Six sceneries of background, foreground and ground grass, and six fire strips, each in two sizes.
    EXPECT_GE(checked, 2 * (6 * 3 + 6));
}
