#include "engine/gfx/StbImage.h"

#include <cstdlib>

namespace {

// The decode in progress on this thread. A PNG decode reallocates two buffers: the compressed data gathered
// from its chunks (first grown from null) and the inflater's output (allocated at stb's guess of the size,
// then doubled while the stream goes on). Only the second is held to the limit.
struct InflateGuard {
    bool active = false;
    std::size_t limit = 0;
    void* compressed = nullptr;
    bool refused = false;
};
thread_local InflateGuard guard;

void* guardedRealloc(void* p, std::size_t oldSize, std::size_t newSize) {
    if (guard.active) {
        if (p == nullptr || p == guard.compressed) {
            void* q = std::realloc(p, newSize);
            if (q)
                guard.compressed = q;
            return q;
        }
        // An interlaced picture needs a few more filter bytes than stb's first guess: one doubling.
        if (newSize > guard.limit && oldSize >= guard.limit) {
            guard.refused = true;
            return nullptr;
        }
    }
    return std::realloc(p, newSize);
}

} // namespace

#define STB_IMAGE_STATIC
// Every picture the game reads is a PNG. stb's other readers take a few bytes of header as a picture and fill what
// is missing with zeros: 42 bytes read as a 8,176 x 6,920 TGA, 226 MB and seconds of work, reported as a success.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STBI_MALLOC(size) std::malloc(size)
#define STBI_FREE(p) std::free(p)
#define STBI_REALLOC_SIZED(p, oldSize, newSize) guardedRealloc(p, oldSize, newSize)
#include <stb/stb_image.h>

namespace engine::gfx::stb {

bool info(std::span<const std::uint8_t> bytes, int& w, int& h, int& channels) {
    return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) != 0;
}

std::uint8_t* loadRgba(std::span<const std::uint8_t> bytes, std::size_t inflateLimit, int& w, int& h, bool& limited) {
    guard = {true, inflateLimit, nullptr, false};
    int channels = 0;
    std::uint8_t* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    limited = guard.refused;
    guard = {};
    return pixels;
}

void free(std::uint8_t* pixels) {
    stbi_image_free(pixels);
}

const char* failureReason() {
    return stbi_failure_reason();
}

} // namespace engine::gfx::stb
