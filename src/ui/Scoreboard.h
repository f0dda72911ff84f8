// One page of the scoreboard: up to sixteen tiles in a grid that slides in from the left and out to the right.
#pragma once

#include "scene/ISpawnable.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace grove {

class ScoreboardContainer;
class ScoreboardItem;

// Pooled: taking a board does nothing more, giving it back stops its slides and returns its tiles to the pool.
// Tiles are lit in order, one per Animate; animatedItems counts them (0..tile count).
class Scoreboard : public engine::Behaviour, public QMK::ISpawnable {
public:
    static constexpr float ANIM_DURATION = 0.15f;
    static constexpr float X_OFFSET = 100.0f;
    // A single row up to this many tiles; more go in two rows of this many columns.
    static constexpr int ROW_LENGTH = 8;

    engine::ComponentHandle<engine::ui::RectTransform> rectTransform; // its own when not set
    engine::ComponentHandle<engine::ui::CanvasGroup> canvasGroup;     // its own when not set
    engine::ComponentHandle<engine::ui::GridLayoutGroup> gridLayout;  // its own when not set
    engine::ComponentHandle<ScoreboardContainer> scoreboardContainer;
    std::vector<engine::ComponentHandle<ScoreboardItem>> spawnedScoreboardItems;
    // The grid's top and bottom padding as built, restored whenever the tiles fit in one row.
    glm::vec2 initGridPadding{0.0f};
    int animatedItems = 0;
    engine::TweenRef showSequence;
    engine::TweenRef hideSequence;

    engine::ui::RectTransform* RectTransform() const { return rectTransform.get(); }
    engine::ui::CanvasGroup* CanvasGroup() const { return canvasGroup.get(); }

    void CreateWithCount(ScoreboardContainer& container, int count, const engine::Prefab& itemTemplate);
    // Lights the next tile; when it has lit, the container hears of a full page, else cb runs.
    void Animate(std::function<void()> cb);
    void Reset();
    void RebuildLayout();
    void ShowCanvasAnimated(std::function<void()> cb = {});
    void HideCanvasAnimated(std::function<void()> cb = {});
    void ResetSequences();

    void OnSpawn() override {}
    void OnDespawn() override;

protected:
    void awake() override;
    void start() override;

private:
    int tileChildren() const;
};

} // namespace grove
