// The one audio manager of the gameplay scene: every sound of the game is asked of it by purpose.
#pragma once

#include "startup/AudioGroupNames.h"

#include "scene/EventFollowings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace grove {

// A scene object: Instance() is this manager from awake until it is destroyed. It plays through the mixer
// given to setMixer, else through engine::AudioSystem::currentMixer() (no mixer: every sound is a no-op and
// every stop callback still runs). Main thread only.
//
// While isSoundEnabled is false no play operation makes a sound and the mixer's output is muted, so sounds
// already playing go on unheard; the stop operations still work and their callbacks still run.
// While enabled it follows the bus: OnGameStart ends the title music, OnGameplayModeChange retunes the music.
// Music: silent -> fading in (handle kept) -> playing (marked) -> fading out (unmarked) -> silent; a start
// while fading in adds no voice, a start while fading out takes over (the old stop callback still runs).
class AudioManager : public engine::Behaviour {
public:
    static constexpr const char* TAG = "AudioManager";
    // Fade-in and fade-out of the background music, in seconds.
    static constexpr float FADE_DURATION = 1.0f;
    static constexpr float BACKGROUND_VOLUME = 0.6f;
    static constexpr float INTRO_FADE_DURATION = 0.7f;
    // The title music is started again this long after each start (seconds of game time).
    static constexpr double INTRO_LOOP_SECONDS = 6.5;

    static AudioManager* Instance() { return instance_.get(); }

    // Set before the first frame (or any time: later plays use the new names).
    AudioGroupNames names;
    // The scene speaks Chinese (the device locale or --lang): the first two characters' themes swap, as for the
    // Chinese edition.
    bool chineseLocale = false;
    // Reads the user's sound setting; absent: the game core's getSoundState() when the core exists, else on.
    std::function<bool()> soundStateSource;

    // The manager's copy of the user's sound setting (false also while an ad is on screen).
    bool isSoundEnabled = true;
    // Set when the background music's fade-in has finished, cleared when it starts fading out.
    bool isPlayingBackgroundSound = false;
    engine::VoiceHandle backgroundSound;
    std::map<Awesomeness, std::string> awesomenessToSound;

    // The mixer must outlive the manager; nullptr goes back to the current audio system's.
    void setMixer(engine::AudioMixer* mixer) { mixer_ = mixer; }
    engine::AudioMixer* mixer() const;

    // Reads the sound setting again (soundStateSource) and applies it.
    void UpdateSoundState();
    // Applies a reported state: the core's sound callback passes the setting, or false while an ad shows.
    void UpdateSoundState(bool enabled);
    bool CanProcessSoundRequests() const { return isSoundEnabled; }

    void StartIntroSound();
    void StopIntroSound();
    bool isIntroLooping() const { return routineRunning(introLoop_); }

    std::string GetBackgroundMusicName() const;
    float GetPitchFromMultiplier() const;
    void StartBackgroundSound();
    // `callback` always runs exactly once: at once when nothing is playing, else when the fade-out ends.
    void StopBackgroundSound(std::function<void()> callback);
    void AnimateBackgroundSoundPitchToValue(float value, float duration = 0.3f);
    void StopAllSounds();

    void PlayOnScreenEnterSound();
    void PlayLogoSound();
    void PlayUIClick();
    void PlayUIClickFalse();
    void PlayAwesomenessSound(Awesomeness a);
    void PlayGenericAwesomenessSound(float delay);
    void PlayScoreBumpSound();
    void PlayEndGameCountingSound(float duration, float times, int score);
    void PlayMiniLogBubbleSound(float delay);
    void PlayMiniLogBubbleEndSound(float delay);
    void StartEndGameWoodEndSoundEndSounds(float delay);
    void PlayMissedSound();
    void PlayGameOverSound(bool isExplosion);
    void PlayChopWoodSound();
    void PlayScoreboardThick();
    void PlayGameModeChangeSound(GameMode mode);
    void PlayCharUnlockSound();

    // A callback for the core's setSoundCallback that applies each reported state to the current instance.
    static std::function<void(bool)> soundCallback();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine IntroLoop();
    // Plays `group` once if sound is on; `purpose` names the field for the once-only log of a missing group.
    void play(const char* purpose, const std::string& group, float delay = 0.0f);
    // The mixer when `group` can be played, else nullptr (a missing group is logged once per purpose).
    engine::AudioMixer* playable(const char* purpose, const std::string& group);
    struct MusicChoice {
        const char* purpose;
        const std::string* group;
    };
    MusicChoice backgroundChoice() const;
    void applyPitch();

    static inline engine::ComponentHandle<AudioManager> instance_{};
    engine::AudioMixer* mixer_ = nullptr; // not owned; outlives the scene's objects
    EventFollowings followings_;
    engine::RoutineHandle introLoop_;
    std::string musicGroup_; // the group behind backgroundSound
    bool musicFadingIn_ = false;
    // Bumped whenever the music or the intro starts or stops, so a fade callback of an earlier state
    // neither stops nor forgets what came after it.
    unsigned musicTurn_ = 0;
    unsigned introTurn_ = 0;
    std::set<std::string> warned_;
};

} // namespace grove
