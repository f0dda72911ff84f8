/*
 * Builds the demo's assets in code: pictures are painted pixel by pixel, the atlas and skeleton
 * are JSON strings, the chop sound is synthesised and the meshes are computed. The painters work
 * on straight-alpha RGBA8 images through shape(), which turns a signed distance into coverage, and
 * blend(), which composites the result. DemoAssets::create() runs the painters, premultiplies the
 * images that have transparency, uploads them, then parses the atlas and loads the skeleton
 * against its region names. Noise comes from a coordinate hash and a fixed-seed generator, so
 * repeated calls paint the same picture and produce the same samples.
 */
#include "app/DemoAssets.h"

#include "engine/audio/WavCodec.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace grove {
namespace {

using engine::gfx::Image;
using glm::vec2;
using glm::vec4;

constexpr float PI = 3.14159265f;

vec4 rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Composites c over the stored pixel with straight alpha on both sides. Pixels outside the image
// are dropped, so a shape may hang over the edge of the picture.
void blend(Image& img, int x, int y, vec4 c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || c.a <= 0.0f)
        return;
    // The cast comes before the multiplication so the index is computed in size_t rather than int.
    std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    const vec4 dst(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    const float a = c.a + dst.a * (1.0f - c.a);
    // Dividing by the combined alpha returns the colour to straight form. Half-transparent red
    // over an empty pixel gives a = 0.5 and red = 1 * 0.5 / 0.5 = 1, so the hue stays full and the
    // alpha alone carries the transparency. Premultiplying here as well would darken edges twice,
    // since create() does it later.
    const glm::vec3 col = a > 0.0f ? (glm::vec3(c) * c.a + glm::vec3(dst) * dst.a * (1.0f - c.a)) / a : glm::vec3(0.0f);
    p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(col.r, 0.0f, 1.0f) * 255.0f));
    p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(col.g, 0.0f, 1.0f) * 255.0f));
    p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(col.b, 0.0f, 1.0f) * 255.0f));
    p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
}

// Signed distance to a box centred on the origin; half is the full half extent with the rounding
// included. With half (58, 50) and r 18, the point (58, 0) gives q = (18, -32), so the result is
// 18 + 0 - 18 = 0, exactly on the edge.
float roundedBox(vec2 p, vec2 half, float r) {
    const vec2 q = glm::abs(p) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Projects p onto the segment and clamps to its ends. a and b must differ, because the squared
// length is the divisor.
float segmentDistance(vec2 p, vec2 a, vec2 b) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Signed distance to a closed polygon: the nearest edge gives the size, and an even-odd crossing
// count gives the sign, so the winding of the points does not matter. An empty list skips the loop
// and returns 1e9, far outside.
float polygon(vec2 p, const std::vector<vec2>& v) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, which adds the closing edge.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, segmentDistance(p, v[j], v[i]));
        // The first test passes only when the edge's ends lie on different sides of p.y, so the
        // division after it cannot be by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Paints a shape into a w x h box at (x0, y0): sdf(p) in box pixels (centre origin, y up), negative inside;
// fill(p, depth) the colour at a point depth pixels inside the edge; an outline band of `outline` pixels.
template <class Sdf, class Fill>
void shape(Image& img, int x0, int y0, int w, int h, Sdf sdf, Fill fill, float outline, vec4 outlineColour) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres and flips y, as image rows run downwards. In a 128 x 128
            // box, pixel (0, 0) becomes (-63.5, 63.5).
            const vec2 p(x + 0.5f - w * 0.5f, h * 0.5f - (y + 0.5f));
            const float d = sdf(p);
            // A one-pixel ramp across the edge smooths it: d = -0.5 is fully covered, 0 is half
            // covered, and 0.5 or more is skipped.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                continue;
            // The same ramp, moved inwards by the outline width: with outline 5 the fill is at
            // half strength at d = -5 and complete from -5.5. With outline 0 it equals cover, so
            // outlineColour still mixes into the edge pixels.
            const float inner = std::clamp(0.5f - (d + outline), 0.0f, 1.0f);
            // fill also runs for edge pixels, where depth can be slightly negative (down to -0.5),
            // so fills that use depth clamp it.
            vec4 c = glm::mix(outlineColour, fill(p, -d), inner);
            c.a *= cover;
            blend(img, x0 + x, y0 + y, c);
        }
}

