/*
 * Plays the score pop-up on a pooled object and builds the prefab such objects are made from. The
 * template stores a handle to its text child in the component, and AnimateWithDuration animates
 * that text's alpha together with the object's own scale and height. It resets what the last use
 * left behind, then runs overlapping tweens in one sequence. The sequence's end gives the object
 * back to the pool.
 */
#include "ui/ScoreTextBump.h"

#include "ui/ScreenParts.h"
#include "ui/UiResources.h"

#include "scene/PoolManager.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/ui/NumberFormat.h"

namespace grove {

// fadeOutDelay is a share of duration, not seconds. With the defaults 0.3 and 0.7 the fade-in ends
// at 0.06 s, the fade-out starts at 0.21 s and takes the remaining 0.09 s.
void ScoreTextBump::AnimateWithDuration(int score, float duration, float fadeOutDelay) {
    auto* text = scoreText.get();
    if (!text)
        return;
    if (auto* audio = AudioManager::Instance())
        audio->PlayScoreBumpSound();
    text->setColor({1.0f, 1.0f, 1.0f, 0.0f});
    auto& tr = transform();
    tr.setLocalScale(glm::vec3(1.0f));
    text->setText(engine::ui::format(SCORE_FORMAT, score));
    gameObject().setActive(true);

    auto& tweens = world().tweens();
    // The tweens hold a handle rather than the pointer: once the text is gone, reads give 0 and
    // writes do nothing.
    const auto textHandle = scoreText;
    const auto textAlphaTo = [&tweens, textHandle](float end, float seconds) {
        return tweens.to<float>([textHandle] { return textHandle.get() ? textHandle.get()->color().a : 0.0f; },
                                [textHandle](float a) {
                                    if (auto* t = textHandle.get()) {
                                        glm::vec4 c = t->color();
                                        c.a = a;
                                        t->setColor(c);
                                    }
                                },
                                end, seconds);
    };
    // The position is not reset, so the rise starts wherever the object stands at the call; place
    // it first.
    const glm::vec3 from = tr.position();
    // Must follow the scale reset above, or a reused object would still count its END_SCALE. A
    // height of 100 at a parent scale of 0.5 rises 100 * 0.5 * 0.5 = 25.
    const float rise = RectTransform().size().y * RISE_HEIGHTS * tr.lossyScale().y;
    const auto self = engine::handleOf(*this);
    // A run still going would write the same scale, height and alpha as the new one, and despawn
    // the object early.
    sequence_.kill();
    sequence_ = tweens.sequence();
    sequence_
        .insert(0.0f, tweens.to<glm::vec3>([&tr] { return tr.localScale(); }, [&tr](glm::vec3 s) { tr.setLocalScale(s); },
                                           glm::vec3(END_SCALE), duration)
                          .setEase(engine::Ease::OutQuart))
        .insert(0.0f, textAlphaTo(SHOWN_ALPHA, duration * FADE_IN_SHARE).setEase(engine::Ease::OutQuart))
        .insert(0.0f, tweens.to<float>([&tr] { return tr.position().y; },
                                       [&tr](float y) {
                                           glm::vec3 p = tr.position();
                                           p.y = y;
                                           tr.setPosition(p);
                                       },
                                       from.y + rise, duration)
                          .setEase(engine::Ease::OutQuart))
        .insert(duration * fadeOutDelay,
                textAlphaTo(0.0f, duration - duration * fadeOutDelay).setEase(engine::Ease::OutQuart))
        .onComplete([self] {
            if (auto* b = self.get())
                QMK::PoolManager::Despawn(b->gameObject());
        })
        .bindTo(gameObject().handle());
}

engine::Prefab scoreTextBumpTemplate(const UiResources& ui, std::shared_ptr<const engine::ui::TextSpriteSet> spriteSet,
                                     glm::vec2 size, float fontSize) {
    engine::Prefab p;
    p.name = "ScoreTextBump";
    // ui is captured by reference, so it must outlive the prefab; the sprite set is shared by the
    // copies built.
    p.build = [&ui, spriteSet = std::move(spriteSet), size, fontSize](engine::GameObject& o) {
        auto& rt = engine::ui::rectOf(o);
        rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt.setPivot({0.5f, 0.5f});
        rt.setSize(size);
        auto& text = addText(FittedLayout{&o, size}, ui, "Text", "", {size * 0.5f, size}, static_cast<int>(fontSize));
        text.setWrap(false);
        text.setSpriteSet(spriteSet);
        o.addComponent<ScoreTextBump>().scoreText = engine::handleOf(text);
    };
    return p;
}

} // namespace grove
