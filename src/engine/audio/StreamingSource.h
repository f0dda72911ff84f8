// A voice fed with PCM as it arrives (a video's sound track): buffers are queued, played in order and
// recycled once played.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace engine {

class AudioMixer;

// Lifetime: created by AudioMixer::createStream. It may outlive the mixer: from the mixer's end on,
// every call is a no-op. Main thread only.
class StreamingSource {
public:
    ~StreamingSource();
    StreamingSource(const StreamingSource&) = delete;
    StreamingSource& operator=(const StreamingSource&) = delete;

    // Appends interleaved 16-bit samples. All chunks of one queue share a format; a chunk in another
    // format than the queued ones is dropped with a warning (stop() starts a new queue).
    void queue(std::span<const int16_t> interleaved, int channels, int sampleRate);

    // Starts or resumes; playback restarts by itself after running dry once new data is queued.
    void play();
    void pause();
    // Stops and drops everything queued.
    void stop();
    void setVolume(float volume);
    // Made so by AudioMixer::createStream: it sounds while the mixer is muted.
    bool heardWhenMuted() const { return heardWhenMuted_; }

    bool playing() const { return wantPlaying_; }
    // Frames queued and not yet played.
    int64_t queuedFrames() const;
    // Frames played since the last stop().
    int64_t playedFrames() const;
    // Frames ever accepted by queue() since the last stop(), played or not.
    int64_t acceptedFrames() const { return accepted_; }

private:
    friend class AudioMixer;
    explicit StreamingSource(AudioMixer* mixer);
    // Called by the mixer every update: recycles played buffers and recovers from running dry.
    void service();
    // The mixer is going away: release the OpenAL objects while its context still exists.
    void detach();
    void reclaimProcessed();
    // The volume, or silence while the mixer is muted and this stream is not heard then.
    void applyGain();

    AudioMixer* mixer_; // not owned; null once the mixer is gone or there is no audio context
    unsigned source_ = 0;
    std::vector<unsigned> freeBuffers_;
    std::deque<std::pair<unsigned, int>> queued_; // buffer id, frames; oldest first
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t queuedTotal_ = 0;
    int64_t played_ = 0;
    int64_t accepted_ = 0;
    bool wantPlaying_ = false;
    bool warnedFormat_ = false;
    float volume_ = 1.0f;
    bool heardWhenMuted_ = false;
};

} // namespace engine