// Maps a lattice point to a repeatable value from 0 to 1 inclusive. The arithmetic is unsigned so
// that overflow wraps, and negative coordinates, which the centred boxes produce, convert in a
// defined way.
float hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

const vec4 INK = rgb(58, 34, 22);

// Paints one half of the log; the flag picks the end that shows the cut. The shape's half extents
// of 58 x 50 inside a 128 x 112 box leave a clear margin of 6 pixels, which separates it from its
// neighbours on the page.
void paintLogHalf(Image& img, int x0, int y0, bool cutOnRight) {
    const int w = 128, h = 112;
    const vec2 half(58, 50);
    auto sdf = [&](vec2 p) { return roundedBox(p, half, 18.0f); };
    auto fill = [&](vec2 p, float) {
        // Positive inside the 26-pixel strip at the cut end: p.x > 32 when the cut is on the
        // right, p.x < -32 when it is on the left.
        const float cutX = cutOnRight ? p.x - (half.x - 26) : -(p.x + (half.x - 26));
        if (cutX > 0.0f) {
            // The fresh cut face: pale wood with rings around the log's axis.
            const float r = std::abs(p.y) / half.y;
            const float ring = 0.5f + 0.5f * std::sin(r * 22.0f);
            return glm::mix(rgb(244, 208, 150), rgb(222, 172, 110), ring * 0.6f);
        }
        // Bark: darker at the top and bottom, with long grooves.
        const float t = std::abs(p.y) / half.y;
        const float groove = 0.5f + 0.5f * std::sin(p.y * 0.55f + std::sin(p.x * 0.08f) * 2.0f);
        vec4 c = glm::mix(rgb(160, 98, 52), rgb(104, 60, 30), t * t);
        return glm::mix(c, rgb(88, 50, 26), groove * 0.35f);
    };
    shape(img, x0, y0, w, h, sdf, fill, 5.0f, INK);
}

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The first is at 90
// degrees, so one tip points straight up.
std::vector<vec2> starPoints(float outer, float inner) {
    std::vector<vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = PI / 2 + i * PI / 5;
        const float r = i % 2 ? inner : outer;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

} // namespace

