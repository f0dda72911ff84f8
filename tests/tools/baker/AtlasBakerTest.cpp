/*
 * Runs the atlas baker on small generated SVG folders and checks what lands on disk: the atlas
 * tables read back through readAtlas, and the page pictures decoded with stb_image. Good input is
 * checked for repeatable bytes, layout at both scales and pixel values; bad input must end in a
 * BakeError, mostly checked for text that names the culprit. The gallery test then draws sheets
 * from the same baked output. Tests work in their own temporary folders, so they share no files.
 */
#include "AtlasBaker.h"
#include "BakeError.h"
#include "Gallery.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

using namespace grove::baker;
using grove::test::TempDir;
using grove::test::writeFile;

namespace {

// The rectangle covers the whole picture in one colour, so a pixel anywhere in the baked region
// has the same value; the extrusion test relies on this.
std::string rectSvg(int w, int h, const std::string& fill, double opacity = 1.0) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"" + fill + "\" fill-opacity=\"" + std::to_string(opacity) + "\"/></svg>";
}

// A small art folder: odd sizes (so the half bake rounds up), one translucent, one with a pivot override.
void writeFixture(const std::filesystem::path& src, int pageSize) {
    const auto dir = src / "art" / "test";
    // The overrides use bare names: \"b\" applies to the picture in sub/b.svg, so the folder is
    // not part of a region's name.
    writeFile(dir / "atlas.json", "{\"pageSize\": " + std::to_string(pageSize) +
                                      ", \"regions\": {\"b\": {\"pivot\": [0.25, 0.0]}, "
                                      "\"panel\": {\"slice\": [10, 10, 10, 10]}}}");
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff", "#ff00ff"};
    // Sizes run from 37x91 (i = 0) to 180x36 (i = 11), and the six colours are used twice.
    for (int i = 0; i < 12; ++i)
        writeFile(dir / ("r" + std::to_string(i) + ".svg"), rectSvg(37 + 13 * i, 91 - 5 * i, colours[i % 6]));
    writeFile(dir / "sub" / "b.svg", rectSvg(64, 32, "#ff0000", 0.5));
    writeFile(dir / "panel.svg", rectSvg(60, 60, "#804020"));
}

struct Page {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Rows are stored top to bottom with four bytes a pixel. There is no range check, so x and y
    // must lie inside the page.
    const unsigned char* at(int x, int y) const { return px.data() + (static_cast<std::size_t>(y) * w + x) * 4; }
};

// Asks stb_image for four channels, so px holds RGBA whatever the file stores. A picture that
// cannot be decoded fails the test but still returns, with px empty, so at() must not be read
// through then.
Page loadPage(const std::filesystem::path& png) {
    Page p;
    int n = 0;
    unsigned char* data = stbi_load(png.c_str(), &p.w, &p.h, &n, 4);
    EXPECT_NE(data, nullptr) << png;
    if (data) {
        p.px.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 4);
        stbi_image_free(data);
    }
    return p;
}

} // namespace

TEST(AtlasBaker, BakingTwiceGivesTheSameBytes) {
    TempDir src, outA, outB;
    writeFixture(src.path(), 256);
    AtlasBaker(src.path(), "test").bake(outA.path());
    AtlasBaker(src.path(), "test").bake(outB.path());
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(outA.path() / "atlases")) {
        ++files;
        EXPECT_EQ(grove::test::readFile(e.path()), grove::test::readFile(outB.path() / "atlases" / e.path().filename()))
            << e.path().filename();
    }
    // Two scales with at least a table and one page each make four files. Without this check, an
    // empty folder would pass the loop above.
    EXPECT_GE(files, 4);
}

