// libvorbisfile reading Ogg Vorbis bytes held in memory (whole clips and streamed ones).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include <vorbis/vorbisfile.h>

namespace engine::detail {

struct VorbisMemoryInput {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Reads and seeks a VorbisMemoryInput; no close (the bytes belong to the caller).
inline const ov_callbacks VORBIS_MEMORY_CALLBACKS = {
    [](void* out, size_t size, size_t count, void* source) -> size_t {
        auto& in = *static_cast<VorbisMemoryInput*>(source);
        const size_t n = size == 0 ? 0 : std::min(count, (in.bytes.size() - in.at) / size);
        std::memcpy(out, in.bytes.data() + in.at, n * size);
        in.at += n * size;
        return n;
    },
    [](void* source, ogg_int64_t offset, int whence) -> int {
        auto& in = *static_cast<VorbisMemoryInput*>(source);
        const auto size = static_cast<ogg_int64_t>(in.bytes.size());
        const ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(in.at) : whence == SEEK_END ? size : 0;
        if (offset < -base || offset > size - base)
            return -1;
        in.at = size_t(base + offset);
        return 0;
    },
    nullptr,
    [](void* source) -> long { return long(static_cast<VorbisMemoryInput*>(source)->at); },
};

} // namespace engine::detail
