// A video clip playing into a texture: each new picture of its player is uploaded once, and shown by a material.
#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/Material.h"
#include "engine/video/VideoPlayer.h"

#include <filesystem>
#include <memory>

namespace engine {

// update(): the player advances by the frame's unscaled time; when its frameVersion moved, the picture goes
// into the texture (and, when a material is set, becomes its main texture). With autoPlay the clip starts as
// soon as it is prepared. Loading makes the texture (black until the first picture).
class VideoTexture : public Component {
public:
    VideoTexture();
    ~VideoTexture() override;

    // False (reason in player().error()) when the clip cannot be opened. withSound routes its sound track
    // through the current AudioSystem's mixer, when there is one.
    bool load(const std::filesystem::path& path, bool withSound = true);

    VideoPlayer& player() { return *player_; }
    const std::shared_ptr<gfx::Texture>& texture() const { return texture_; }
    // Not owned; must outlive the component.
    gfx::Material* material = nullptr;
    bool autoPlay = true;
    std::uint64_t uploads() const { return uploads_; }

protected:
    void update() override;

private:
    std::unique_ptr<VideoPlayer> player_;
    std::shared_ptr<gfx::Texture> texture_;
    std::uint64_t shownVersion_ = 0;
    std::uint64_t uploads_ = 0;
    bool started_ = false;
};

} // namespace engine
