// Plays the promotional clip on the video screen: black until the first picture, the last picture held at the end,
// and the play button fading in then.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenScheduler.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class AudioMixer;
class VideoPlayer;
namespace gfx {
class Texture;
}
namespace ui {
class CanvasGroup;
class Image;
class RawImage;
} // namespace ui
} // namespace engine

namespace grove {

class TweenButton;

// Playback runs from PlayAdVideo() until the clip's end, then shows its last picture with the play button until the
// next PlayAdVideo() or Stop(). A clip that cannot be opened or decoded ends playback at once through onFailed (the
// player's reason); videoPlayed stays false then. The picture keeps the clip's shape inside the image's parent.
// Playback and its fades run on unscaled time, like the sound they go with.
class VideoManager : public engine::Behaviour {
public:
    // The clip, below the content folder: what the content pipeline makes from the game's own attract mode.
    static constexpr const char* CLIP_RESOURCE = "video/promo.mp4";
    static constexpr float OVERLAY_FADE_DELAY = 0.3f;
    static constexpr float OVERLAY_FADE_DURATION = 0.5f;
    static constexpr float PLAY_BUTTON_FADE_DURATION = 0.3f;

    // Made by the first playback; null before.
    std::unique_ptr<engine::VideoPlayer> videoPlayer;
    // The clip's sound goes through it; null: the scene's mixer (none: the clip plays silent).
    engine::AudioMixer* audioPlayer = nullptr;
    // The player wants sound (the sound setting); null: always.
    std::function<bool()> soundWanted;
    engine::ComponentHandle<engine::ui::RawImage> rawImage;
    // The height at the top of the picture's parent (its units; given the parent's size) kept for the screen's own
    // controls: the clip keeps its shape in the room below it. Null: none, the clip stands in the middle.
    std::function<float(glm::vec2 room)> reservedTop;
    // A label for the scene; the clip is found by CLIP_RESOURCE under resourceDir.
    std::string videoName = "promo";
    std::filesystem::path resourceDir;
    engine::ComponentHandle<engine::ui::Image> blackOverlay;
    engine::ComponentHandle<TweenButton> playButton;
    engine::ComponentHandle<engine::ui::CanvasGroup> playButtonCanvasGroup;
    bool videoPlayed = false;

    // Told once per playback: the clip reached its end, or could not play.
    std::function<void()> onEnded;
    std::function<void(const std::string& reason)> onFailed;

    VideoManager();
    ~VideoManager() override;

    void PlayAdVideo();
    // Ends playback and its sound; the picture stays as it is.
    void Stop();
    // From PlayAdVideo() until the end, a failure or Stop().
    bool isPlaying() const { return playing_; }
    std::filesystem::path clipPath() const { return resourceDir / CLIP_RESOURCE; }

protected:
    void start() override;
    void update() override;
    void onDisable() override;

private:
    engine::Routine playback(std::uint64_t generation);
    void upload();
    void fitPicture();
    void clipEnded(std::uint64_t generation);
    void fail(const std::string& reason);
    void keep(engine::TweenRef tween);

    engine::RoutineHandle playback_;
    engine::TweenRef fade_;
    std::shared_ptr<engine::gfx::Texture> texture_;
    std::uint64_t shownVersion_ = 0;
    // Counts playbacks; an end callback of an older one does nothing.
    std::uint64_t generation_ = 0;
    bool playing_ = false;
};

} // namespace grove
