/*
 * Takes one clip at a time through loading, preparation, playback and its end. A routine handles
 * the steps that have to wait, while update() advances the player, copies new pictures into the
 * texture and keeps the picture fitted. PlayAdVideo() and Stop() both raise generation_, which
 * cuts off the end callback of an earlier playback. The overlay and the play button share one fade
 * slot, so starting one fade ends the other.
 */
#include "startup/VideoManager.h"

#include "ui/HudTweens.h"
#include "ui/TweenButton.h"

#include "engine/audio/AudioMixer.h"
#include "engine/components/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/Texture.h"
#include "engine/log/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <vector>

namespace grove {
namespace {

constexpr const char* TAG = "video";

} // namespace

VideoManager::VideoManager() = default;
// Defined here because the header only forward-declares VideoPlayer, and unique_ptr needs the full
// type to delete it.
VideoManager::~VideoManager() = default;

void VideoManager::start() {
    // The screen asks for playback when it has the focus; until then nothing of the clip shows.
    setAlphaOf(playButtonCanvasGroup, 0.0f);
    setAlphaOf(blackOverlay, 1.0f);
    setAlphaOf(rawImage, 0.0f);
}

void VideoManager::PlayAdVideo() {
    Stop();
    playing_ = true;
    playback_ = startRoutine(playback(++generation_), "video playback");
}

void VideoManager::Stop() {
    // From inside the playback routine its handle is already cleared: a routine never stops itself.
    if (playback_.id != 0)
        stopRoutine(playback_);
    playback_ = {};
    fade_.kill();
    ++generation_;
    playing_ = false;
    // The player is paused but kept, so its last picture can stay on the screen.
    if (videoPlayer) {
        videoPlayer->pause();
        if (auto* sound = videoPlayer->audioOutput())
            sound->stop();
    }
}

void VideoManager::onDisable() {
    Stop();
}

engine::Routine VideoManager::playback(std::uint64_t generation) {
    videoPlayed = false;
    setAlphaOf(playButtonCanvasGroup, 0.0f);
    // A replay finds the button enabled by the previous end, so it is disabled again while
    // invisible.
    if (auto* group = playButtonCanvasGroup.get())
        group->setInteractable(false);
    setAlphaOf(blackOverlay, 1.0f);
    co_await engine::nextFrame();

    setAlphaOf(rawImage, 1.0f);
    // A fresh player each time: the last one's worker and sound go with it.
    videoPlayer = std::make_unique<engine::VideoPlayer>();
    if (!videoPlayer->load(clipPath())) {
        // Cleared before fail(), whose Stop() would otherwise try to stop this very routine.
        playback_ = {};
        fail(videoPlayer->error());
        co_return;
    }
    // Zeroed RGBA with each fourth byte set to 255 is opaque black: a 2 x 1 clip has 8 bytes, with
    // 3 and 7 set. It fills the texture until the first picture is uploaded.
    std::vector<std::uint8_t> black(static_cast<std::size_t>(videoPlayer->width()) * videoPlayer->height() * 4, 0);
    for (std::size_t i = 3; i < black.size(); i += 4)
        black[i] = 255;
    texture_ = std::make_shared<engine::gfx::Texture>(videoPlayer->width(), videoPlayer->height(), black.data());
    // The version shown so far belonged to the replaced player.
    shownVersion_ = 0;
    if (auto* image = rawImage.get())
        image->setTexture(texture_);
    fitPicture();
    // The clip's sound follows the player's sound setting, through the mute the core puts on the game while an ad
    // is on the screen.
    engine::AudioMixer* mixer = audioPlayer ? audioPlayer : engine::AudioSystem::currentMixer();
    if (mixer && (!soundWanted || soundWanted()))
        videoPlayer->setAudioOutput(mixer->createStream(true));
    videoPlayer->setSkipOnDrop(true);
    videoPlayer->prepare();
    while (!videoPlayer->isPrepared())
        co_await engine::nextFrame();
    // Loading can succeed and preparation still fail, so the error is looked at again before
    // playing.
    if (!videoPlayer->error().empty()) {
        playback_ = {};
        fail(videoPlayer->error());
        co_return;
    }

    videoPlayer->setOnEnd([this, generation] { clipEnded(generation); });
    videoPlayer->play();
    // The overlay stays for 0.3 s and fades over 0.5 s, so the clip is fully visible about 0.8 s
    // after play().
    co_await engine::waitUnscaled(OVERLAY_FADE_DELAY);
    keep(alphaTo(world().tweens(), blackOverlay, 0.0f, OVERLAY_FADE_DURATION));
    playback_ = {};
}

void VideoManager::update() {
    if (!videoPlayer || !videoPlayer->loaded() || !texture_)
        return;
    // After the end the player only brings the held last picture.
    if (playing_ || videoPlayed)
        videoPlayer->update(world().clock().unscaledDeltaTime());
    // fail() clears playing_ through Stop(), so an error that stays set is reported once and not
    // on every frame.
    if (!videoPlayed && !videoPlayer->error().empty() && playing_) {
        fail(videoPlayer->error());
        return;
    }
    upload();
    fitPicture();
}

void VideoManager::upload() {
    // An unchanged version means the texture already holds this picture, and the copy is skipped.
    if (videoPlayer->frameVersion() == shownVersion_ || videoPlayer->pixels().empty())
        return;
    // Video pictures are opaque, so straight and premultiplied colour agree.
    texture_->update(0, 0, videoPlayer->width(), videoPlayer->height(), videoPlayer->pixels().data());
    shownVersion_ = videoPlayer->frameVersion();
}

// Runs on each update with a loaded clip, so the picture follows a resized or rotated parent.
void VideoManager::fitPicture() {
    auto* image = rawImage.get();
    auto* parent = image ? image->rectTransform().parentRect() : nullptr;
    if (!parent || !videoPlayer || videoPlayer->height() <= 0)
        return;
    // The reserved strip is held between 0 and half the parent's height, so the clip keeps at
    // least the lower half.
    const float top = reservedTop ? std::clamp(reservedTop(parent->size()), 0.0f, parent->size().y * 0.5f) : 0.0f;
    const glm::vec2 room = parent->size() - glm::vec2(0.0f, top);
    const float aspect = static_cast<float>(videoPlayer->width()) / static_cast<float>(videoPlayer->height());
    // The largest size of the clip's shape that fits: a 16:9 clip in a 1080 x 1713 room becomes
    // 1080 x 607.5, limited by the width.
    const glm::vec2 size{std::min(room.x, room.y * aspect), std::min(room.y, room.x / aspect)};
    auto& rt = image->rectTransform();
    if (rt.size() != size)
        rt.setSize(size);
    // Half the strip downwards centres the picture in the room below it: a strip of 207 moves it
    // by 103.5.
    if (rt.anchoredPosition() != glm::vec2(0.0f, -top * 0.5f))
        rt.setAnchoredPosition({0.0f, -top * 0.5f});
}

void VideoManager::clipEnded(std::uint64_t generation) {
    if (generation != generation_)
        return;
    videoPlayed = true;
    playing_ = false;
    // Playback can end on an earlier frame than the last, so the last one is asked for. A frame
    // count of 0 gives -1 and is skipped.
    const std::int64_t last = videoPlayer->frameCount() - 1;
    if (last >= 0 && videoPlayer->currentFrame() != last)
        videoPlayer->holdFrame(last);
    if (auto* group = playButtonCanvasGroup.get())
        group->setInteractable(true);
    keep(alphaTo(world().tweens(), playButtonCanvasGroup, 1.0f, PLAY_BUTTON_FADE_DURATION));
    if (onEnded)
        onEnded();
}

void VideoManager::fail(const std::string& reason) {
    engine::Log::warn(TAG, "the clip {} cannot play: {}", videoName, reason);
    // Stopping first means onFailed finds isPlaying() false.
    Stop();
    if (onFailed)
        onFailed(reason);
}

void VideoManager::keep(engine::TweenRef tween) {
    fade_.kill();
    // Bound to the object, so the fade does not outlive what it changes.
    tween.setUnscaled().bindTo(gameObject().handle());
    fade_ = tween;
}

} // namespace grove
