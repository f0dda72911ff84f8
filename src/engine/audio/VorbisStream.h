// An Ogg Vorbis clip kept compressed and decoded piece by piece as it plays (music, long sounds).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The file's bytes, checked to open as a mono or stereo Vorbis stream; shared read-only by every voice playing it.
struct EncodedClip {
    std::string name; // the path it was loaded from, for messages
    std::vector<uint8_t> bytes;
    int channels = 0;
    int sampleRate = 0;
};

// Null with a reason in `error` when the file cannot be read or is not such a stream.
std::shared_ptr<const EncodedClip> loadEncodedClip(const std::filesystem::path& path, std::string& error);

// One playback position in an encoded clip. The clip must outlive it.
class VorbisStream {
public:
    struct State;
    // Null when the decoder refuses the bytes (loadEncodedClip has already checked them).
    static std::unique_ptr<VorbisStream> open(std::shared_ptr<const EncodedClip> clip);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    const EncodedClip& clip() const { return *clip_; }
    // Fills `interleaved` with the next samples; returns the frames written, 0 at the end. With `loop`, the end
    // continues from the start, so the samples are those of the whole clip played over and over.
    int read(std::span<int16_t> interleaved, bool loop);

private:
    VorbisStream(std::shared_ptr<const EncodedClip> clip, std::unique_ptr<State> state);

    std::shared_ptr<const EncodedClip> clip_;
    std::unique_ptr<State> state_; // libvorbisfile's decoder over the clip's bytes
};

} // namespace engine
