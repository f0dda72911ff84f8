#include "scene/OrthoCameraScaler.h"

#include "scene/ScreenUtils.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace grove {

namespace {
bool keepsHeight(float aspect) {
    return aspect < OrthoCameraScaler::MIN_WIDTH_ASPECT || aspect > OrthoCameraScaler::MAX_WIDTH_ASPECT;
}
} // namespace

void OrthoCameraScaler::start() {
    initRatio = resolution.x / resolution.y;
    if (auto* c = mCamera.get())
        initOrthoSize = c->orthographicSize();
    const auto screen = ScreenUtils::ScreenSize();
    mathHeight = keepsHeight(screen.x / screen.y);
    screenWidth = screen.x;
    screenHeight_ = screen.y;
    CalculateOrthoSize();
}

void OrthoCameraScaler::CalculateOrthoSize() {
    auto* c = mCamera.get();
    if (!c)
        return;
    const auto screen = ScreenUtils::ScreenSize();
    const float aspect = screen.x / screen.y;
    const float designed = mathHeight ? initOrthoSize : initOrthoSize * (initRatio / aspect);
    if (playArea.z <= playArea.x || playArea.w <= playArea.y) {
        c->setOrthographicSize(designed);
        return;
    }
    const Fit fit = fitPlayArea(aspect, designed);
    c->setOrthographicSize(fit.size);
    const glm::vec3 p = c->transform().position();
    c->transform().setPosition({p.x, fit.centreY, p.z});
}

OrthoCameraScaler::Fit OrthoCameraScaler::fitPlayArea(float aspect, float designed) const {
    // The camera stays centred on x = 0: the logs' spawn points are symmetric about it, so every screen keeps the
    // same time from a spawn to the strike.
    const float halfWidth = std::max(std::fabs(playArea.x), std::fabs(playArea.z));
    const float height = playArea.w - playArea.y;
    // Below this share of the screen left to the play area the HUD's room is not kept any more.
    constexpr float MIN_SHARE = 0.25f;
    float size = designed;
    float band = 0.0f; // world height kept free above the play area
    if (aspect <= 1.0f) {
        const float share = std::max(MIN_SHARE, 1.0f - portraitTopBand * aspect);
        size = std::max({size, halfWidth / aspect, height / (2.0f * share)});
        band = (1.0f - share) * 2.0f * size;
    } else {
        // In landscape the play area alone decides: the designed width (or, beyond aspect 2, height) would crop it
        // or shrink the chopper to a corner of the view.
        size = 0.0f;
        const float share = std::max(MIN_SHARE * aspect, aspect - 2.0f * landscapeSideColumn);
        size = std::max({size, halfWidth / share, height / 2.0f});
    }
    float centre = 0.0f;
    if (size < artHalfHeight)
        centre = std::clamp(centre, -artHalfHeight + size, artHalfHeight - size);
    const float lowest = playArea.w + band - size; // the view's top reaches the play area's top and the band
    const float highest = playArea.y + size;        // the view's bottom reaches the play area's bottom
    centre = lowest <= highest ? std::clamp(centre, lowest, highest) : (lowest + highest) / 2.0f;
    return {size, centre};
}

void OrthoCameraScaler::update() {
    const auto screen = ScreenUtils::ScreenSize();
    // A change of height alone (a desktop window resized vertically) changes the aspect too.
    if (std::fabs(screen.x - screenWidth) <= 0.001f && std::fabs(screen.y - screenHeight_) <= 0.001f)
        return;
    screenWidth = screen.x;
    screenHeight_ = screen.y;
    mathHeight = keepsHeight(screen.x / screen.y);
    CalculateOrthoSize();
}

} // namespace grove
