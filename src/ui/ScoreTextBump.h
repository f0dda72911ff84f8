// The score pop-up of the game-over count-up: a copy of the score that swells, rises and fades, then goes back to
// its pool.
#pragma once

#include "scene/ISpawnable.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <memory>

namespace engine::ui {
struct TextSpriteSet;
}

namespace grove {

struct UiResources;

// Pooled. Its sequence is bound to its object; a despawn (also the screen's leaving) stops it.
class ScoreTextBump : public engine::Behaviour, public QMK::ISpawnable {
public:
    static constexpr const char* SCORE_FORMAT = "{0:N0} <sprite=0>";
    static constexpr float END_SCALE = 1.3f;
    static constexpr float SHOWN_ALPHA = 0.9f;
    static constexpr float FADE_IN_SHARE = 0.2f;
    // It rises by this many of its own heights, staying clear of the title above the score.
    static constexpr float RISE_HEIGHTS = 0.5f;

    engine::ComponentHandle<engine::ui::RichText> scoreText;

    engine::ui::RectTransform& RectTransform() { return engine::ui::rectOf(gameObject()); }

    void AnimateWithDuration(int score, float duration = 0.3f, float fadeOutDelay = 0.7f);
    bool animating() const { return sequence_.alive(); }

    void OnSpawn() override {}
    void OnDespawn() override { sequence_.kill(); }

private:
    engine::TweenRef sequence_;
};

// The pop-up template: a text in the game's look sized size, with the inline sprites of spriteSet.
engine::Prefab scoreTextBumpTemplate(const UiResources& ui, std::shared_ptr<const engine::ui::TextSpriteSet> spriteSet,
                                     glm::vec2 size, float fontSize);

} // namespace grove
