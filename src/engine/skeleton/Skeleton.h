// One posed instance of a skeleton asset, and the world-space attachment quads and meshes it draws.
#pragma once

#include "engine/skeleton/SkeletonData.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string_view>

namespace engine::skeleton {

// Column-major 2D affine transform: world = (a*x + b*y + tx, c*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    glm::vec2 apply(float x, float y) const { return {a * x + b * y + tx, c * x + d * y + ty}; }
    Affine2 operator*(const Affine2& o) const;
    static Affine2 fromLocal(const BoneLocal& l);
};

// A region attachment as four world-space corners: bottom-left, bottom-right, top-right, top-left of the region.
// uvs are region-relative ((0, 0) bottom-left, (1, 1) top-right); the renderer maps them into the atlas page.
// region views the attachment's name in the skeleton's data, valid while the Skeleton that drew it lives.
struct AttachmentQuad {
    std::string_view region;
    std::array<glm::vec3, 4> vertices;
    std::array<glm::vec2, 4> uvs;
    Color color;
    int drawIndex = 0; // position among all quads and meshes of this skeleton, back to front
};

struct AttachmentMesh {
    std::string_view region;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uvs; // region-relative like AttachmentQuad::uvs
    std::vector<uint16_t> triangles;
    Color color;
    int drawIndex = 0;
};

// Filled by Skeleton::draw, which reuses the lists' capacity and the meshes' buffers of the previous draw: a
// skeleton drawn every frame allocates only when it shows more than before.
struct SkeletonDrawList {
    std::vector<AttachmentQuad> quads;
    std::vector<AttachmentMesh> meshes;
    void clear() {
        quads.clear();
        meshes.clear();
    }
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data, uint64_t userId = 0);

    const SkeletonData& data() const { return *data_; }
    uint64_t userId() const { return userId_; }

    // Placement of the root in the world. scaleX -1 mirrors the skeleton.
    glm::vec3 position{0.0f};
    float scaleX = 1, scaleY = 1;
    // Multiplies every slot's alpha.
    float alpha = 1;
    // Depth reordering: while on, each attachment's z is position.z plus its slot's depth, so slots authored with a
    // depth (an axe at the strike) can sit in front of or behind other scene objects; while off every attachment
    // lies in the skeleton's plane and only the draw order separates them.
    bool depthReorder = false;

    LocalPose& pose() { return pose_; }
    const LocalPose& pose() const { return pose_; }
    void setToSetupPose();

    // Recomputes the bones' world transforms from the pose; call after animating and before drawing.
    void updateWorldTransform();
    const Affine2& boneWorld(int bone) const { return world_[static_cast<size_t>(bone)]; }
    glm::vec2 boneWorldPosition(const std::string& bone) const;

    // Fills out (cleared first) with the visible attachments in draw order. Slots without an attachment, or whose
    // alpha times the skeleton's alpha is 0, draw nothing and take no draw index.
    void draw(SkeletonDrawList& out) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    uint64_t userId_;
    LocalPose pose_;
    std::vector<Affine2> world_;
};

} // namespace engine::skeleton
