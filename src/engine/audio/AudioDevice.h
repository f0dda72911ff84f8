// The OpenAL device and context the mixer plays into: a real output, a silent stand-in, or a loopback
// that tests render by hand.
#pragma once

#include <AL/alc.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioDevice {
public:
    enum class Kind {
        Output,   // the default output device
        Silent,   // no output could be opened: a loopback rendered into nothing as time passes
        Loopback, // rendered only when the owner calls render(); deterministic
        None,     // not even a loopback: every sound operation is a no-op
    };

    // Opens the default output; when there is none (no sound card, no backend), a silent device that
    // still plays sources so that voices end and streams drain as in a real run. Never fails.
    static std::unique_ptr<AudioDevice> openDefault();

    // A loopback device producing stereo float at `sampleRate`; null when the extension is missing.
    static std::unique_ptr<AudioDevice> openLoopback(int sampleRate = 44100);

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Kind kind() const { return kind_; }
    bool hasContext() const { return context_ != nullptr; }
    int sampleRate() const { return sampleRate_; }

    // Loopback and silent devices: mixes `frames` stereo frames, returned interleaved L,R.
    std::vector<float> render(int frames);

    // Called by the mixer each frame: a silent device consumes the elapsed time's worth of samples.
    void advance(float seconds);

private:
    AudioDevice() = default;
    bool makeLoopback(int sampleRate);

    Kind kind_ = Kind::None;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    int sampleRate_ = 44100;
    double pendingFrames_ = 0.0;
    std::vector<float> scratch_;
};

} // namespace engine
