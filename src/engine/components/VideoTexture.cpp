/*
 * Creates a texture of the clip's size and copies a picture into it whenever the player's frame
 * version differs from the one last shown. Updates do nothing until a clip is loaded and its
 * texture exists.
 */
#include "engine/components/VideoTexture.h"

#include "engine/components/AudioSystem.h"
#include "engine/core/World.h"

#include <vector>

namespace engine {

VideoTexture::VideoTexture() : player_(std::make_unique<VideoPlayer>()) {}

VideoTexture::~VideoTexture() = default;

bool VideoTexture::load(const std::filesystem::path& path, bool withSound) {
    started_ = false;
    shownVersion_ = 0;
    if (!player_->load(path))
        return false;
    const std::vector<std::uint8_t> black(static_cast<std::size_t>(player_->width()) * player_->height() * 4, 0);
    std::vector<std::uint8_t> opaque = black;
    // Alpha is the fourth byte of each pixel: a 2 by 1 picture has 8 bytes, of which 3 and 7
    // become 255.
    for (std::size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    texture_ = std::make_shared<gfx::Texture>(player_->width(), player_->height(), opaque.data());
    if (material)
        material->setMainTexture(texture_);
    if (withSound)
        if (AudioMixer* mixer = AudioSystem::currentMixer())
            player_->setAudioOutput(mixer->createStream());
    player_->prepare();
    return true;
}

void VideoTexture::update() {
    if (!player_->loaded() || !texture_)
        return;
    // started_ limits autoPlay to one start per load, so a clip paused by the game is not resumed
    // here.
    if (autoPlay && !started_ && player_->isPrepared()) {
        player_->play();
        started_ = true;
    }
    player_->update(world().clock().unscaledDeltaTime());
    if (player_->frameVersion() != shownVersion_) {
        // Video pictures are opaque, so straight and premultiplied colour agree.
        texture_->update(0, 0, player_->width(), player_->height(), player_->pixels().data());
        shownVersion_ = player_->frameVersion();
        ++uploads_;
        if (material && material->mainTexture() != texture_)
            material->setMainTexture(texture_);
    }
}

} // namespace engine
