// The frame hook that keeps the audio mixer going, and the way game code reaches the mixer.
#pragma once

#include "engine/app/FrameHook.h"
#include "engine/audio/AudioMixer.h"

#include <memory>

namespace engine {

class World;

// Owns the mixer; preRender calls AudioMixer::update with the frame's unscaled time, so fades, delayed plays and
// streams run on real time while the game is paused or slowed. Register with engine.addHook(audio).
class AudioSystem : public FrameHook {
public:
    AudioSystem(World& world, std::unique_ptr<AudioMixer> mixer);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The most recently created live audio system, or nullptr.
    static AudioSystem* current();
    // The current system's mixer, or nullptr.
    static AudioMixer* currentMixer();

    AudioMixer& mixer() { return *mixer_; }

    void preRender() override;

private:
    World& world_;
    std::unique_ptr<AudioMixer> mixer_;
};

} // namespace engine
