// Demuxes and decodes one clip: pictures as RGBA, the first audio track as interleaved 16-bit PCM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Not thread-safe: after open() one thread at a time uses it (the player's worker). FFmpeg's libraries (and the
// seventy more they pull in) are loaded with the decoder's module on the first open, not at start-up
// (VideoDecoderModule.h).
class VideoDecoder {
public:
    struct Info {
        int width = 0;
        int height = 0;
        double fps = 0.0;
        int64_t frameCount = 0;
        bool hasAudio = false;
        int audioChannels = 0; // of the PCM handed out: 1 or 2
        int audioRate = 0;
    };

    enum class Step {
        Picture, // a picture is ready: pictureIndex(), then convertPicture() if it is wanted
        Audio,   // audioSamples() holds a fresh chunk
        End,
        Error,
    };

    // Null with a reason in `error` when the file is missing, unreadable or has no decodable video, or the decoder's
    // module cannot be loaded.
    static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& path, std::string& error);
    // The same from the bytes of a clip (out of a content bundle); the decoder keeps them. name is used in messages.
    static std::unique_ptr<VideoDecoder> open(std::vector<uint8_t> bytes, const std::string& name, std::string& error);
    // Clips are MP4 or Matroska/WebM. Other containers are refused: a playlist or concatenation script would make
    // the demuxer open further files named by the clip.
    static constexpr const char* CONTAINERS = "mov,mp4,matroska,webm";
    // Larger inputs are refused before anything is allocated for them.
    static constexpr size_t MAX_BYTES = size_t(512) << 20;
    virtual ~VideoDecoder() = default;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const Info& info() const { return info_; }
    virtual Step step() = 0;
    int64_t pictureIndex() const { return pictureIndex_; }
    // The converter's SIMD paths may store a little past the last row (16 bytes seen at width 540):
    // a destination holds width x height x 4 bytes plus this much.
    static constexpr size_t CONVERT_SLACK = 64;
    // Writes the current picture as width x height RGBA, rows top first, into a buffer of
    // width x height x 4 + CONVERT_SLACK bytes.
    virtual void convertPicture(uint8_t* rgba) = 0;
    std::vector<int16_t>& audioSamples() { return audio_; }
    const std::string& error() const { return error_; }
    // Restarts decoding at or before `frame`; pictures before it still come out and are for the
    // caller to skip.
    virtual bool seek(int64_t frame) = 0;

protected:
    VideoDecoder() = default;

    Info info_;
    int64_t pictureIndex_ = -1;
    std::vector<int16_t> audio_;
    std::string error_;
};

} // namespace engine
