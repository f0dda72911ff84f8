/*
 * Fills the sound link with callbacks that capture nothing and forward to the current audio
 * manager, so they hold no pointer that could outlast it.
 */
#include "startup/AudioLinks.h"

#include "startup/AudioManager.h"

namespace grove {

void linkGameplayToAudio(SoundLink& links) {
    links.startBackgroundMusic = [] {
        if (auto* am = AudioManager::Instance())
            am->StartBackgroundSound();
    };
    // The manager takes over done and runs it after the fade-out; without a manager it must run
    // here, or the caller would wait forever.
    links.stopBackgroundMusic = [](std::function<void()> done) {
        if (auto* am = AudioManager::Instance())
            am->StopBackgroundSound(std::move(done));
        else if (done)
            done();
    };
    links.playGameOverSound = [](bool fromTNT) {
        if (auto* am = AudioManager::Instance())
            am->PlayGameOverSound(fromTNT);
    };
    links.playChopSound = [] {
        if (auto* am = AudioManager::Instance())
            am->PlayChopWoodSound();
    };
    links.playMissedSound = [] {
        if (auto* am = AudioManager::Instance())
            am->PlayMissedSound();
    };
    links.playModeChangeSound = [](int mode) {
        // 2 gives God and 1 Rage; any other value, such as 0 or 3, gives Normal, for which the
        // manager plays nothing.
        if (auto* am = AudioManager::Instance())
            am->PlayGameModeChangeSound(mode == 2 ? GameMode::God : mode == 1 ? GameMode::Rage : GameMode::Normal);
    };
}

} // namespace grove
