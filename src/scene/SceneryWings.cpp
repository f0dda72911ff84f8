#include "scene/SceneryWings.h"

#include "engine/components/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {
namespace {

constexpr float SLACK = 0.01f;

bool hasWings(const engine::GameObject& o) {
    for (const auto* c : o.transform().children())
        if (c->gameObject().getComponent<SceneryWing>())
            return true;
    return false;
}

void addWing(engine::GameObject& owner, const engine::SpriteRenderer& source, glm::vec2 offset, bool flipX, bool flipY) {
    auto& wing = owner.world().createObject("Wing", &owner.transform());
    wing.transform().setLocalPosition({offset, 0.0f});
    wing.addComponent<SceneryWing>();
    auto& s = wing.addComponent<engine::SpriteRenderer>(source.sprite);
    s.sortingLayer = source.sortingLayer;
    s.orderInLayer = source.orderInLayer;
    s.material = source.material;
    s.color = source.color;
    s.flipX = flipX != source.flipX;
    s.flipY = flipY != source.flipY;
}

} // namespace

void SceneryWings::lateUpdate() {
    widen(gameObject());
}

void SceneryWings::widen(engine::GameObject& o) {
    if (o.getComponent<SceneryWing>())
        return;
    if (const auto* s = o.getComponent<engine::SpriteRenderer>();
        s && s->sprite.size.x >= designWidth - SLACK && !hasWings(o)) {
        const glm::vec2 size = s->sprite.size;
        const bool tall = size.y >= designHeight - SLACK;
        for (const float side : {-1.0f, 1.0f}) {
            addWing(o, *s, {side * size.x, 0.0f}, true, false);
            if (tall)
                addWing(o, *s, {side * size.x, size.y}, true, true);
        }
        if (tall)
            addWing(o, *s, {0.0f, size.y}, false, true);
    }
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        if (auto* c = o.transform().child(i))
            widen(c->gameObject());
}

} // namespace grove
