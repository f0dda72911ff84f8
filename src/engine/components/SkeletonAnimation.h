// A skeleton on a scene object: its animation state advanced each frame, its attachments drawn from an atlas.
#pragma once

#include "engine/components/Drawable.h"
#include "engine/event/Event.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/skeleton/AnimationState.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// update(): the state advances by the frame's game time (unscaled when asked) and poses the skeleton, so
// animation events and completions are raised from this object's update, once per pass. The skeleton is posed
// in the object's space (its root at the object's origin) and drawn with the object's world matrix. Regions
// missing from the atlas are logged once and skipped. Both events are guarded per listener.
class SkeletonAnimation : public Drawable {
public:
    // The atlas is not owned and must outlive this component.
    SkeletonAnimation(std::shared_ptr<const skeleton::SkeletonData> data, const gfx::TextureAtlas* atlas);

    skeleton::Skeleton& skeleton() { return skeleton_; }
    skeleton::AnimationState& state() { return state_; }
    const gfx::TextureAtlas* atlas() const { return atlas_; }
    bool unscaledTime = false;
    glm::vec4 color{1.0f};
    // The same pose drawn again through each of these, local to the object (a mirrored copy beside it, say).
    std::vector<glm::mat4> copies;

    // Every keyed event of every entry, after the entry's own callback.
    Event<const skeleton::Event&> onAnimationEvent{"skeleton event"};
    // Each time an entry passes the end of its animation; the animation's name.
    Event<const std::string&> onAnimationComplete{"skeleton complete"};

    // Shortcut for state().setAnimation.
    skeleton::TrackEntryId play(const std::string& animation, bool loop, int track = 0);

    void submit(gfx::Renderer& renderer, const glm::mat4& world) override;

protected:
    void update() override;

private:
    std::shared_ptr<const skeleton::SkeletonData> data_;
    const gfx::TextureAtlas* atlas_;
    skeleton::Skeleton skeleton_;
    skeleton::AnimationState state_;
    skeleton::SkeletonDrawList list_;
    // The draw list's quads and meshes merged in draw order; kept so that a frame's submit allocates nothing.
    struct Piece {
        int drawIndex;
        const skeleton::AttachmentQuad* quad;
        const skeleton::AttachmentMesh* mesh;
    };
    std::vector<Piece> pieces_;
    std::vector<gfx::Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    bool warnedRegion_ = false;
};

} // namespace engine