// Paints the sprites onto one transparent 512 x 512 page. The box given to each shape must match
// the region of the same sprite in demoAtlasJson(); moving or resizing one means changing both.
// The image returned has straight alpha.
Image paintDemoPage() {
    Image img;
    img.width = img.height = 512;
    img.rgba.assign(512 * 512 * 4, 0);
    // sun: a warm disc with a soft glow
    shape(
        img, 0, 0, 128, 128, [](vec2 p) { return glm::length(p) - 60.0f; },
        [](vec2 p, float) {
            // Opacity falls slowly, then quickly near the rim: t = 0.5 keeps about 0.99, while t =
            // 1 leaves 0.4.
            const float t = glm::length(p) / 60.0f;
            vec4 c = glm::mix(rgb(255, 246, 190), rgb(255, 178, 64), t * t);
            c.a = 1.0f - 0.6f * std::pow(t, 6.0f);
            return c;
        },
        0.0f, rgb(0, 0, 0, 0));
    paintLogHalf(img, 128, 0, true);
    paintLogHalf(img, 256, 0, false);
    // body: a plaid shirt
    shape(
        img, 384, 0, 96, 128,
        [](vec2 p) {
            return roundedBox(p, {42, 58}, 20);
        },
        [](vec2 p, float) {
            // a and b mark alternate 14-pixel columns and rows. Neither gives the base red, one
            // alone a darker red and both the darkest, like crossing stripes: at (12, 0), 112 / 14
            // = 8 is even and 100 / 14 floors to 7, so only the column counts.
            const bool a = static_cast<int>(std::floor((p.x + 100) / 14)) % 2 == 0;
            const bool b = static_cast<int>(std::floor((p.y + 100) / 14)) % 2 == 0;
            vec4 c = rgb(196, 44, 40);
            if (a != b)
                c = rgb(150, 28, 30);
            if (a && b)
                c = rgb(120, 22, 26);
            return glm::mix(c, rgb(230, 90, 70), std::clamp(p.y / 120.0f + 0.2f, 0.0f, 0.3f));
        },
        4.0f, INK);
    // head: skin, beard and a knitted cap
    shape(
        img, 0, 128, 96, 96, [](vec2 p) { return glm::length(p) - 44.0f; },
        [](vec2 p, float) {
            // The tests run from the top down: cap, beard, eye, then skin. The eye's circle spans
            // y from -1 to 9, clear of both the cap line at 16 and the beard line at -8.
            if (p.y > 16)
                return glm::mix(rgb(40, 120, 70), rgb(24, 86, 50), std::sin(p.x * 0.5f) * 0.5f + 0.5f);
            if (p.y < -8 && std::abs(p.x) < 38)
                return glm::mix(rgb(150, 80, 40), rgb(110, 56, 28), hash(int(p.x), int(p.y)) * 0.5f);
            if (glm::length(p - vec2(16, 4)) < 5)
                return INK;
            return glm::mix(rgb(255, 214, 170), rgb(240, 180, 140), glm::length(p) / 44.0f);
        },
        4.0f, INK);
    // arm: sleeve with a hand at the end (the end is at the bottom)
    shape(
        img, 96, 128, 40, 110,
        [](vec2 p) {
            return roundedBox(p, {16, 51}, 14);
        },
        [](vec2 p, float) { return p.y < -30 ? rgb(250, 200, 156) : rgb(184, 40, 38); }, 4.0f, INK);
    // axe: a wooden handle with a steel head at the top
    shape(
        img, 136, 128, 64, 140,
        [](vec2 p) {
            // The smallest of the three distances is the union of the parts, so they share one
            // outline with no ink line where they overlap.
            const float handle = roundedBox(p - vec2(0, -8), {6, 60}, 5);
            const float head = polygon(p, {{-4, 40}, {28, 62}, {28, 22}, {-4, 46}});
            const float back = roundedBox(p - vec2(-8, 52), {8, 12}, 3);
            return std::min({handle, head, back});
        },
        [](vec2 p, float depth) {
            // The blade must be tested before the plainer metal below, whose condition also holds
            // for the blade's upper part. The steel is darkest at the edge and reaches its light
            // tone 10 pixels in.
            if (p.y > 26 && p.x > 4)
                return glm::mix(rgb(240, 246, 250), rgb(150, 160, 172), std::clamp(1.0f - depth / 10.0f, 0.0f, 1.0f));
            if (p.y > 38)
                return rgb(120, 130, 140);
            return glm::mix(rgb(196, 140, 80), rgb(150, 96, 50), hash(int(p.x), int(p.y / 3)) * 0.6f);
        },
        3.0f, INK);
    // leg: trousers and a boot at the bottom
    shape(
        img, 200, 128, 40, 90,
        [](vec2 p) {
            return roundedBox(p, {16, 42}, 10);
        },
        [](vec2 p, float) {
            return p.y < -24 ? rgb(70, 44, 30) : glm::mix(rgb(60, 84, 140), rgb(40, 58, 104), p.y / 80 + 0.5f);
        },
        4.0f, INK);
    // chip: a splinter of pale wood
    shape(
        img, 240, 128, 24, 16,
        [](vec2 p) {
            return roundedBox(p, {10, 5}, 4);
        },
        [](vec2, float) { return rgb(236, 196, 130); }, 2.0f, rgb(120, 70, 36));
    // star: the tweened badge
    const auto star = starPoints(44, 20);
    // Subtracting 2 from the distance grows the star by 2 pixels and rounds its tips. They then
    // reach 46 pixels, still within the box's half size of 48.
    shape(
        img, 264, 128, 96, 96, [&](vec2 p) { return polygon(p, star) - 2.0f; },
        [](vec2 p, float depth) {
            // The added highlight can push a channel past 1; blend() clamps it before storing.
            return glm::mix(rgb(255, 226, 90), rgb(255, 160, 40), std::clamp(-p.y / 60.0f + 0.3f, 0.0f, 1.0f)) +
                   vec4(0.12f, 0.12f, 0.1f, 0.0f) * std::clamp(depth / 12.0f, 0.0f, 1.0f);
        },
        4.0f, INK);
    // frame: a dark wooden frame around the video
    shape(
        img, 360, 128, 120, 168,
        [](vec2 p) {
            return roundedBox(p, {56, 80}, 12);
        },
        [](vec2 p, float depth) {
            // Dividing the coordinates before hashing gives blocks about 2 wide and 9 high, which
            // read as upright grain. The frame is filled right across, with no opening in the
            // middle.
            return glm::mix(rgb(120, 74, 40), rgb(86, 50, 26), hash(int(p.x / 2), int(p.y / 9)) * 0.6f) +
                   vec4(0.1f, 0.08f, 0.05f, 0) * std::clamp(1.0f - depth / 6.0f, 0.0f, 1.0f);
        },
        4.0f, INK);
    return img;
}

