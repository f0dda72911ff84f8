// Where the HUD's pieces stand in portrait and in landscape (the "layout" block of data/ui/hud.json), the component
// that moves them when the screen turns, and the layer that pins world-bound pieces to the play view.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/event/Event.h"
#include "engine/platform/PlatformInfo.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::ui {
class RectTransform;
}

namespace grove {

class OrthoCameraScaler;

class HudLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A rectangle's anchor (both corners), pivot, anchored position and uniform scale.
struct RectPlacement {
    glm::vec2 anchor{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    float scale = 1.0f;

    void applyTo(engine::ui::RectTransform& rt) const;
};

// Screen-bound pieces ("score", "scoreboard", "badge") by orientation, in canvas units; world-bound
// pieces in design units from the world's origin (100 a world unit), the same in both orientations.
struct HudLayout {
    std::map<std::string, RectPlacement> portrait;
    std::map<std::string, RectPlacement> landscape;
    glm::vec2 scoreTextLeft{-380.0f, -120.0f};
    glm::vec2 scoreTextRight{-120.0f, -120.0f};
    glm::vec2 banner{0.0f, 150.0f};
    glm::vec2 rating{0.0f, 250.0f};
    glm::vec2 failed{0.0f, 150.0f};
    // The play prompt, on the lawn under the chopper's feet.
    glm::vec2 prompt{0.0f, -840.0f};
    // Room the screen-bound pieces take, which the camera keeps clear of the play area: a band at the top in
    // portrait (canvas units at 1080 wide), a column on each side in landscape (canvas units at 1080 high).
    float portraitTopBand = 0.0f;
    float landscapeSideColumn = 0.0f;
    // The world box (left, bottom, right, top) the camera keeps in view: the chopper, both log paths beside him,
    // the lawn under him and the world-bound pieces above his head. Empty: the camera keeps the designed width.
    glm::vec4 playArea{0.0f};

    // Tells the camera's scaler the play area and the HUD's room (shares of the 1080-unit reference side).
    void fitCamera(OrthoCameraScaler& scaler) const;

    // Throws HudLayoutError naming the field.
    static HudLayout fromJson(const nlohmann::json& j);
    static HudLayout readFile(const std::string& path);
};

// Gives each listed rectangle the placement of the current orientation when enabled and on every
// ScreenAspectChangeDetector::OnOrientationChanged while enabled.
class OrientationLayout : public engine::Behaviour {
public:
    struct Entry {
        engine::ComponentHandle<engine::ui::RectTransform> rect;
        RectPlacement portrait;
        RectPlacement landscape;
    };
    std::vector<Entry> entries;

    void apply(engine::ScreenOrientation orientation);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Subscription subscription_;
};

// A layer of the canvas whose design units are the world's centimetres around the world's origin, whatever the
// camera's size and position: 1080 x 1920 on the designed portrait screen, as wide as the canvas elsewhere.
// Children placed on it stay on the same spot of the play view (beside the chopper's head, on the log path).
// Follows the main camera in its late update, before the canvas is laid out and drawn.
class WorldFrame : public engine::Behaviour {
public:
    static constexpr float DESIGN_UNITS_PER_WORLD_UNIT = 100.0f;
    static constexpr float DESIGN_HEIGHT = 1920.0f;

protected:
    void start() override { follow(); }
    void lateUpdate() override { follow(); }

private:
    void follow();
};

} // namespace grove

namespace grove {

struct Hud;

// Puts the built HUD in its place: the world-bound pieces ("+N" texts, warnings, banner, rating, failure word, play
// prompt) on a WorldFrame layer, the screen-bound ones (score, scoreboard area, badge) under an OrientationLayout, and
// the canvas's reference resolution switching with the orientation (1080 x 1920 matching width, 1920 x 1080
// matching height). An invalid handle leaves that piece where it was built.
void applyHudLayout(const Hud& hud, engine::ObjectHandle scoreboardArea, const HudLayout& layout);

} // namespace grove
