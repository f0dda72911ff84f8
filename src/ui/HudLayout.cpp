/*
 * Reads the layout block of the HUD's JSON into placements and applies them to a HUD that is
 * already built. Parsing is strict: an unknown key or a value of the wrong shape throws with the
 * field's path, while an omitted key keeps its struct's default. applyHudLayout then divides the
 * pieces between WorldFrame, which recomputes its rectangle from the main camera, and
 * OrientationLayout, which swaps stored placements when the screen turns. The camera's scaler gets
 * its share of the same numbers separately, through fitCamera.
 */
#include "ui/HudLayout.h"

#include "ui/FailedTextController.h"
#include "ui/GameModeInterface.h"
#include "ui/HitMessage.h"
#include "ui/Hud.h"
#include "ui/ImageFlasher.h"
#include "ui/MultiplierTextContainer.h"
#include "ui/ScoreCounter.h"
#include "ui/ScoreTextContainer.h"
#include "ui/WarningPanel.h"

#include "scene/CameraView.h"
#include "scene/CanvasScalerUpdater.h"
#include "scene/OrthoCameraScaler.h"
#include "scene/ScreenChangeDetector.h"
#include "scene/ScreenUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <fstream>

namespace grove {
namespace {

// Takes exactly two numbers. The finite check follows the conversion because a JSON number too
// large for a float, such as 1e300, passes is_number and only turns infinite as a float.
glm::vec2 pairOf(const nlohmann::json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw HudLayoutError("hud.json: layout: " + field + ": expected [x, y]");
    const glm::vec2 v(j[0].get<float>(), j[1].get<float>());
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw HudLayoutError("hud.json: layout: " + field + ": not a finite number");
    return v;
}

float numberOf(const nlohmann::json& j, const std::string& field) {
    if (!j.is_number() || !std::isfinite(j.get<float>()))
        throw HudLayoutError("hud.json: layout: " + field + ": expected a number");
    return j.get<float>();
}

// Starts from a default placement and overwrites just the keys present, so {"position": [0, -40]}
// stays centred at scale 1. An unknown key throws, so a misspelt one cannot pass silently as a
// default.
RectPlacement placementOf(const nlohmann::json& j, const std::string& field) {
    if (!j.is_object())
        throw HudLayoutError("hud.json: layout: " + field + ": expected an object");
    RectPlacement p;
    for (const auto& [key, value] : j.items()) {
        const std::string name = field + "." + key;
        if (key == "anchor")
            p.anchor = pairOf(value, name);
        else if (key == "pivot")
            p.pivot = pairOf(value, name);
        else if (key == "position")
            p.position = pairOf(value, name);
        else if (key == "scale")
            p.scale = numberOf(value, name);
        else
            throw HudLayoutError("hud.json: layout: " + name + ": is not a field of a placement");
    }
    return p;
}

// The field path grows at each level, so a bad value is reported as, say, portrait.score.anchor.
// Piece names are not checked here; applyHudLayout looks them up by name.
std::map<std::string, RectPlacement> placementsOf(const nlohmann::json& j, const std::string& field) {
    if (!j.is_object())
        throw HudLayoutError("hud.json: layout: " + field + ": expected an object");
    std::map<std::string, RectPlacement> out;
    for (const auto& [key, value] : j.items())
        out[key] = placementOf(value, field + "." + key);
    return out;
}

} // namespace

// The rectangle's own size is not touched, so a placement makes a piece larger or smaller through
// scale alone.
void RectPlacement::applyTo(engine::ui::RectTransform& rt) const {
    rt.setAnchors(anchor, anchor);
    rt.setPivot(pivot);
    rt.setAnchoredPosition(position);
    rt.transform().setLocalScale({scale, scale, 1.0f});
}

// playArea goes over unchanged in world units, while the two bands become shares of the 1080-unit
// side: a 270-unit top band is passed as 0.25.
void HudLayout::fitCamera(OrthoCameraScaler& scaler) const {
    constexpr float REFERENCE_SIDE = 1080.0f;
    scaler.playArea = playArea;
    scaler.portraitTopBand = portraitTopBand / REFERENCE_SIDE;
    scaler.landscapeSideColumn = landscapeSideColumn / REFERENCE_SIDE;
}

HudLayout HudLayout::fromJson(const nlohmann::json& j) {
    HudLayout l;
    if (!j.is_object())
        throw HudLayoutError("hud.json: layout: expected an object");
    for (const auto& [key, value] : j.items()) {
        if (key == "portrait")
            l.portrait = placementsOf(value, key);
        else if (key == "landscape")
            l.landscape = placementsOf(value, key);
        else if (key == "scoreTextLeft")
            l.scoreTextLeft = pairOf(value, key);
        else if (key == "scoreTextRight")
            l.scoreTextRight = pairOf(value, key);
        else if (key == "banner")
            l.banner = pairOf(value, key);
        else if (key == "rating")
            l.rating = pairOf(value, key);
        else if (key == "failed")
            l.failed = pairOf(value, key);
        else if (key == "prompt")
            l.prompt = pairOf(value, key);
        else if (key == "portraitTopBand")
            l.portraitTopBand = numberOf(value, key);
        else if (key == "landscapeSideColumn")
            l.landscapeSideColumn = numberOf(value, key);
        else if (key == "playArea") {
            if (!value.is_array() || value.size() != 4)
                throw HudLayoutError("hud.json: layout: playArea: expected [left, bottom, right, top]");
            // The four numbers go through pairOf as two corners, so they get the same checks as
            // any other pair: [-5, -9, 5, 9] gives (-5, -9) and (5, 9). The comparison below also
            // rejects a box of zero width or height, so the empty default is had only by omitting
            // the key.
            const glm::vec2 lb = pairOf({value[0], value[1]}, key);
            const glm::vec2 rt = pairOf({value[2], value[3]}, key);
            if (rt.x <= lb.x || rt.y <= lb.y)
                throw HudLayoutError("hud.json: layout: playArea: right and top must lie beyond left and bottom");
            l.playArea = {lb, rt};
        }
        else
            throw HudLayoutError("hud.json: layout: " + key + ": is not a field of the layout");
    }
    return l;
}

HudLayout HudLayout::readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw HudLayoutError(path + ": cannot be read");
    nlohmann::json j;
    try {
        in >> j;
    } catch (const nlohmann::json::exception& e) {
        // Parse errors are rethrown as HudLayoutError with the path in front, so a caller has one
        // type to catch.
        throw HudLayoutError(path + ": " + e.what());
    }
    // Without a layout block both placement maps are empty, so applyHudLayout finds no entry for
    // score, scoreboard or badge and their rectangles stay as built.
    if (!j.contains("layout"))
        return {};
    return fromJson(j["layout"]);
}