// Describes the page that paintDemoPage() paints. The rectangles are in pixels from the top left,
// and the names are the ones the skeleton's attachments refer to.
std::string demoAtlasJson() {
    nlohmann::json regions;
    auto add = [&](const char* name, int x, int y, int w, int h) {
        regions[name] = {{"page", 0}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
    };
    add("sun", 0, 0, 128, 128);
    add("log_left", 128, 0, 128, 112);
    add("log_right", 256, 0, 128, 112);
    add("body", 384, 0, 96, 128);
    add("head", 0, 128, 96, 96);
    add("arm", 96, 128, 40, 110);
    add("axe", 136, 128, 64, 140);
    add("leg", 200, 128, 40, 90);
    add("chip", 240, 128, 24, 16);
    add("star", 264, 128, 96, 96);
    add("frame", 360, 128, 120, 168);
    // The extra braces around the page entry make "pages" an array holding one object; with one
    // pair fewer it would become a plain object.
    nlohmann::json doc = {{"format", 1},
                          {"pixelsPerUnit", 100},
                          {"pages", {{{"file", "demo.png"}, {"width", 512}, {"height", 512}}}},
                          {"regions", regions}};
    return doc.dump();
}

// Paints an opaque vertical gradient in two parts, which meet at t = 0.6 in the same colour so no
// seam shows. h must be at least 2, because h - 1 is a divisor.
Image paintSky(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(h - 1); // 0 at the top
        vec4 c = t < 0.6f ? glm::mix(rgb(46, 64, 128), rgb(170, 110, 150), t / 0.6f)
                          : glm::mix(rgb(170, 110, 150), rgb(252, 186, 120), (t - 0.6f) / 0.4f);
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // The noise is at most half an 8-bit step either way. A channel at level 100.3 lands
            // between 99.8 and 100.8, so truncation gives 99 in some pixels and 100 in others, and
            // the band edge dissolves into grain.
            const float n = (hash(x, y) - 0.5f) / 255.0f; // dither against banding
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r + n, 0.0f, 1.0f) * 255.0f);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g + n, 0.0f, 1.0f) * 255.0f);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b + n, 0.0f, 1.0f) * 255.0f);
            p[3] = 255;
        }
    }
    return img;
}

// Paints two ridges over a transparent background, the far one first so that the near one covers
// it. With the ripple included, the far line stays at or above 0.332 of the height and the near
// line at or below 0.35, so the two do not cross.
Image paintHills(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    // Height of a ridge as a fraction of the picture, along x in a 540-wide frame.
    auto ridge = [](float x, float base, float amp, float freq, float phase) {
        return base + amp * std::sin(x * freq + phase) + amp * 0.4f * std::sin(x * freq * 2.7f + phase * 1.3f);
    };
    const float outline = h / 130.0f; // the near ridge's ink line, in texels
    for (int x = 0; x < w; ++x) {
        // Sampling the ridges in a fixed 540-wide frame keeps the same hills at any width: at w =
        // 1080, column 540 reads position 270.
        const float fx = static_cast<float>(x) * 540.0f / static_cast<float>(w); // the shape is made for 540 wide
        const float far = ridge(fx, 0.22f, 0.08f, 0.012f, 1.0f) * h;
        const float near = ridge(fx, 0.42f, 0.05f, 0.02f, 3.0f) * h;
        for (int y = 0; y < h; ++y) {
            const float fy = static_cast<float>(y) + 0.5f;
            // Coverage from the distance to the ridge line keeps the edges smooth at any size.
            vec4 farColour = glm::mix(rgb(84, 120, 96), rgb(60, 96, 80), (fy - far) / h);
            farColour.a = std::clamp(fy - far, 0.0f, 1.0f);
            blend(img, x, y, farColour);
            // Rows count downwards, so this is positive below the ridge line. Above it the colours
            // mixed next are out of range, but their alpha clamps to 0 and blend() returns without
            // writing.
            const float inside = fy - near;
            vec4 nearColour = glm::mix(
                rgb(40, 70, 40), glm::mix(rgb(120, 178, 74), rgb(70, 120, 50), std::min(1.0f, inside / (h * 0.5f))),
                std::clamp(inside - outline, 0.0f, 1.0f));
            nearColour.a = std::clamp(inside, 0.0f, 1.0f);
            blend(img, x, y, nearColour);
        }
    }
    return img;
}