TEST(AtlasBaker, EveryRegionIsPresentAtBothScalesWithoutOverlap) {
    TempDir src, out;
    writeFixture(src.path(), 256); // small pages force a second page
    AtlasBaker(src.path(), "test").bake(out.path());
    const Atlas full = readAtlas(out.path() / "atlases" / atlasFileName("test", false));
    const Atlas half = readAtlas(out.path() / "atlases" / atlasFileName("test", true));
    // Twelve numbered pictures plus \"b\" and \"panel\".
    ASSERT_EQ(full.regions.size(), 14u);
    EXPECT_GT(full.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(half.scale, 0.5);
    for (const Atlas* atlas : {&full, &half}) {
        // Copied from the map into a vector so that the inner loop can start at i + 1 and compare
        // each pair once.
        std::vector<std::pair<std::string, AtlasRegion>> regions(atlas->regions.begin(), atlas->regions.end());
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const auto& [name, r] = regions[i];
            const auto& page = atlas->pages.at(static_cast<std::size_t>(r.page));
            // The region's rectangle leaves out its padding, so there must be room for the padding
            // on all four sides within the page.
            EXPECT_GE(r.x, ATLAS_PADDING) << name;
            EXPECT_GE(r.y, ATLAS_PADDING) << name;
            EXPECT_LE(r.x + r.w + ATLAS_PADDING, page.width) << name;
            EXPECT_LE(r.y + r.h + ATLAS_PADDING, page.height) << name;
            // size stays in full-scale pixels while w and h are in page pixels: the 37 wide
            // picture takes ceil(37 * 0.5) = 19 in the half atlas.
            EXPECT_EQ(r.w, static_cast<int>(std::ceil(r.size[0] * atlas->scale))) << name;
            EXPECT_EQ(r.h, static_cast<int>(std::ceil(r.size[1] * atlas->scale))) << name;
            for (std::size_t j = i + 1; j < regions.size(); ++j) {
                const auto& o = regions[j].second;
                if (o.page != r.page)
                    continue;
                // Padded rectangles must not touch either, or extrusion would bleed into a neighbour.
                const bool apart = r.x + r.w + ATLAS_PADDING <= o.x - ATLAS_PADDING ||
                                   o.x + o.w + ATLAS_PADDING <= r.x - ATLAS_PADDING ||
                                   r.y + r.h + ATLAS_PADDING <= o.y - ATLAS_PADDING ||
                                   o.y + o.h + ATLAS_PADDING <= r.y - ATLAS_PADDING;
                EXPECT_TRUE(apart) << name << " overlaps " << regions[j].first;
            }
        }
        ASSERT_TRUE(atlas->regions.count("b"));
        EXPECT_DOUBLE_EQ(atlas->regions.at("b").pivot[0], 0.25);
        // Holds for the half atlas too, where the region itself is only 32 pixels wide.
        EXPECT_DOUBLE_EQ(atlas->regions.at("b").size[0], 64);
        ASSERT_TRUE(atlas->regions.at("panel").slice.has_value());
        for (const auto& [name, r] : full.regions)
            EXPECT_TRUE(half.regions.count(name)) << name;
    }
}

TEST(AtlasBaker, PagesHoldStraightAlphaWithExtrudedEdges) {
    TempDir src, out;
    writeFixture(src.path(), 256);
    AtlasBaker(src.path(), "test").bake(out.path());
    const Atlas full = readAtlas(out.path() / "atlases" / atlasFileName("test", false));
    const AtlasRegion& b = full.regions.at("b");
    const Page page = loadPage(out.path() / "atlases" / full.pages.at(static_cast<std::size_t>(b.page)).file);
    // Half-transparent red stays full red with half alpha (not the premultiplied 128,0,0).
    const unsigned char* centre = page.at(b.x + b.w / 2, b.y + b.h / 2);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    // Half of 255 is 127.5, so either way of rounding is accepted.
    EXPECT_NEAR(centre[3], 128, 1);
    // The padding repeats the edge pixel.
    const unsigned char* pad = page.at(b.x - 1, b.y + b.h / 2);
    // Comparing with the centre is enough, because the solid fill makes the edge pixel equal to
    // it.
    EXPECT_EQ(std::vector<unsigned char>(pad, pad + 4), std::vector<unsigned char>(centre, centre + 4));
}

