// Renders an SVG file with librsvg into a straight-alpha image at a scale of its own size.
#pragma once

#include "Image.h"

#include <filesystem>

namespace grove::baker {

struct SvgSize {
    double width = 0; // design pixels, from the document's width and height
    double height = 0;
};

class SvgRasterizer {
public:
    // The document's intrinsic size; it must state width and height in pixels.
    static SvgSize measure(const std::filesystem::path& svg);

    // Pixel size is ceil(design size x scale); content is scaled to fill it exactly.
    static Image render(const std::filesystem::path& svg, double scale);
};

} // namespace grove::baker