void OrientationLayout::onEnable() {
    // The current orientation is applied as well as subscribed to, because a turn that happened
    // while this was disabled was not heard.
    subscription_ = ScreenAspectChangeDetector::OnOrientationChanged.subscribe(
        handle(), [this](engine::ScreenOrientation o) { apply(o); });
    apply(ScreenUtils::ScreenOrientation());
}

void OrientationLayout::onDisable() {
    subscription_.reset();
}

void OrientationLayout::apply(engine::ScreenOrientation orientation) {
    // Only Landscape selects the landscape placement; any other value falls to portrait. An entry
    // whose rectangle is gone is skipped but stays in the list.
    for (const auto& e : entries)
        if (auto* rt = e.rect.get())
            (orientation == engine::ScreenOrientation::Landscape ? e.landscape : e.portrait).applyTo(*rt);
}

// Puts the frame's centre on the world's origin and makes its scaled size equal the canvas. With a
// 1080 x 1920 canvas and an orthographic size of 12.8, perWorld is 1920 / 25.6 = 75 and scale is
// 0.75, so the frame measures 1440 x 2560 design units. A camera at x = 2 then shifts it 150
// canvas units to the left.
void WorldFrame::follow() {
    auto* rt = gameObject().getComponent<engine::ui::RectTransform>();
    auto* parent = rt ? rt->transform().parent() : nullptr;
    auto* parentRT = parent ? parent->gameObject().getComponent<engine::ui::RectTransform>() : nullptr;
    const auto* camera = CameraView::main();
    // If a part is absent the frame keeps its last placement and tries again at the next late
    // update. The size test also guards the division below.
    if (!rt || !parentRT || !camera || camera->orthographicSize() <= 0.0f)
        return;
    // The canvas's own size: its rectangle is not laid out yet on a frame that drew nothing before.
    const auto* root = parent->gameObject().getComponent<engine::ui::Canvas>();
    const glm::vec2 canvas = root ? root->size() : parentRT->size();
    // Canvas units per world unit, then per design unit.
    const float perWorld = canvas.y / (2.0f * camera->orthographicSize());
    const float scale = perWorld / DESIGN_UNITS_PER_WORLD_UNIT;
    // A canvas of zero height gives scale 0, by which the frame's size would be divided.
    if (scale <= 0.0f)
        return;
    const glm::vec3 eye = camera->position();
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setSize({canvas.x / scale, canvas.y / scale});
    // The offset is in the parent's canvas units, so it is multiplied by perWorld and not by the
    // frame's own scale.
    rt->setAnchoredPosition({-eye.x * perWorld, -eye.y * perWorld});
    rt->transform().setLocalScale({scale, scale, 1.0f});
}

} // namespace grove

