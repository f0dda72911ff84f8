#include "engine/audio/VorbisStream.h"

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

std::shared_ptr<const EncodedClip> loadEncodedClip(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return nullptr;
    }
    auto clip = std::make_shared<EncodedClip>();
    clip->name = path.string();
    clip->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int err = 0;
    stb_vorbis* v = clip->bytes.size() >= 4 && std::memcmp(clip->bytes.data(), "OggS", 4) == 0
                        ? stb_vorbis_open_memory(clip->bytes.data(), int(clip->bytes.size()), &err, nullptr)
                        : nullptr;
    if (v == nullptr) {
        error = "not a decodable Ogg Vorbis stream";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    // An empty stream would loop without ever producing a sample.
    short probe[2];
    const bool hasSamples = stb_vorbis_get_samples_short_interleaved(v, info.channels, probe, 2) > 0;
    stb_vorbis_close(v);
    if (info.channels < 1 || info.channels > 2) {
        error = "unsupported channel count " + std::to_string(info.channels);
        return nullptr;
    }
    if (!hasSamples) {
        error = "no samples";
        return nullptr;
    }
    clip->channels = info.channels;
    clip->sampleRate = int(info.sample_rate);
    return clip;
}

std::unique_ptr<VorbisStream> VorbisStream::open(std::shared_ptr<const EncodedClip> clip) {
    if (!clip)
        return nullptr;
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(clip->bytes.data(), int(clip->bytes.size()), &err, nullptr);
    if (v == nullptr)
        return nullptr;
    return std::unique_ptr<VorbisStream>(new VorbisStream(std::move(clip), v));
}

VorbisStream::VorbisStream(std::shared_ptr<const EncodedClip> clip, void* decoder)
    : clip_(std::move(clip)), decoder_(decoder) {}

VorbisStream::~VorbisStream() {
    stb_vorbis_close(static_cast<stb_vorbis*>(decoder_));
}

int VorbisStream::read(std::span<int16_t> interleaved, bool loop) {
    auto* v = static_cast<stb_vorbis*>(decoder_);
    const int channels = clip_->channels;
    const int capacity = int(interleaved.size() / size_t(channels));
    int frames = 0;
    bool rewound = false;
    while (frames < capacity) {
        const int got = stb_vorbis_get_samples_short_interleaved(
            v, channels, interleaved.data() + size_t(frames) * size_t(channels), (capacity - frames) * channels);
        if (got > 0) {
            frames += got;
            rewound = false;
            continue;
        }
        // A second end in a row without a sample between: nothing more will come.
        if (!loop || rewound || stb_vorbis_seek_start(v) == 0)
            break;
        rewound = true;
    }
    return frames;
}

} // namespace engine
