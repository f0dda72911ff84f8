/*
 * Shows a rising, fading number for each log hit, using a pool of text objects. A hit takes an
 * inactive text or makes a new one, and the end of its animation deactivates it, which is what
 * returns it to the pool. The active flag is the pool's only record of which texts are in use, so
 * switching one off early would offer it to the next hit while its tween still runs.
 */
#include "ui/ScoreTextContainer.h"

#include "scene/EventsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace grove {

void ScoreTextContainer::start() {
    // Made up front so the first chops of a run create nothing.
    while (texts_.size() < WARM_COUNT)
        make().gameObject().setActive(false);
}

void ScoreTextContainer::onEnable() {
    followings_.follow(*this, EventsController::OnLogHit,
                       [this](LogDirection d, int score) { AnimateScoreText(d, score); });
}

void ScoreTextContainer::onDisable() {
    followings_.clear();
}

// The pool grows when all its texts are busy, and nothing here shrinks it again.
engine::ui::RichText& ScoreTextContainer::take() {
    for (auto& h : texts_)
        if (auto* t = h.get(); t && !t->gameObject().activeSelf()) {
            // Activated before it is handed out, so a second hit in the same frame gets another
            // text.
            t->gameObject().setActive(true);
            return *t;
        }
    return make();
}

// The new text is left active, which marks it as taken; start switches its warm-up texts off for
// that reason.
engine::ui::RichText& ScoreTextContainer::make() {
    auto& o = engine::ui::createUIObject(gameObject(), "ScoreText");
    engine::ui::rectOf(o).setSize({400, 120});
    auto& t = o.addComponent<engine::ui::RichText>();
    if (fonts && glyphs)
        t.setFonts(fonts, glyphs);
    // A text that could be hit might make pressBelongsToUI claim a chop aimed through it.
    t.setRaycastTarget(false);
    t.setFontSize(fontSize);
    t.setAlignment(engine::ui::TextAnchor::MiddleCenter);
    t.setOutline(6, {0.2f, 0.12f, 0.08f, 1.0f});
    texts_.push_back(engine::handleOf(t));
    return t;
}

glm::vec4 ScoreTextContainer::bonusColor() {
    if (!characters)
        return color;
    try {
        return characters->GetSelectedBonusPointsColor();
    } catch (const UICharactersError& e) {
        // A chop must still show its points; say once why they are in the default colour.
        if (!colourFaultLogged_)
            engine::Log::warn("hud", "{}", e.what());
        colourFaultLogged_ = true;
        return color;
    }
}

engine::ui::RichText* ScoreTextContainer::AnimateScoreText(LogDirection direction, int score) {
    auto& t = take();
    const glm::vec2 rest = direction == LogDirection::Right ? spawnRightText : spawnLeftText;
    auto& rt = t.rectTransform();
    rt.setAnchoredPosition(rest);
    // Plain digits: a log's points are small and read at a glance.
    t.setText("+" + std::to_string(score));
    const glm::vec4 c = bonusColor();
    // The fade below starts from the current alpha, so the text has to begin transparent.
    t.setColor({c.r, c.g, c.b, 0.0f});
    auto& tweens = world().tweens();
    const auto text = engine::handleOf(t);
    const auto rect = engine::handleOf(rt);
    // Only y is tweened; x is read back from the rectangle on each write and so stays as placed.
    const auto rise = [&tweens, rect](float y) {
        return tweens.to<float>([rect] { return rect.get() ? rect.get()->anchoredPosition().y : 0.0f; },
                                [rect](float v) {
                                    if (auto* r = rect.get())
                                        r->setAnchoredPosition({r->anchoredPosition().x, v});
                                },
                                y, 0.2f);
    };
    const auto fade = [&tweens, text](float a) {
        return tweens.to<float>([text] { return text.get() ? text.get()->alpha() : 0.0f; },
                                [text](float v) {
                                    if (auto* x = text.get())
                                        x->setAlpha(v);
                                },
                                a, 0.2f);
    };
    // Each join runs a fade together with the rise before it. With a rest height of 100 and a step
    // of 40, the text climbs to 140 in 0.2 s, waits stayDelay, then climbs to 180 while fading
    // out.
    auto sequence = tweens.sequence();
    sequence.append(rise(rest.y + step))
        .join(fade(0.98f))
        .appendInterval(stayDelay)
        .append(rise(rest.y + 2.0f * step))
        .join(fade(0.0f))
        .onComplete([text, rect, rest] {
            if (auto* r = rect.get())
                r->setAnchoredPosition(rest);
            if (auto* x = text.get())
                x->gameObject().setActive(false);
        })
        .bindTo(t.gameObject().handle());
    // The text still belongs to the pool, and a later hit may reuse it once this animation has
    // ended, so callers should not hold on to the pointer.
    return &t;
}

} // namespace grove
