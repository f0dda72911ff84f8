/*
 * Loads an SVG through librsvg, takes its size in pixels and draws it with cairo into an Image.
 * Measuring and rendering share the same loading and size steps, so both see the same dimensions
 * and refuse the same files. The handle frees itself, while the cairo objects are released by hand
 * on success and on failure.
 */
#include "SvgRasterizer.h"

#include "BakeError.h"

#include <cairo.h>
#include <cmath>
#include <librsvg/rsvg.h>
#include <memory>

namespace grove::baker {

namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

HandlePtr openSvg(const std::filesystem::path& svg) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(svg.c_str(), &error);
    if (!handle) {
        // The text is copied out before the error that owns it is freed.
        std::string message = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        throw BakeError(svg.string() + ": cannot load SVG: " + message);
    }
    // Fixes how physical units turn into pixels: an inch is 96.
    rsvg_handle_set_dpi(handle, 96.0);
    return HandlePtr(handle);
}

SvgSize sizeOf(RsvgHandle* handle, const std::filesystem::path& svg) {
    SvgSize size;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &size.width, &size.height) || size.width <= 0 ||
        size.height <= 0)
        throw BakeError(svg.string() + ": the svg element needs a width and height in pixels");
    return size;
}

} // namespace

SvgSize SvgRasterizer::measure(const std::filesystem::path& svg) {
    auto handle = openSvg(svg);
    return sizeOf(handle.get(), svg);
}

Image SvgRasterizer::render(const std::filesystem::path& svg, double scale) {
    auto handle = openSvg(svg);
    const SvgSize size = sizeOf(handle.get(), svg);
    // Rounds up so that no partial pixel is cut off. The small subtraction absorbs floating-point
    // noise: 100 * 1.1 comes out just above 110 and would otherwise give 111.
    const int w = static_cast<int>(std::ceil(size.width * scale - 1e-6));
    const int h = static_cast<int>(std::ceil(size.height * scale - 1e-6));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // The drawing is fitted to the whole pixel grid, which is how the scale takes effect.
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    if (!ok) {
        std::string message = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        cairo_surface_destroy(surface);
        throw BakeError(svg.string() + ": cannot render SVG: " + message);
    }
    // Pending drawing must reach memory before the pixels are read. They belong to the surface, so
    // it is destroyed only after the conversion.
    cairo_surface_flush(surface);
    Image image = fromCairoArgb(cairo_image_surface_get_data(surface), w, h, cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    return image;
}

} // namespace grove::baker
