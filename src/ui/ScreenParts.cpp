#include "ui/ScreenParts.h"

#include "ui/FitToParent.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace grove {

using namespace engine::ui;

namespace {

// The warm brown of every outline and shadow, the cream of the labels.
constexpr glm::vec4 INK{0.23f, 0.14f, 0.08f, 1.0f};
constexpr glm::vec4 CREAM{1.0f, 0.97f, 0.88f, 1.0f};

ColorBlock faceTint() {
    ColorBlock c;
    c.highlightedColor = {1.0f, 1.0f, 0.9f, 1};
    c.pressedColor = {0.86f, 0.76f, 0.66f, 1};
    c.selectedColor = {1.0f, 0.95f, 0.78f, 1};
    c.disabledColor = {0.65f, 0.62f, 0.6f, 0.8f};
    return c;
}

ColorBlock labelColours() {
    ColorBlock c;
    c.normalColor = CREAM;
    c.highlightedColor = {1, 1, 1, 1};
    c.pressedColor = {0.95f, 0.85f, 0.7f, 1};
    c.selectedColor = {1.0f, 0.93f, 0.55f, 1};
    c.disabledColor = {0.85f, 0.82f, 0.78f, 1};
    return c;
}

} // namespace

engine::GameObject* createScreenObject(ScreenContext& context, const std::string& name) {
    if (!context.canvas)
        return nullptr;
    engine::GameObject& o = createUIObject(*context.canvas, name);
    o.setActive(false);
    rectOf(o).stretch();
    o.addComponent<CanvasGroup>();
    o.addComponent<GraphicRaycaster>();
    return &o;
}

Image& addBackdrop(engine::GameObject& screen, float alpha) {
    engine::GameObject& o = createUIObject(screen, "Backdrop");
    rectOf(o).stretch();
    auto& image = o.addComponent<Image>();
    image.setColor({0.1f, 0.06f, 0.04f, alpha});
    // It takes the pointer, so a tap beside the panel neither reaches the play view nor chops.
    return image;
}

CanvasGroup& addPanel(engine::GameObject& screen, const std::string& name) {
    engine::GameObject& o = createUIObject(screen, name);
    rectOf(o).stretch();
    auto& group = o.addComponent<CanvasGroup>();
    group.setAlpha(0.0f);
    return group;
}

engine::GameObject& addFitted(engine::GameObject& parent, const std::string& name, glm::vec2 design) {
    engine::GameObject& o = createUIObject(parent, name);
    auto& rt = rectOf(o);
    rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.setPivot({0.5f, 0.5f});
    rt.setSize(design);
    rt.setAnchoredPosition({0, 0});
    o.addComponent<FitToParent>().designSize = design;
    return o;
}

engine::GameObject& placedObject(engine::GameObject& parent, const std::string& name, const Place& place) {
    engine::GameObject& o = createUIObject(parent, name);
    auto& rt = rectOf(o);
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0.5f, 0.5f});
    rt.setSize(place.size);
    rt.setAnchoredPosition(place.centre);
    return o;
}

Image& addPicture(engine::GameObject& parent, const UiResources& ui, const std::string& name, const std::string& region,
                  const Place& place, bool sliced) {
    engine::GameObject& o = placedObject(parent, name, place);
    auto& image = o.addComponent<Image>();
    const UISprite s = ui.sprite(MENU_ATLAS, region);
    image.setSprite(s.sprite, s.size);
    if (sliced)
        image.setType(ImageType::Sliced);
    else
        image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    return image;
}

RichText& addText(engine::GameObject& parent, const UiResources& ui, const std::string& name, const std::string& text,
                  const Place& place, float fontSize) {
    engine::GameObject& o = placedObject(parent, name, place);
    auto& t = o.addComponent<RichText>();
    ui.setFonts(t);
    t.setFontSize(static_cast<int>(fontSize));
    t.setAlignment(TextAnchor::MiddleCenter);
    t.setColor(CREAM);
    t.setOutline(static_cast<int>(fontSize / 12.0f) + 2, INK);
    t.setShadow({3, -5}, {0.1f, 0.06f, 0.04f, 0.45f});
    t.setWrap(true);
    t.setText(text);
    t.setRaycastTarget(false);
    return t;
}

TweenButton& addMenuButton(engine::GameObject& parent, const UiResources& ui, const std::string& name,
                           const MenuButtonLook& look, const Place& place, std::function<void()> onClick) {
    engine::GameObject& o = placedObject(parent, name, place);
    auto& face = o.addComponent<Image>();
    const UISprite s = ui.sprite(MENU_ATLAS, look.face);
    face.setSprite(s.sprite, s.size);
    face.setType(ImageType::Sliced);
    const float h = place.size.y;
    const bool labelled = !look.labelKey.empty();
    if (!look.icon.empty()) {
        const float side = h * 0.62f;
        const glm::vec2 at = labelled ? glm::vec2(h * 0.55f, h * 0.54f) : glm::vec2(place.size.x * 0.5f, h * 0.54f);
        addPicture(o, ui, "Icon", look.icon, {at, {side, side}});
    }
    auto& b = o.addComponent<TweenButton>();
    b.setColors(faceTint());
    b.setTargetGraphic(&face);
    if (labelled) {
        const float left = look.icon.empty() ? 0.0f : h * 0.8f;
        auto& label = addText(o, ui, "Label", ui.localize(look.labelKey),
                              {{left + (place.size.x - left) * 0.5f, h * 0.54f}, {place.size.x - left - 24.0f, h}},
                              look.fontSize);
        label.setWrap(false);
        b.textObjectColorScheme = labelColours();
        b.textObject = engine::handleOf(label);
        b.StartTextColorTween(b.textObjectColorScheme.normalColor, true);
    }
    b.onClick.subscribe(o.handle(), std::move(onClick)).release();
    return b;
}

UIOrientationPair pairOf(engine::GameObject& portrait, engine::GameObject& landscape) {
    UIOrientationPair pair;
    pair.portraitObject = portrait.handle();
    pair.landscapeObject = landscape.handle();
    return pair;
}

UIOrientationPair pairOf(TweenButton& portrait, TweenButton& landscape) {
    return pairOf(portrait.gameObject(), landscape.gameObject());
}

} // namespace grove