namespace grove {
namespace {

engine::ui::RectTransform* rectOfHandle(engine::ObjectHandle h) {
    auto* o = h.get();
    return o ? o->getComponent<engine::ui::RectTransform>() : nullptr;
}

template <class C> engine::GameObject* objectOf(const engine::ComponentHandle<C>& h) {
    auto* c = h.get();
    return c ? &c->gameObject() : nullptr;
}

} // namespace

// Adds the components and the frame object without looking for earlier ones, so it is meant for
// one call per built HUD.
void applyHudLayout(const Hud& hud, engine::ObjectHandle scoreboardArea, const HudLayout& layout) {
    auto* canvas = hud.canvas.get();
    if (!canvas)
        return;
    auto& scaler = canvas->addComponent<CanvasScalerUpdater>();
    scaler.portraitReferenceResolution = {1080.0f, 1920.0f};
    scaler.portraitMatchWidthOrHeight = 0.0f;
    scaler.landscapeReferenceResolution = {1920.0f, 1080.0f};
    scaler.landscapeMatchWidthOrHeight = 1.0f;
    // The four values above must be set before this call, which passes on the current orientation
    // instead of waiting for a turn.
    scaler.OnOrientationChanged(ScreenUtils::ScreenOrientation());

    auto& frameObject = engine::ui::createUIObject(*canvas, "WorldFrame");
    frameObject.addComponent<WorldFrame>();
    // These pieces move under the frame before their positions are set, since the positions below
    // are in the frame's design units.
    for (auto* piece : {objectOf(hud.rating), objectOf(hud.scoreTexts), objectOf(hud.warnings), objectOf(hud.mode),
                        objectOf(hud.failed)})
        if (piece)
            piece->transform().setParent(&frameObject.transform(), false);
    if (auto* texts = hud.scoreTexts.get()) {
        texts->spawnLeftText = layout.scoreTextLeft;
        texts->spawnRightText = layout.scoreTextRight;
    }
    if (auto* mode = hud.mode.get())
        if (auto* banner = mode->modeImage.get())
            banner->rectTransform().setAnchoredPosition(layout.banner);
    if (auto* rating = hud.rating.get()) {
        rating->canvasRT = engine::handleOf(engine::ui::rectOf(frameObject));
        if (auto* image = rating->image.get())
            image->rectTransform().setAnchoredPosition(layout.rating);
    }
    if (auto* prompt = objectOf(hud.prompt)) {
        prompt->transform().setParent(&frameObject.transform(), false);
        auto& rt = engine::ui::rectOf(*prompt);
        // Anchored to the frame's centre, which follow() keeps on the world's origin, so the
        // default y of -840 lies 8.4 world units below it.
        rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt.setAnchoredPosition(layout.prompt);
    }
    if (auto* failed = hud.failed.get())
        if (auto* word = failed->group.get())
            engine::ui::rectOf(word->gameObject()).setAnchoredPosition(layout.failed);

    auto& screenBound = canvas->addComponent<OrientationLayout>();
    // A piece is listed only if it has a placement for both orientations; otherwise a turn would
    // leave it with nowhere to go. The entry holds copies, so layout need not outlive this call.
    const auto add = [&](const std::string& name, engine::ui::RectTransform* rt) {
        const auto p = layout.portrait.find(name);
        const auto l = layout.landscape.find(name);
        if (!rt || p == layout.portrait.end() || l == layout.landscape.end())
            return;
        screenBound.entries.push_back({engine::handleOf(*rt), p->second, l->second});
    };
    if (auto* score = hud.score.get())
        add("score", score->gameObject().getComponent<engine::ui::RectTransform>());
    add("scoreboard", rectOfHandle(scoreboardArea));
    if (auto* badge = objectOf(hud.multiplier)) {
        add("badge", badge->getComponent<engine::ui::RectTransform>());
        // At zero the badge keeps its own landscapeColumn.
        if (layout.landscapeSideColumn > 0.0f)
            hud.multiplier.get()->landscapeColumn = layout.landscapeSideColumn;
        // It pops up over the scoreboard before it settles in its corner.
        badge->transform().setAsLastSibling();
    }
    // The entries were filled after the component was added, so an apply run on enabling would
    // have found none; this one places them.
    screenBound.apply(ScreenUtils::ScreenOrientation());
}

} // namespace grove
