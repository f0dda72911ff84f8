/*
 * Dresses a pooled log or barrel afresh at each launch, since the current character may have
 * changed between two flights. showLook turns the model id and each piece's suffix into a sprite
 * from the atlases, then does the same for the splinter emitter. For a barrel it goes on to
 * updateExplosion, which swaps the explosion object and hands its view to the TntController.
 */
#include "scene/LogLook.h"

#include "scene/CharacterManager.h"
#include "scene/SkeletonView.h"
#include "scene/TntController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {
namespace {

// The returned pointer aims into out, so it holds only until the next call with the same out.
const engine::gfx::Sprite* resolve(const VellAssets* assets, const SpriteKey* key,
                                   std::optional<engine::gfx::Sprite>& out) {
    const auto* atlas = key && assets ? assets->findAtlas(key->atlas) : nullptr;
    out = atlas ? atlas->sprite(key->region) : std::nullopt;
    return out ? &*out : nullptr;
}

} // namespace

void LogLook::showLook(ThemeLogStats* stats, const std::string& logID) {
    std::optional<engine::gfx::Sprite> sprite;
    for (auto& piece : pieces) {
        auto* r = piece.renderer.get();
        if (!r)
            continue;
        const SpriteKey* key = stats ? stats->GetLogTexture(logID + piece.suffix) : nullptr;
        if (const auto* s = resolve(assets, key, sprite)) {
            r->sprite = *s;
            r->color.a = 1.0f;
        } else {
            r->sprite = {};
            r->color.a = 0.0f;
        }
    }
    // Without a splinter picture the shared emitter keeps the one it had.
    const auto* chips = stats ? stats->GetSplinterMaterial() : nullptr;
    if (auto* ps = splinters.get(); ps && chips)
        if (const auto* s = resolve(assets, &chips->front(), sprite))
            ps->sprite = *s;
    if (tnt)
        updateExplosion();
}

void LogLook::updateExplosion() {
    const auto* manager = CharacterManager::Instance();
    const auto* data = manager ? manager->CurrentCharacterData() : nullptr;
    auto* barrel = tnt.get();
    // Comparing sources avoids a rebuild at every launch; a character without an explosion leaves
    // the old one in place.
    if (!data || !barrel || !data->effects.explosion || data->effects.explosionSource == explosionSource_)
        return;
    if (auto* old = explosion_.get(); old && explosion_.alive())
        world().destroy(*old);
    auto& boom = world().instantiate(*data->effects.explosion, &transform());
    boom.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    boom.setActive(false);
    explosion_ = boom.handle();
    explosionSource_ = data->effects.explosionSource;
    auto* view = boom.getComponent<SkeletonView>();
    barrel->skeletonAnimation = view ? engine::handleOf(*view) : engine::ComponentHandle<SkeletonView>{};
    barrel->boomAnimationKey = data->effects.boomAnimationKey;
}

} // namespace grove
