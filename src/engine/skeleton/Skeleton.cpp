/*
 * Turns a local pose into world transforms, and those into quads and meshes in draw order. After a
 * change to the pose, the scale or the x and y position, updateWorldTransform must run before draw
 * or boneWorldPosition, which read the stored transforms. alpha, position.z and depthReorder are
 * read at draw time and need no such call.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine::skeleton {

// The right-hand side acts first, hence parent * local. A move by 10 times a scale of 2 takes x =
// 3 to 16; the other order would give 26.
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
            c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
}

// Scales, then rotates (in degrees), then moves: with scaleX 2 and a rotation of 90, the point (1,
// 0) lands at (0, 2) before the move.
Affine2 Affine2::fromLocal(const BoneLocal& l) {
    const float r = l.rotation * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * l.scaleX, -sn * l.scaleY, sn * l.scaleX, cs * l.scaleY, l.x, l.y};
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data, uint64_t userId)
    : data_(std::move(data)), userId_(userId) {
    if (!data_)
        throw std::invalid_argument("Skeleton needs data");
    pose_ = data_->setupPose();
    world_.resize(data_->bones.size());
    updateWorldTransform();
}

// Resets the local pose only; the world transforms keep their old values until
// updateWorldTransform runs.
void Skeleton::setToSetupPose() {
    data_->resetToSetupPose(pose_);
}

void Skeleton::updateWorldTransform() {
    const Affine2 root{scaleX, 0, 0, scaleY, position.x, position.y};
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        const int parent = data_->bones[i].parent;
        const Affine2 local = Affine2::fromLocal(pose_.bones[i]);
        // One pass is enough only if each parent comes before its children in the bone list; a
        // later parent would still hold the transform of the previous call.
        world_[i] = (parent < 0 ? root : world_[static_cast<size_t>(parent)]) * local;
    }
}

glm::vec2 Skeleton::boneWorldPosition(const std::string& bone) const {
    const int i = data_->findBone(bone);
    if (i < 0)
        return glm::vec2(position);
    const Affine2& w = world_[static_cast<size_t>(i)];
    return {w.tx, w.ty};
}

void Skeleton::draw(SkeletonDrawList& out) const {
    out.quads.clear(); // trivially destructible: the capacity stays
    std::size_t meshes = 0;
    // Quads and meshes share this count, so their order can be rebuilt from two lists: region,
    // mesh, region gives quads 0 and 2 and mesh 1. Skipped slots use no number.
    int drawIndex = 0;
    for (int slotIndex : pose_.drawOrder) {
        const auto s = static_cast<size_t>(slotIndex);
        const SlotData& slot = data_->slots[s];
        const int att = pose_.slotAttachments[s];
        if (att < 0)
            continue;
        Color color = pose_.slotColors[s];
        color.a *= alpha;
        if (color.a <= 0.0f)
            continue;
        const AttachmentData& a = slot.attachments[static_cast<size_t>(att)];
        const Affine2& bone = world_[static_cast<size_t>(slot.bone)];
        const float z = position.z + (depthReorder ? slot.depth : 0.0f);
        if (a.type == AttachmentType::Region) {
            const Affine2 m = bone * Affine2::fromLocal({a.x, a.y, a.rotation, a.scaleX, a.scaleY});
            // The region is centred on its own origin, so a width of 10 spans -5 to 5 before the
            // attachment and bone transforms.
            const float hw = a.width * 0.5f, hh = a.height * 0.5f;
            AttachmentQuad& q = out.quads.emplace_back();
            q.region = a.region;
            const glm::vec2 corners[4] = {m.apply(-hw, -hh), m.apply(hw, -hh), m.apply(hw, hh), m.apply(-hw, hh)};
            for (size_t k = 0; k < 4; ++k)
                q.vertices[k] = glm::vec3(corners[k], z);
            q.uvs = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
            q.color = color;
            q.drawIndex = drawIndex++;
        } else {
            // Overwritten in place: the vectors keep the capacity of earlier draws.
            if (meshes == out.meshes.size())
                out.meshes.emplace_back();
            AttachmentMesh& mesh = out.meshes[meshes++];
            mesh.region = a.region;
            mesh.vertices.clear();
            mesh.uvs.clear();
            // Coordinates come in x, y pairs; testing k + 1 leaves out an unpaired last value.
            for (size_t k = 0; k + 1 < a.vertices.size(); k += 2)
                mesh.vertices.emplace_back(bone.apply(a.vertices[k], a.vertices[k + 1]), z);
            for (size_t k = 0; k + 1 < a.uvs.size(); k += 2)
                mesh.uvs.emplace_back(a.uvs[k], a.uvs[k + 1]);
            mesh.triangles = a.triangles;
            mesh.color = color;
            mesh.drawIndex = drawIndex++;
        }
    }
    // Meshes beyond this draw's count go (they are rare and seldom toggle).
    out.meshes.erase(out.meshes.begin() + static_cast<std::ptrdiff_t>(meshes), out.meshes.end());
}

} // namespace engine::skeleton
