/*
 * Publishes the latest AudioSystem through one shared pointer and advances its mixer on each
 * preRender.
 */
#include "engine/components/AudioSystem.h"

#include "engine/core/World.h"

namespace engine {
namespace {

AudioSystem* g_current = nullptr;

} // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioMixer> mixer) : world_(world), mixer_(std::move(mixer)) {
    g_current = this;
}

AudioSystem::~AudioSystem() {
    // An older system destroyed after a newer one was created must leave the newer one's
    // registration alone.
    if (g_current == this)
        g_current = nullptr;
}

AudioSystem* AudioSystem::current() {
    return g_current;
}

AudioMixer* AudioSystem::currentMixer() {
    return g_current ? &g_current->mixer() : nullptr;
}

void AudioSystem::preRender() {
    mixer_->update(world_.clock().unscaledDeltaTime());
}

} // namespace engine
