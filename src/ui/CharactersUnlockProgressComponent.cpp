/*
 * Animates a tree picture growing from its first stage up to a given progress, with the top piece
 * moving and changing width along with it. ApplyProgress resets both to stage 0 and builds three
 * parallel sequences, for fill, position and horizontal scale, with one step per stage and equal
 * durations, so the three stay in step. A new call stops the sequences of the one before.
 */
#include "ui/CharactersUnlockProgressComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace grove {

float CharactersUnlockProgressComponent::GetActiveTreeFillAmount() const {
    const auto* tree = activeTree.get();
    return tree ? tree->fillAmount() : 0.0f;
}

void CharactersUnlockProgressComponent::stopGrowing() {
    fill_.kill();
    move_.kill();
    scale_.kill();
}

// speed is the time per unit of fill, so a larger value is slower: from 0.25 to 0.5 at speed 2
// takes 0.5 s. stageFillRate must rise from stage to stage.
void CharactersUnlockProgressComponent::ApplyProgress(float progress, float speed,
                                                      std::function<void()> onUpdateCallback) {
    stopGrowing();
    const auto tree = activeTree;
    const auto top = treeTop;
    if (auto* t = tree.get())
        t->setFillAmount(stageFillRate[0]);
    if (auto* r = top.get()) {
        r->setAnchoredPosition({stageTopOffsetData[0].x, stageTopOffsetData[0].y});
        r->transform().setLocalScale({stageTopOffsetData[0].z, 1.0f, 1.0f});
    }
    auto& tweens = world().tweens();
    fill_ = tweens.sequence();
    move_ = tweens.sequence();
    scale_ = tweens.sequence();
    const float p = std::max(progress, MIN_PROGRESS);
    for (std::size_t i = 0; i + 1 < STAGES; ++i) {
        const float from = stageFillRate[i];
        const float to = stageFillRate[i + 1];
        const glm::vec3 a = stageTopOffsetData[i];
        const glm::vec3 b = stageTopOffsetData[i + 1];
        const bool last = p < to;
        // With a stage from 0.2 to 0.5 and p at 0.35, f is 0.5: the fill stops at 0.35 and the top
        // halfway between the two offsets. Progress past the final rate ends at that rate.
        const float f = last ? (p - from) / (to - from) : 1.0f;
        const float fill = last ? p : to;
        const float duration = (fill - from) * speed;
        const glm::vec3 at = a + (b - a) * f;
        fill_.append(tweens
                         .to<float>([tree] { return tree.get() ? tree.get()->fillAmount() : 0.0f; },
                                    [tree](float v) {
                                        if (auto* t = tree.get())
                                            t->setFillAmount(v);
                                    },
                                    fill, duration)
                         .setEase(engine::Ease::Linear));
        move_.append(tweens
                         .to<glm::vec2>([top] { return top.get() ? top.get()->anchoredPosition() : glm::vec2(0.0f); },
                                        [top](glm::vec2 v) {
                                            if (auto* r = top.get())
                                                r->setAnchoredPosition(v);
                                        },
                                        glm::vec2{at.x, at.y}, duration)
                         .setEase(engine::Ease::Linear));
        scale_.append(tweens
                          .to<float>([top] { return top.get() ? top.get()->transform().localScale().x : 1.0f; },
                                     [top](float v) {
                                         if (auto* r = top.get())
                                             r->transform().setLocalScale({v, 1.0f, 1.0f});
                                     },
                                     at.z, duration)
                          .setEase(engine::Ease::Linear));
        if (last)
            break;
    }
    // The steps are linear and the easing lies on the whole sequence, so growth speeds up and
    // slows down once, not at every stage.
    for (auto* seq : {&fill_, &move_, &scale_})
        seq->setEase(engine::Ease::InOutCubic).setUnscaled().bindTo(gameObject().handle());
    // Hung on fill_ alone, so the callback does not run once for each of the three sequences.
    if (onUpdateCallback)
        fill_.onUpdate([cb = std::move(onUpdateCallback)] { cb(); });
}

} // namespace grove
