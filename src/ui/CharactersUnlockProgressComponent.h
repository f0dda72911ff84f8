// The characters screen's progress tree: a trunk that fills with the all-time total and a crown that rides its top.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>

namespace engine::ui {
class Image;
class RectTransform;
} // namespace engine::ui

namespace grove {

// The tree grows through fixed stages; between two stages the fill, the crown's place and its horizontal scale
// move together. The three sequences run on unscaled time and are replaced by the next ApplyProgress.
class CharactersUnlockProgressComponent : public engine::Behaviour {
public:
    static constexpr float MIN_PROGRESS = 0.01f;
    static constexpr std::size_t STAGES = 8;

    engine::ComponentHandle<engine::ui::Image> activeTree;
    engine::ComponentHandle<engine::ui::RectTransform> treeTop;
    std::array<float, STAGES> stageFillRate{0.01f, 0.185f, 0.35f, 0.515f, 0.69f, 0.855f, 0.97f, 1.0f};
    // The crown's anchored position (x, y) and horizontal scale (z) at each stage.
    std::array<glm::vec3, STAGES> stageTopOffsetData{
        glm::vec3{-6.0f, -640.0f, 1.3f}, glm::vec3{-9.5f, -410.0f, 1.1f}, glm::vec3{-8.0f, -195.0f, 1.0f},
        glm::vec3{-11.5f, 21.0f, 1.0f},  glm::vec3{-15.0f, 249.0f, 1.0f}, glm::vec3{-20.0f, 465.0f, 1.0f},
        glm::vec3{-26.0f, 641.0f, 1.0f}, glm::vec3{-26.0f, 641.0f, 1.0f}};

    // Grows the tree from its first stage to progress (at least MIN_PROGRESS), taking speed seconds per unit of
    // fill; onUpdateCallback (may be empty) runs at every update of the fill.
    void ApplyProgress(float progress, float speed, std::function<void()> onUpdateCallback);
    float GetActiveTreeFillAmount() const;
    // The growth is still on its way.
    bool growing() const { return fill_.alive(); }
    void stopGrowing();

protected:
    void onDisable() override { stopGrowing(); }

private:
    engine::TweenRef fill_;
    engine::TweenRef move_;
    engine::TweenRef scale_;
};

} // namespace grove
