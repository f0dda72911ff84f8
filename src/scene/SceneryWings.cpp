/*
 * Walks the object tree from its own object downwards in each late update and adds mirrored copies
 * where a sprite or skeleton is wide enough. Sprites get child objects marked SceneryWing,
 * skeletons get extra matrices in their copies list. Both also record that the work is done, so
 * repeated passes add nothing to a piece that has them. The walk turns back at a marked object,
 * which keeps copies from being copied in turn.
 */
#include "scene/SceneryWings.h"

#include "engine/components/SkeletonAnimation.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace grove {
namespace {

// A sprite 10.795 wide still counts as 10.8, so a small rounding in its size does not cost it its
// wings.
constexpr float SLACK = 0.01f;

// Direct children are enough to look at, since addMirrored parents a copy straight to its sprite.
bool hasWings(const engine::GameObject& o) {
    for (const auto* c : o.transform().children())
        if (c->gameObject().getComponent<SceneryWing>())
            return true;
    return false;
}

engine::SpriteRenderer& addMirrored(engine::GameObject& owner, const char* name, const engine::SpriteRenderer& source,
                                    const engine::gfx::Sprite& sprite, glm::vec2 offset, bool flipX, bool flipY,
                                    int order) {
    auto& wing = owner.world().createObject(name, &owner.transform());
    wing.transform().setLocalPosition({offset, 0.0f});
    wing.addComponent<SceneryWing>();
    auto& s = wing.addComponent<engine::SpriteRenderer>(sprite);
    s.sortingLayer = source.sortingLayer;
    s.orderInLayer = order;
    s.material = source.material;
    s.color = source.color;
    // The flips combine as an exclusive or: mirroring a source already flipped in x gives an
    // unflipped copy, and false keeps the source's flip. The patch relies on the latter, because
    // its source is the finished wing.
    s.flipX = flipX != source.flipX;
    s.flipY = flipY != source.flipY;
    return s;
}

void addWing(engine::GameObject& owner, const engine::SpriteRenderer& source, glm::vec2 offset, bool flipX,
             bool flipY) {
    auto& wing = addMirrored(owner, "Wing", source, source.sprite, offset, flipX, flipY, source.orderInLayer);
    // The patch mirrored with the copy, drawn just over it.
    if (const auto* patch = owner.getComponent<SceneryWingPatch>())
        addMirrored(wing.gameObject(), "Wing patch", wing, patch->sprite,
                    {flipX ? -patch->offset.x : patch->offset.x, flipY ? -patch->offset.y : patch->offset.y}, false,
                    false, source.orderInLayer + 1);
}

} // namespace

void SceneryWings::lateUpdate() {
    widen(gameObject());
}

// Measures the setup pose, not the current one, so the result does not depend on the moment of the
// animation.
void SceneryWings::widen(engine::SkeletonAnimation& skeleton) const {
    if (!skeleton.copies.empty())
        return;
    // The widest piece of its setup pose, and where its middle lies on the object (the scenery's bones are not
    // turned, so their offsets add up).
    float width = 0.0f, middle = 0.0f;
    const auto& data = skeleton.skeleton().data();
    for (const auto& slot : data.slots)
        for (const auto& a : slot.attachments) {
            float x = a.x, scale = std::abs(a.scaleX);
            // Climbs to the root, whose parent is negative. A piece 6 wide under a bone scaled by
            // 2 counts as 12.
            for (int b = slot.bone; b >= 0; b = data.bones[std::size_t(b)].parent) {
                x += data.bones[std::size_t(b)].setup.x;
                scale *= std::abs(data.bones[std::size_t(b)].setup.scaleX);
            }
            if (a.width * scale > width) {
                width = a.width * scale;
                middle = x;
            }
        }
    if (width < designWidth - SLACK)
        return;
    for (const float side : {-1.0f, 1.0f}) {
        // x -> 2 * middle - x, then a piece's width aside.
        glm::mat4 m(1.0f);
        // The scale acts on a point first, then the shift. With middle 1, width 12 and side 1, the
        // right edge 7 stays at 7 and the left edge -5 lands on 19, so the copy joins on without a
        // gap.
        m = glm::translate(m, glm::vec3(2.0f * middle + side * width, 0.0f, 0.0f));
        m = glm::scale(m, glm::vec3(-1.0f, 1.0f, 1.0f));
        skeleton.copies.push_back(m);
    }
}

void SceneryWings::widen(engine::GameObject& o) {
    if (o.getComponent<SceneryWing>())
        return;
    if (auto* skeleton = o.getComponent<engine::SkeletonAnimation>())
        widen(*skeleton);
    if (const auto* s = o.getComponent<engine::SpriteRenderer>();
        s && s->sprite.size.x >= designWidth - SLACK && !hasWings(o)) {
        const glm::vec2 size = s->sprite.size;
        const bool tall = size.y >= designHeight - SLACK;
        // A 10.8 by 19.2 sprite gets five copies, at (±10.8, 0), (±10.8, 19.2) and (0, 19.2); a
        // lower one gets the first two.
        for (const float side : {-1.0f, 1.0f}) {
            addWing(o, *s, {side * size.x, 0.0f}, true, false);
            if (tall)
                addWing(o, *s, {side * size.x, size.y}, true, true);
        }
        if (tall)
            addWing(o, *s, {0.0f, size.y}, false, true);
    }
    // The child count is read anew at each step, so wings added just above are visited too and
    // return at the marker test.
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        if (auto* c = o.transform().child(i))
            widen(c->gameObject());
}

} // namespace grove
