/*
 * Keeps the list of enabled canvases, fits each root canvas to the screen, lays out its tree and
 * hands its graphics to the renderer. A frame calls rebuildLayout before submit: the first writes
 * the root's position, scale and size and runs the layout if something moved or was marked, the
 * second draws from the result. submit walks down from the root, passing alpha and clip by value,
 * so what a node changes reaches its subtree but not its siblings. A canvas nested under another
 * is left out of the list that all returns and is drawn as part of the outer tree.
 */
#include "engine/ui/Canvas.h"

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <algorithm>

namespace engine::ui {
namespace {

constexpr glm::ivec2 DESIGN_SCREEN{1080, 1920};

std::vector<ComponentHandle<Canvas>>& registry() {
    static std::vector<ComponentHandle<Canvas>> list;
    return list;
}

bool syncTree(RectTransform& rt) {
    bool moved = rt.syncFromTransform();
    // The walk follows RectTransforms only: a child without one ends it, along with everything
    // below that child. The recursive call stands left of || so that it runs even when moved is
    // already true.
    for (Transform* child : rt.transform().children())
        if (auto* r = child->gameObject().getComponent<RectTransform>())
            moved = syncTree(*r) || moved;
    return moved;
}

// Rectangles are (min x, min y, max x, max y), and an empty a means no clip yet. Rectangles that
// do not overlap give a minimum above the maximum: x from 0 to 100 with 150 to 200 gives 150 to
// 100.
std::optional<glm::vec4> intersect(const std::optional<glm::vec4>& a, const glm::vec4& b) {
    if (!a)
        return b;
    return glm::vec4(std::max(a->x, b.x), std::max(a->y, b.y), std::min(a->z, b.z), std::min(a->w, b.w));
}

// Lays out every text of the tree (cached layouts cost nothing).
void layoutTexts(const GameObject& object) {
    if (!object.activeSelf())
        return;
    object.forEachComponent<RichText>([](const RichText& t) {
        if (t.isActiveAndEnabled())
            t.prepare();
    });
    for (const Transform* child : object.transform().children())
        layoutTexts(child->gameObject());
}

// False when a glyph atlas started over after some text was laid out.
bool textsCurrent(const GameObject& object) {
    if (!object.activeSelf())
        return true;
    bool current = true;
    object.forEachComponent<RichText>(
        [&current](const RichText& t) { current = current && !(t.isActiveAndEnabled() && !t.layoutCurrent()); });
    if (!current)
        return false;
    for (const Transform* child : object.transform().children())
        if (!textsCurrent(child->gameObject()))
            return false;
    return true;
}

void submitTree(const GameObject& object, gfx::Renderer& renderer, const gfx::DrawOrder& base, float alpha,
                std::optional<glm::vec4> clip) {
    if (!object.activeSelf())
        return;
    // Group alphas of 0.5 and then 0.4 further down give 0.2; with ignoreParentGroups on the inner
    // group the result is 0.4.
    object.forEachComponent<CanvasGroup>([&alpha](const CanvasGroup& g) {
        if (g.enabled())
            alpha = g.ignoreParentGroups() ? g.alpha() : alpha * g.alpha();
    });
    gfx::DrawOrder order = base;
    order.clip = clip;
    object.forEachComponent<Graphic>([&](const Graphic& g) {
        if (g.isActiveAndEnabled())
            g.submit(renderer, order, alpha);
    });
    // Comes after this object's own graphics, so a mask clips what lies below it in the tree but
    // not itself.
    if (const RectMask* mask = object.getComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        if (const auto* rt = object.getComponent<RectTransform>()) {
            const Rect b = rt->worldBounds();
            clip = intersect(clip, {b.x, b.y, b.x + b.width, b.y + b.height});
        }
    for (const Transform* child : object.transform().children())
        submitTree(child->gameObject(), renderer, base, alpha, clip);
}

} // namespace

void Canvas::awake() {
    rectOf(gameObject());
}

void Canvas::onEnable() {
    // Goes to the end of the list, so a canvas that is enabled again comes after the others of
    // equal sortOrder.
    registry().push_back(handleOf(*this));
    layoutDirty_ = true;
}

void Canvas::onDisable() {
    auto& r = registry();
    const auto me = handleOf(*this);
    // Handles whose canvas is gone are swept out on the same occasion.
    std::erase_if(r, [&](const ComponentHandle<Canvas>& h) { return h == me || !h.get(); });
}

std::vector<Canvas*> Canvas::all(const World& world) {
    std::vector<Canvas*> out;
    all(world, out);
    return out;
}

void Canvas::all(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    for (const auto& h : registry())
        if (Canvas* c = h.get(); c && &c->world() == &world && c->isActiveAndEnabled() && c->isRootCanvas()) {
            // After every canvas not above it: sorted, creation order between equals, and no sort buffer.
            const auto at = std::upper_bound(out.begin(), out.end(), c->sortOrder_,
                                             [](int s, const Canvas* o) { return s < o->sortOrder_; });
            // With orders 0 and 5 already in the list, another 0 goes between them and another 5
            // at the end.
            out.insert(at, c);
        }
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, as this object has a Canvas itself.
    const Transform* p = transform().parent();
    return !p || !p->gameObject().getComponentInParent<Canvas>();
}

glm::ivec2 Canvas::screenSize() const {
    if (screenOverride_)
        return *screenOverride_;
    // The engine's screen counts only for a canvas in the engine's own world; one in another world
    // gets the design size unless a size was set.
    if (Engine* e = Engine::current(); e && &e->world() == &world())
        return e->platform().screenSize();
    return DESIGN_SCREEN;
}

float Canvas::scaleFactor() const {
    const CanvasScaler* s = gameObject().getComponent<CanvasScaler>();
    return s && s->enabled() ? s->scaleFactorFor(screenSize()) : 1.0f;
}

glm::vec2 Canvas::size() const {
    // The floor keeps a scale factor of 0 from dividing by zero.
    return glm::vec2(screenSize()) / std::max(scaleFactor(), 1e-6f);
}

RectTransform& Canvas::rectTransform() const {
    return rectOf(gameObject());
}

void Canvas::rebuildLayout() {
    RectTransform& rt = rectTransform();
    const glm::vec2 screen(screenSize());
    const float scale = std::max(scaleFactor(), 1e-6f);
    Transform& t = transform();
    if (rt.pivot() != glm::vec2(0.5f))
        rt.setPivot(glm::vec2(0.5f));
    // On a 2160 x 3840 screen at scale 2 the root sits at (1080, 1920) and measures 1080 x 1920
    // units. Position and scale are written only when they differ, so an unchanged screen writes
    // nothing to the transform before syncTree looks for movement.
    const glm::vec3 position(screen * 0.5f, 0.0f);
    if (t.localPosition() != position)
        t.setLocalPosition(position);
    if (t.localScale() != glm::vec3(scale, scale, 1.0f))
        t.setLocalScale({scale, scale, 1.0f});
    rt.setDrivenSize(screen / scale);
    const bool moved = syncTree(rt);
    // Either reason is enough: a mark from markLayoutDirty, or a transform that syncTree found
    // moved without any mark.
    if (!layoutDirty_ && !moved)
        return;
    // While this is set markLayoutDirty does nothing, so changes made by the layout itself do not
    // ask for another one next frame.
    rebuilding_ = true;
    LayoutRebuilder::rebuild(rt);
    rt.applyRecursive();
    rebuilding_ = false;
    layoutDirty_ = false;
}

void Canvas::forceRebuildLayout() {
    layoutDirty_ = true;
    rebuildLayout();
}

void Canvas::submit(gfx::Renderer& renderer) const {
    gfx::DrawOrder order;
    order.sortingLayer = renderer.sortingLayers().add(UI_SORTING_LAYER);
    order.orderInLayer = sortOrder_;
    order.layer = UI_LAYER;
    // Every text first: a glyph atlas that fills up starts over, and texts laid out before that must follow it.
    layoutTexts(gameObject());
    // The check needs the whole first pass to be over; the second pass runs at most once per
    // submit.
    if (!textsCurrent(gameObject()))
        layoutTexts(gameObject());
    // Starts fully opaque and unclipped; groups and masks change that on the way down.
    submitTree(gameObject(), renderer, order, 1.0f, std::nullopt);
}

GameObject& createCanvas(World& world, const std::string& name, glm::vec2 referenceResolution, float match) {
    GameObject& o = world.createObject(name);
    o.setLayer(UI_LAYER);
    rectOf(o);
    o.addComponent<Canvas>();
    auto& scaler = o.addComponent<CanvasScaler>();
    scaler.setReferenceResolution(referenceResolution);
    scaler.setMatchWidthOrHeight(match);
    o.addComponent<GraphicRaycaster>();
    return o;
}

GameObject& createUIObject(GameObject& parent, const std::string& name) {
    GameObject& o = parent.world().createObject(name, &parent.transform());
    o.setLayer(UI_LAYER);
    rectOf(o);
    return o;
}

} // namespace engine::ui