// Paints the end grain: rings up to 0.8 of the radius, an ink line up to 0.86, then bark. Bark
// also fills the corners, where r reaches about 1.4, so the picture is opaque and covers a whole
// cube face.
Image paintWoodEnd(int size) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            vec4 col;
            if (r > 0.86f)
                col = glm::mix(rgb(110, 64, 34), rgb(80, 46, 24), hash(x / 2, y / 2));
            else if (r > 0.8f)
                col = INK;
            else
                col = glm::mix(rgb(240, 204, 146), rgb(206, 150, 92), 0.5f + 0.5f * std::sin(r * 40.0f));
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(col.r * 255);
            p[1] = static_cast<std::uint8_t>(col.g * 255);
            p[2] = static_cast<std::uint8_t>(col.b * 255);
            p[3] = 255;
        }
    return img;
}

// Lengths here are in atlas pixels; create() scales them by 0.01. In "chop" the first and last
// keys of each track are equal, so the clip can repeat without a jump. The "hit" event shares time
// 0.4 with the arm's -140 key, so retiming the swing means moving both.
std::string demoSkeletonJson() {
    return R"({
  "format": 1, "name": "woodcutter",
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 86},
    {"name": "head", "parent": "hip", "y": 150},
    {"name": "arm", "parent": "hip", "x": 10, "y": 96, "rotation": 200},
    {"name": "axe", "parent": "arm", "y": -92}
  ],
  "slots": [
    {"name": "legBack", "bone": "hip", "attachment": "leg", "color": "c8c8d8ff"},
    {"name": "legFront", "bone": "hip", "attachment": "leg"},
    {"name": "body", "bone": "hip", "attachment": "body"},
    {"name": "head", "bone": "head", "attachment": "head"},
    {"name": "axe", "bone": "axe", "attachment": "axe"},
    {"name": "arm", "bone": "arm", "attachment": "arm"}
  ],
  "attachments": {
    "legBack": {"leg": {"region": "leg", "x": -14, "y": -42, "width": 40, "height": 90}},
    "legFront": {"leg": {"region": "leg", "x": 14, "y": -42, "width": 40, "height": 90}},
    "body": {"body": {"region": "body", "y": 56, "width": 96, "height": 128}},
    "head": {"head": {"region": "head", "width": 96, "height": 96}},
    "axe": {"axe": {"region": "axe", "y": -50, "width": 64, "height": 140, "rotation": 180}},
    "arm": {"arm": {"region": "arm", "y": -44, "width": 40, "height": 110}}
  },
  "events": {"hit": {}},
  "animations": {
    "chop": {
      "duration": 1.0,
      "bones": {
        "arm": {"rotate": [
          {"time": 0, "value": 0}, {"time": 0.25, "value": 10, "curve": [0.5, 0, 1, 1]},
          {"time": 0.4, "value": -140}, {"time": 0.55, "value": -135}, {"time": 1.0, "value": 0}]},
        "hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": -8}, {"time": 1.0, "x": 0, "y": 0}]},
        "head": {"rotate": [{"time": 0, "value": 4}, {"time": 0.4, "value": -8}, {"time": 1.0, "value": 4}]}
      },
      "events": [{"time": 0.4, "name": "hit"}]
    }
  }
})";
}

// Mixes a short noise crack with a longer falling thump and returns mono 16-bit WAV data.
std::vector<std::uint8_t> synthChopWav() {
    constexpr int RATE = 22050;
    // Multiplying before dividing keeps the integer result exact: 66150 / 10 = 6615 samples, or
    // 0.3 seconds.
    const int n = RATE * 3 / 10;
    std::vector<std::int16_t> s(static_cast<std::size_t>(n));
    std::uint32_t noise = 22222u;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / RATE;
        noise = noise * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator, and maps the
        // remaining 24 to the range from -1 up to just below 1.
        const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        const float crack = white * std::exp(-t * 40.0f);
        // The pitch is the derivative of the phase, 140 - 400t, so it falls from 140 Hz at the
        // start to 20 Hz at 0.3 seconds. The decay is slower than the crack's: at 0.1 seconds
        // about 0.30 remains, against 0.02.
        const float thump = std::sin(2 * PI * (140.0f - 200.0f * t) * t) * std::exp(-t * 12.0f);
        // The two weights add up to 1.05, so a peak could pass full scale; without the clamp it
        // would be scaled beyond 30000.
        s[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::clamp(0.45f * crack + 0.6f * thump, -1.0f, 1.0f) * 30000);
    }
    return engine::encodeWav(s, 1, RATE);
}