// Each case is a folder with one picture, a.svg, and a manifest. The expected text is a fragment
// of the message, so its wording can change as long as the culprit is still named.
TEST(AtlasBaker, BrokenSourcesAreRejectedWithTheirName) {
    struct Case {
        const char* name;
        std::string manifest;
        std::string svg;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"pivot for a missing picture", "{\"regions\": {\"ghost\": {\"pivot\": [0, 0]}}}", rectSvg(8, 8, "#fff"),
         "regions.ghost"},
        {"bad pivot", "{\"regions\": {\"a\": {\"pivot\": \"middle\"}}}", rectSvg(8, 8, "#fff"), "regions.a.pivot"},
        {"picture larger than a page", "{\"pageSize\": 64}", rectSvg(100, 8, "#fff"), "too large"},
        {"svg without a size", "{}", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "a.svg"},
        {"not an svg", "{}", "hello", "a.svg"},
    };
    for (const auto& c : cases) {
        TempDir src, out;
        writeFile(src.path() / "art" / "bad" / "atlas.json", c.manifest);
        writeFile(src.path() / "art" / "bad" / "a.svg", c.svg);
        try {
            // Constructing and baking share the try block, so a case passes whichever of the two
            // steps throws. An exception of another type is not caught here and fails the test.
            AtlasBaker(src.path(), "bad").bake(out.path());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const BakeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// Baked atlas files are read back by grovectl and the gallery: a number that does not fit is an error naming the
// field, never undefined behaviour (get<int>() on 2e121) or a silent truncation (0.5).
TEST(AtlasBaker, BadNumbersInAnAtlasFileAreNamedErrors) {
    // Builds a table that is complete but for the page's width and height and the region's h,
    // which the caller supplies. Everything else is valid, so the error can only come from the
    // supplied part.
    const auto atlasWith = [](const std::string& page, const std::string& region) {
        return "{\"format\": 1, \"scale\": 1, \"pixelsPerUnit\": 100, \"pages\": [{\"file\": \"p.png\", " + page +
               "}], \"regions\": {\"a\": {\"page\": 0, \"x\": 0, \"y\": 0, \"w\": 4, " + region +
               ", \"pivot\": [0.5, 0.5], \"size\": [1, 1]}}}";
    };
    const std::string goodPage = "\"width\": 64, \"height\": 64";
    struct Case {
        std::string text;
        const char* expected;
    };
    // The closing quote in the expected texts pins the end of the field name. 4294967296 is 2 to
    // the power 32, which would become 0 if cut to 32 bits.
    const std::vector<Case> cases = {
        {atlasWith(goodPage, "\"h\": 2e121"), "regions.a.h': out of range"},
        {atlasWith(goodPage, "\"h\": 0.5"), "regions.a.h': not a whole number"},
        {atlasWith(goodPage, "\"h\": \"4\""), "regions.a.h': not a number"},
        {atlasWith("\"width\": 4294967296, \"height\": 64", "\"h\": 4"), "pages[0].width': out of range"},
        {atlasWith(goodPage, "\"h\": 4, \"slice\": [1, 2]"), "regions.a.slice': expected 4 numbers"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir.path() / "a.atlas.json", c.text);
        try {
            readAtlas(dir.path() / "a.atlas.json");
            ADD_FAILURE() << c.expected << ": no error";
        } catch (const BakeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // The page size is checked as early as the constructor, with no bake needed. 32 is a proper
    // whole number and is refused too, while the fixture's 256 is accepted, so there is a lower
    // limit.
    for (const char* pageSize : {"2e121", "32", "1e5", "64.5"}) {
        TempDir src, out;
        writeFile(src.path() / "art" / "bad" / "atlas.json", std::string("{\"pageSize\": ") + pageSize + "}");
        writeFile(src.path() / "art" / "bad" / "a.svg", rectSvg(8, 8, "#fff"));
        EXPECT_THROW(AtlasBaker(src.path(), "bad"), BakeError) << pageSize;
    }
}

TEST(Gallery, DrawsASheetPerAtlasTableAtBothScales) {
    TempDir src, out, sheets;
    writeFixture(src.path(), 256);
    AtlasBaker(src.path(), "test").bake(out.path());
    const auto written = grove::baker::Gallery::render(out.path(), sheets.path());
    // One sheet per table, not per page: the full atlas has several pages here, yet there are two
    // sheets, full scale first. ASSERT stops the test before the indexing below could run past the
    // end.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].filename(), "test.png");
    EXPECT_EQ(written[1].filename(), "test_half.png");
    for (const auto& sheet : written) {
        const Page p = loadPage(sheet);
        EXPECT_GT(p.w, 0);
        EXPECT_GT(p.h, 3 * 260); // 14 regions need three rows of cells
    }
    EXPECT_TRUE(grove::baker::Gallery::renderScenes(out.path(), sheets.path()).empty()); // no characters here
}
