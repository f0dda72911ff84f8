#include "startup/AudioManager.h"

#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"

#include "engine/components/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/GCore.h"

#include <chrono>
#include <random>
#include <utility>

namespace grove {

engine::AudioMixer* AudioManager::mixer() const {
    return mixer_ ? mixer_ : engine::AudioSystem::currentMixer();
}

void AudioManager::awake() {
    instance_ = engine::handleOf(*this);
}

void AudioManager::onEnable() {
    // The title music ends with the first run even when no landing screen asked for it.
    followings_.follow(*this, EventsController::OnGameStart, [this] { StopIntroSound(); });
    // A raised or reset mode retunes music already playing.
    followings_.follow(*this, EventsController::OnGameplayModeChange, [this](GameMode) { applyPitch(); });
}

void AudioManager::onDisable() {
    followings_.clear();
}

void AudioManager::start() {
    UpdateSoundState();
    awesomenessToSound.clear();
    for (const auto& fx : names.awesomenessesSounds)
        awesomenessToSound[fx.awesomeness] = fx.soundFX; // a later record replaces an earlier one
    StartIntroSound();
}

void AudioManager::onDestroy() {
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
    // The music belongs to this scene; nobody would stop it after the manager is gone.
    if (auto* m = mixer(); m && backgroundSound.valid())
        m->stopVoice(backgroundSound);
}

std::function<void(bool)> AudioManager::soundCallback() {
    return [](bool enabled) {
        if (auto* am = Instance())
            am->UpdateSoundState(enabled);
    };
}

// [SECTION] Sound state

void AudioManager::UpdateSoundState() {
    bool enabled = true;
    if (soundStateSource)
        enabled = soundStateSource();
    else if (GCore::hasInstance() && GCore::get().isCoreInitialized())
        enabled = GCore::get().getSoundState();
    UpdateSoundState(enabled);
}

void AudioManager::UpdateSoundState(bool enabled) {
    isSoundEnabled = enabled;
    // Playing sounds go on underneath, so the music's state stays true to what it would be with sound on.
    if (auto* m = mixer())
        m->setMuted(!enabled);
}

// [SECTION] Plays

engine::AudioMixer* AudioManager::playable(const char* purpose, const std::string& group) {
    auto* m = mixer();
    if (!m)
        return nullptr;
    if (!group.empty() && m->hasGroup(group))
        return m;
    if (warned_.insert(purpose).second) {
        if (group.empty())
            engine::Log::warn(TAG, "no sound group for {}", purpose);
        else
            engine::Log::warn(TAG, "sound group {} for {} is not in the sound table", group, purpose);
    }
    return nullptr;
}

void AudioManager::play(const char* purpose, const std::string& group, float delay) {
    if (!isSoundEnabled)
        return;
    if (auto* m = playable(purpose, group))
        m->play(group, delay);
}

void AudioManager::PlayOnScreenEnterSound() {
    play("gameOverScreenSound", names.gameOverScreenSound);
}

void AudioManager::PlayLogoSound() {
    play("logoSound", names.logoSound);
}

void AudioManager::PlayUIClick() {
    play("buttonClick", names.buttonClick);
}

void AudioManager::PlayUIClickFalse() {}

void AudioManager::PlayAwesomenessSound(Awesomeness a) {
    const auto it = awesomenessToSound.find(a);
    if (it != awesomenessToSound.end())
        play("awesomenessesSounds", it->second);
}

void AudioManager::PlayGenericAwesomenessSound(float delay) {
    play("genericAwesomenessSound", names.genericAwesomenessSound, delay);
}

void AudioManager::PlayScoreBumpSound() {
    play("endGameScoreCount", names.endGameScoreCount);
}

void AudioManager::PlayEndGameCountingSound(float duration, float times, int score) {
    if (score < 10)
        return;
    for (int i = 0; float(i) < times; ++i)
        play("endGameScoreCountingCount", names.endGameScoreCountingCount, duration / times * float(i));
}

void AudioManager::PlayMiniLogBubbleSound(float delay) {
    play("endGameWoodSounds", names.endGameWoodSounds, delay);
}

void AudioManager::PlayMiniLogBubbleEndSound(float delay) {
    play("endGameWoodEndSounds", names.endGameWoodEndSounds, delay);
}

void AudioManager::StartEndGameWoodEndSoundEndSounds(float delay) {
    play("endGameWoodEndSoundEndSounds", names.endGameWoodEndSoundEndSounds, delay);
}

void AudioManager::PlayMissedSound() {
    if (!isSoundEnabled)
        return;
    StopAllSounds();
    play("missedSound", names.missedSound);
}

void AudioManager::PlayGameOverSound(bool isExplosion) {
    if (!isSoundEnabled)
        return;
    StopAllSounds();
    if (isExplosion)
        play("explosionSound", names.explosionSound);
    else
        play("gameOverSound", names.gameOverSound);
}

void AudioManager::PlayChopWoodSound() {
    if (!isSoundEnabled)
        return;
    if (names.choppingSounds.empty()) {
        play("choppingSounds", "");
        return;
    }
    std::mt19937 random(
        static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::size_t> pick(0, names.choppingSounds.size() - 1);
    play("choppingSounds", names.choppingSounds[pick(random)]);
}

void AudioManager::PlayScoreboardThick() {
    play("logsScoreBoardThick", names.logsScoreBoardThick);
}

void AudioManager::PlayGameModeChangeSound(GameMode mode) {
    if (mode == GameMode::God)
        play("godMode", names.godMode);
    else if (mode == GameMode::Rage)
        play("rageMode", names.rageMode);
}

void AudioManager::PlayCharUnlockSound() {
    play("charUnlockSound", names.charUnlockSound);
}

void AudioManager::StopAllSounds() {
    if (auto* m = mixer())
        m->stopAll();
}

// [SECTION] Title music

void AudioManager::StartIntroSound() {
    if (!isSoundEnabled || isIntroLooping())
        return;
    auto* m = playable("introSound", names.introSound);
    if (!m)
        return;
    ++introTurn_;
    // A fade-out of an earlier intro may have left the group at 0; that fade's callback no longer stops it.
    m->setGroupVolume(names.introSound, 1.0f);
    m->play(names.introSound);
    introLoop_ = startRoutine(IntroLoop(), "IntroLoop");
}

engine::Routine AudioManager::IntroLoop() {
    for (;;) {
        co_await engine::waitSeconds(INTRO_LOOP_SECONDS);
        if (!isSoundEnabled)
            co_return;
        if (auto* m = playable("introSound", names.introSound))
            m->play(names.introSound);
    }
}

void AudioManager::StopIntroSound() {
    const bool looping = isIntroLooping();
    stopRoutine(introLoop_);
    introLoop_ = {};
    auto* m = mixer();
    if (!looping || !m || names.introSound.empty() || !m->hasGroup(names.introSound))
        return;
    const std::string group = names.introSound;
    ++introTurn_;
    if (!isSoundEnabled) {
        m->stopGroup(group); // unheard anyway; it must not come back when sound does
        return;
    }
    m->fadeGroup(group, 0.0f, INTRO_FADE_DURATION, [m, group](bool reached) {
        // Not reached: someone else set the group's volume since and owns what plays there now.
        if (reached)
            m->stopGroup(group);
    });
}

// [SECTION] Background music

AudioManager::MusicChoice AudioManager::backgroundChoice() const {
    const auto& core = world().services().get<CoreLink>();
    const Character c = core.getCurrentCharacter();
    // The Chinese edition or a Chinese device locale swaps the first two characters' themes.
    const bool chinese = core.useChineseCharacterData();
    const bool chineseThemes = chinese || chineseLocale;
    const MusicChoice china{"chinaBackgroundTheme", &names.chinaBackgroundTheme};
    const MusicChoice woodcutter{"woodcutterBackgroundTheme", &names.woodcutterBackgroundTheme};
    switch (c) {
    case Character::Character1:
        return chineseThemes ? china : woodcutter;
    case Character::Character2:
        return chineseThemes ? woodcutter : china;
    case Character::Character3:
        return {"knightBackgroundTheme", &names.knightBackgroundTheme};
    case Character::Character4:
        return {"snowmanBackgroundTheme", &names.snowmanBackgroundTheme};
    case Character::Character5:
        return {"jessieBackgroundTheme", &names.jessieBackgroundTheme};
    case Character::Character6:
        return {"nazgulBackgroundTheme", &names.nazgulBackgroundTheme};
    default:
        return woodcutter;
    }
}

std::string AudioManager::GetBackgroundMusicName() const {
    return *backgroundChoice().group;
}

float AudioManager::GetPitchFromMultiplier() const {
    const auto* gc = GameController::Instance();
    switch (gc ? gc->Multiplier : 1) {
    case 1:
        return 0.85f;
    case 2:
        return 0.95f;
    case 3:
        return 1.05f;
    default:
        return 1.0f;
    }
}

void AudioManager::applyPitch() {
    auto* m = mixer();
    if (m && m->isPlaying(backgroundSound))
        m->setVoicePitch(backgroundSound, GetPitchFromMultiplier());
}

void AudioManager::StartBackgroundSound() {
    if (!isSoundEnabled)
        return;
    // Fading in counts as started: a second start then must not add a second voice.
    if (!isPlayingBackgroundSound && !musicFadingIn_) {
        auto* m = mixer();
        if (m && backgroundSound.valid())
            m->stopVoice(backgroundSound); // the tail of a fade-out still running
        backgroundSound = {};
        const MusicChoice choice = backgroundChoice();
        const std::string group = *choice.group;
        m = playable(choice.purpose, group);
        if (!m)
            return;
        const unsigned turn = ++musicTurn_;
        // Silence first: a real device may mix a few milliseconds at the old volume otherwise.
        m->setGroupVolume(group, 0.0f);
        backgroundSound = m->playVoice(group);
        musicGroup_ = group;
        musicFadingIn_ = true;
        m->fadeGroup(group, BACKGROUND_VOLUME, FADE_DURATION, [self = engine::handleOf(*this), turn](bool) {
            auto* am = self.get();
            if (!am || am->musicTurn_ != turn)
                return;
            am->musicFadingIn_ = false;
            am->isPlayingBackgroundSound = true;
        });
    }
    applyPitch();
}

void AudioManager::StopBackgroundSound(std::function<void()> callback) {
    auto* m = mixer();
    const bool started = isPlayingBackgroundSound || musicFadingIn_;
    ++musicTurn_;
    isPlayingBackgroundSound = false;
    musicFadingIn_ = false;
    if (!isSoundEnabled || !started || !m) {
        // Muted music would otherwise loop on unheard and come back when sound does.
        if (m && started && backgroundSound.valid())
            m->stopVoice(backgroundSound);
        backgroundSound = {};
        if (callback)
            callback();
        return;
    }
    const unsigned turn = musicTurn_;
    m->fadeGroup(
        musicGroup_, 0.0f, FADE_DURATION,
        [m, group = musicGroup_, self = engine::handleOf(*this), turn, callback = std::move(callback)](bool reached) {
            if (reached)
                m->stopGroup(group);
            if (auto* am = self.get(); am && am->musicTurn_ == turn)
                am->backgroundSound = {};
            // Whatever became of the fade, the caller's continuation (the end of a run) goes on.
            if (callback)
                callback();
        });
}

void AudioManager::AnimateBackgroundSoundPitchToValue(float /*value*/, float /*duration*/) {}

} // namespace grove