// Builds 24 vertices rather than 8, because a corner needs a different texture coordinate and
// shade on each of the three faces it belongs to.
std::unique_ptr<engine::gfx::Mesh> makeCube(float size) {
    using engine::gfx::Vertex;
    const float h = size * 0.5f;
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    const glm::vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const glm::vec3& n : normals) {
        // For the top and bottom faces the cross product with the y axis would be zero, so the x
        // axis is used instead.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::cross(glm::vec3(0, 1, 0), n);
        // u, w and n form a right-handed set, which makes the corners below run counter-clockwise
        // seen from outside on all six faces.
        const glm::vec3 w = glm::cross(n, u);
        // Faces further round get a little darker, so the cube reads as solid without lighting.
        const float shade = 0.75f + 0.25f * std::abs(n.z) + 0.1f * n.y;
        // The shade comes to 1.0 for front and back, 0.75 for the sides, 0.85 for the top and 0.65
        // for the bottom.
        const std::uint32_t rgba = engine::gfx::packPremultiplied({shade, shade, shade, 1.0f});
        const std::uint32_t base = static_cast<std::uint32_t>(v.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2 c : corners) {
            // n moves the corner out to the face, and u and w spread it across; each contributes
            // one unit before scaling by h, so the cube is centred on the origin with edges of
            // length size.
            const glm::vec3 p = (n + u * c.x + w * c.y) * h;
            v.push_back({p.x, p.y, p.z, (c.x + 1) * 0.5f, (1 - c.y) * 0.5f, rgba});
        }
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            idx.push_back(base + k);
    }
    return std::make_unique<engine::gfx::Mesh>(v, idx);
}

// Order matters here: the atlas must exist before its region names are collected, and the wood
// texture before the cube's material takes it.
std::unique_ptr<DemoAssets> DemoAssets::create() {
    auto a = std::make_unique<DemoAssets>();
    Image page = paintDemoPage();
    // Converts the painters' straight alpha before upload. The sky and the wood end skip this step
    // because their alpha is 255 throughout, where premultiplying changes nothing.
    page.premultiply();
    std::shared_ptr<engine::gfx::Texture> pageTex = engine::gfx::Texture::fromImage(page);
    // The atlas names a single page, so the callback ignores the file name and hands over the
    // texture painted above; no demo.png is read here.
    a->atlas = engine::gfx::TextureAtlas::parse(demoAtlasJson(), "demo.atlas.json",
                                                [&](const std::string&) { return pageTex; });
    a->sky = engine::gfx::Texture::fromImage(paintSky(64, 256));
    Image hills = paintHills(1080, 800);
    hills.premultiply();
    a->hills = engine::gfx::Texture::fromImage(hills);
    a->woodEnd = engine::gfx::Texture::fromImage(paintWoodEnd(128));
    std::unordered_set<std::string> regions;
    for (const auto& [name, r] : a->atlas->regions())
        regions.insert(name);
    engine::skeleton::SkeletonLoadOptions opt;
    // The inverse of the atlas's 100 pixels per unit, so bones and sprites agree in size: the
    // hip's 86 pixels become 0.86 units.
    opt.scale = 0.01f;
    // Points at a local set, so the options must not be used after this function returns.
    opt.regions = &regions;
    a->woodcutter = engine::skeleton::SkeletonLoader::loadText(demoSkeletonJson(), opt);
    a->cube = makeCube(1.5f);
    // The clip's first row is its top, as Mesh::quad maps it.
    const engine::gfx::Vertex quad[4] = {
        {-0.8f, -1.44f, 0, 0, 1}, {0.8f, -1.44f, 0, 1, 1}, {0.8f, 1.44f, 0, 1, 0}, {-0.8f, 1.44f, 0, 0, 0}};
    const std::uint32_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    a->videoQuad = std::make_unique<engine::gfx::Mesh>(quad, quadIndices);
    a->opaque.blend = engine::gfx::BlendMode::Opaque;
    a->cubeMaterial.setMainTexture(a->woodEnd);
    // The cube's faces sit in the index buffer in a fixed order; without the depth test, a far
    // face could be painted over a nearer one as it spins.
    a->cubeMaterial.depthTest = true;
    a->additive.blend = engine::gfx::BlendMode::Additive;
    return a;
}

} // namespace grove
