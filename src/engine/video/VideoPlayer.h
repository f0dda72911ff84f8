// Plays a video clip into an RGBA picture for the renderer to upload, and its sound through a mixer
// stream. Decoding runs ahead on a worker thread; everything else happens in update().
#pragma once

#include "engine/audio/StreamingSource.h"
#include "engine/video/VideoDecoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Main thread only, except for the worker it owns. Lifecycle: load() -> prepare() -> isPrepared()
// -> play() ... end callback; load() again or destruction stops the worker (joined, bounded by one
// decode step).
class VideoPlayer {
public:
    static constexpr size_t DEFAULT_QUEUE = 4;

    explicit VideoPlayer(size_t frameQueue = DEFAULT_QUEUE);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens the clip and reads its size, rate and length. On failure returns false, error() says
    // why and the player is empty.
    bool load(const std::filesystem::path& path);
    bool loaded() const { return info_.width > 0; }
    const std::string& error() const { return error_; }

    // Starts decoding ahead. Prepared once the first picture is decoded (or the worker failed).
    void prepare();
    bool isPrepared() const;

    // The first audio track goes to `stream` (owned from here on); without one the sound is dropped.
    // Set it before prepare(): a worker already running keeps what it started with until load().
    void setAudioOutput(std::unique_ptr<StreamingSource> stream) { audio_ = std::move(stream); }
    StreamingSource* audioOutput() const { return audio_.get(); }

    // Late pictures are dropped (the clock runs on) rather than shown one per update. Default on.
    void setSkipOnDrop(bool skip) { skipOnDrop_ = skip; }

    // Starts or resumes; after the end it starts over from the first frame.
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    bool ended() const { return ended_; }

    // Pauses on `frame` (clamped to the clip): the picture shows it from a later update.
    void holdFrame(int64_t frame);

    // Runs once from update() when playback passes the last frame; the last picture stays shown.
    // An exception from it is logged and contained.
    void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }

    // Once per frame on the main thread: advances the clock, shows the due picture, feeds the sound.
    void update(float unscaledDt);

    int width() const { return info_.width; }
    int height() const { return info_.height; }
    double fps() const { return info_.fps; }
    int64_t frameCount() const { return info_.frameCount; }
    // Index of the picture shown; -1 before the first.
    int64_t currentFrame() const { return currentIndex_; }
    // width x height RGBA, rows top first; empty before the first picture.
    std::span<const uint8_t> pixels() const {
        return picture_.empty()
                   ? std::span<const uint8_t>()
                   : std::span<const uint8_t>(picture_.data(), size_t(info_.width) * size_t(info_.height) * 4);
    }
    // Grows by one whenever pixels() changes: the renderer uploads when it differs from its copy.
    uint64_t frameVersion() const { return frameVersion_; }
    int64_t droppedFrames() const { return dropped_.load(); }

    // For tests and tools: blocks until the queue is full, the clip's end is decoded or the worker
    // failed, at most `timeout`. True unless it timed out.
    bool waitBuffered(std::chrono::milliseconds timeout);

private:
    struct Picture {
        int64_t index;
        uint64_t generation;
        std::vector<uint8_t> rgba;
    };
    struct Chunk {
        uint64_t generation;
        std::vector<int16_t> samples;
    };

    void stopWorker();
    void run(bool wantAudio);
    void requestSeek(int64_t frame);
    void finish();

    // Owned by the worker while it runs.
    std::unique_ptr<VideoDecoder> decoder_;
    std::thread worker_;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;     // worker: space, a seek or stop
    std::condition_variable progress_; // waitBuffered: a picture, the end or a failure
    std::deque<Picture> pictures_;
    std::vector<std::vector<uint8_t>> spare_;
    std::deque<Chunk> chunks_;
    uint64_t generation_ = 0; // bumped by each seek; older pictures and sound are stale
    int64_t seekTo_ = -1;
    bool decodedEnd_ = false;
    bool failed_ = false;
    bool stop_ = false;
    bool sawPicture_ = false;
    std::string workerError_;
    std::atomic<double> lateBefore_{-1.0}; // pictures with a lower index are already late
    std::atomic<int64_t> dropped_{0};
    std::atomic<bool> skipOnDrop_{true};

    // Main thread.
    VideoDecoder::Info info_;
    size_t queueSize_;
    std::string error_;
    std::unique_ptr<StreamingSource> audio_;
    std::function<void()> onEnd_;
    std::vector<uint8_t> picture_;
    uint64_t frameVersion_ = 0;
    int64_t currentIndex_ = -1;
    double clock_ = 0.0;
    bool playing_ = false;
    bool ended_ = false;
    bool reportedFailure_ = false;
};

} // namespace engine
