// stb_image's decoder, built into the engine rather than taken from the system library, so that its inflater's
// output can be held to what a PNG's header allows (stb grows that buffer with the stream, up to about 1,000
// times the compressed data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::gfx::stb {

// stbi_info_from_memory.
bool info(std::span<const std::uint8_t> bytes, int& w, int& h, int& channels);
// RGBA pixels (stbi_load_from_memory with 4 channels), or null. The inflater's buffer never grows past
// `inflateLimit` bytes once it holds that many; `limited` tells whether that refused the picture.
std::uint8_t* loadRgba(std::span<const std::uint8_t> bytes, std::size_t inflateLimit, int& w, int& h, bool& limited);
void free(std::uint8_t* pixels);
const char* failureReason();

} // namespace engine::gfx::stb
