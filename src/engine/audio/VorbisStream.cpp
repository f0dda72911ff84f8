#include "engine/audio/VorbisStream.h"

#include "engine/audio/VorbisMemory.h"

#include <fstream>
#include <iterator>

namespace engine {

// The decoder reads the clip's bytes through `input`, so both live together for the stream's life.
struct VorbisStream::State {
    detail::VorbisMemoryInput input;
    OggVorbis_File file{};
};

namespace {

// Opens the decoder over the clip's bytes; null when it refuses them.
std::unique_ptr<VorbisStream::State> openState(const std::vector<uint8_t>& bytes) {
    auto state = std::make_unique<VorbisStream::State>();
    state->input.bytes = bytes;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0 ||
        ov_open_callbacks(&state->input, &state->file, nullptr, 0, detail::VORBIS_MEMORY_CALLBACKS) != 0)
        return nullptr;
    return state;
}

} // namespace

std::shared_ptr<const EncodedClip> loadEncodedClip(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return nullptr;
    }
    auto clip = std::make_shared<EncodedClip>();
    clip->name = path.string();
    clip->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto state = openState(clip->bytes);
    if (!state) {
        error = "not a decodable Ogg Vorbis stream";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&state->file, -1);
    // An empty stream would loop without ever giving a sample.
    char probe[4];
    int section = 0;
    long got = 0;
    do
        got = ov_read(&state->file, probe, sizeof probe, 0, 2, 1, &section);
    while (got == OV_HOLE);
    const bool hasSamples = got > 0;
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    ov_clear(&state->file);
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels);
        return nullptr;
    }
    if (rate < 1 || rate > 384000) {
        error = "unsupported sample rate " + std::to_string(rate);
        return nullptr;
    }
    if (!hasSamples) {
        error = got < 0 ? "not a decodable Ogg Vorbis stream" : "no samples";
        return nullptr;
    }
    clip->channels = channels;
    clip->sampleRate = int(rate);
    return clip;
}

std::unique_ptr<VorbisStream> VorbisStream::open(std::shared_ptr<const EncodedClip> clip) {
    if (!clip)
        return nullptr;
    auto state = openState(clip->bytes);
    if (!state)
        return nullptr;
    return std::unique_ptr<VorbisStream>(new VorbisStream(std::move(clip), std::move(state)));
}

VorbisStream::VorbisStream(std::shared_ptr<const EncodedClip> clip, std::unique_ptr<State> state)
    : clip_(std::move(clip)), state_(std::move(state)) {}

VorbisStream::~VorbisStream() {
    ov_clear(&state_->file);
}

int VorbisStream::read(std::span<int16_t> interleaved, bool loop) {
    const int channels = clip_->channels;
    const size_t capacity = interleaved.size() / size_t(channels) * size_t(channels);
    size_t samples = 0;
    bool rewound = false;
    int section = 0;
    while (samples < capacity) {
        const long got = ov_read(&state_->file, reinterpret_cast<char*>(interleaved.data() + samples),
                                 int((capacity - samples) * sizeof(int16_t)), 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue; // a gap in the stream: decoding goes on after it
        const vorbis_info* now = got > 0 ? ov_info(&state_->file, section) : nullptr;
        if (got > 0 && now && now->channels == channels && now->rate == clip_->sampleRate) {
            samples += size_t(got) / sizeof(int16_t);
            rewound = false;
            continue;
        }
        // The end, damage or a change of format. Looping, start again, but a second end in a row without a
        // sample between means nothing more will come.
        if (got < 0 || (got > 0 && now == nullptr) || !loop || rewound || ov_pcm_seek(&state_->file, 0) != 0)
            break;
        rewound = true;
    }
    return int(samples / size_t(channels));
}

} // namespace engine
