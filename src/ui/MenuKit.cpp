/*
 * Builds menu widgets in code as nested UI objects: full-screen layers, sliced cards and rows,
 * texts, buttons and switches, with their pictures taken from one atlas. The fixed-size pieces go
 * through centred, so sizes are plain widths and heights and place gives offsets from the parent's
 * middle. Builders return the object or component the caller goes on to configure. fitToScreen and
 * fitText adjust finished pieces, so they belong after the size and text are set.
 */
#include "ui/MenuKit.h"

#include "ui/SoundTweenButton.h"
#include "ui/TweenButton.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <algorithm>

namespace grove::menu {
namespace {

using engine::GameObject;
using namespace engine::ui;

// Without the atlas the image just gets no sprite; the widget is still built.
void setRegion(Image& image, const UiResources& resources, const std::string& region) {
    if (const auto* atlas = resources.atlas(ATLAS))
        image.setSprite(*atlas, region);
}

// With both anchors on one point the size delta is the object's real size, whatever the parent's.
// fitText relies on this when it reads sizeDelta as the room for a text.
GameObject& centred(GameObject& parent, const std::string& name, glm::vec2 size) {
    GameObject& o = createUIObject(parent, name);
    auto& rt = rectOf(o);
    rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.setPivot({0.5f, 0.5f});
    rt.setSizeDelta(size);
    return o;
}

// normalColor stays at ColorBlock's own default; the other states are tinted relative to it.
ColorBlock buttonTint() {
    ColorBlock tint;
    tint.highlightedColor = {1.0f, 1.0f, 0.88f, 1};
    tint.pressedColor = {0.85f, 0.75f, 0.65f, 1};
    tint.selectedColor = {1.0f, 0.96f, 0.82f, 1};
    tint.disabledColor = {0.62f, 0.6f, 0.58f, 0.75f};
    return tint;
}

ColorBlock labelColours() {
    ColorBlock label;
    label.normalColor = CREAM;
    label.highlightedColor = {1.0f, 1.0f, 1.0f, 1};
    label.pressedColor = {0.95f, 0.85f, 0.7f, 1};
    label.selectedColor = {1.0f, 0.95f, 0.6f, 1};
    label.disabledColor = {0.85f, 0.82f, 0.78f, 1};
    return label;
}

} // namespace

// Deactivated before its components are added, so they do not become active until the screen is
// shown.
GameObject& screenObject(GameObject& canvas, const std::string& name) {
    GameObject& o = createUIObject(canvas, name);
    o.setActive(false);
    rectOf(o).stretch();
    o.addComponent<CanvasGroup>();
    o.addComponent<GraphicRaycaster>();
    return o;
}

Image& backdrop(GameObject& screen) {
    GameObject& o = createUIObject(screen, "Backdrop");
    rectOf(o).stretch();
    auto& image = o.addComponent<Image>();
    image.setColor({0.12f, 0.07f, 0.04f, 0.55f});
    return image;
}

// Starts fully transparent, so nothing on it is seen until the returned group's alpha is raised.
CanvasGroup& panel(GameObject& screen, const std::string& name) {
    GameObject& o = createUIObject(screen, name);
    rectOf(o).stretch();
    auto& group = o.addComponent<CanvasGroup>();
    group.setAlpha(0.0f);
    return group;
}

// Sliced drawing keeps the panel's corners unstretched at any card size. The card takes no pointer
// hits itself.
GameObject& card(GameObject& parent, const UiResources& resources, const std::string& name, glm::vec2 size) {
    GameObject& o = centred(parent, name, size);
    auto& image = o.addComponent<Image>();
    setRegion(image, resources, "panel");
    image.setType(ImageType::Sliced);
    image.setRaycastTarget(false);
    return o;
}

RichText& text(GameObject& parent, const UiResources& resources, const std::string& name, const std::string& value,
               int fontSize, glm::vec2 size, glm::vec4 color) {
    GameObject& o = centred(parent, name, size);
    auto& t = o.addComponent<RichText>();
    resources.setFonts(t);
    t.setFontSize(fontSize);
    t.setAlignment(TextAnchor::MiddleCenter);
    t.setColor(color);
    t.setText(value);
    t.setRaycastTarget(false);
    return t;
}

// Sizes follow from the button's height. For 600 x 150 with an icon, iconSize is 82.5 and
// textShift 41.25; the icon's centre lies at -300 + 41.25 + 34 = -224.75, so its left edge is 34
// units inside the button. The label is 600 - 40 - 82.5 = 477.5 wide with font size 54. Buttons
// narrower than 500 use the smaller font factor.
TweenButton& button(GameObject& parent, const UiResources& resources, const std::string& name,
                    const std::string& label, glm::vec2 size, const std::string& iconRegion) {
    GameObject& o = centred(parent, name, size);
    auto& image = o.addComponent<Image>();
    setRegion(image, resources, "button");
    image.setType(ImageType::Sliced);
    const float iconSize = size.y * 0.55f;
    const float textShift = iconRegion.empty() ? 0.0f : iconSize * 0.5f;
    if (!iconRegion.empty()) {
        auto& i = icon(o, resources, "Icon", iconRegion, {iconSize, iconSize});
        place(i.gameObject(), -size.x * 0.5f + iconSize * 0.5f + 34.0f, 6.0f);
    }
    auto& t = text(o, resources, "Label", label, int(size.y * (size.x < 500.0f ? 0.3f : 0.36f)), {size.x - 40.0f - 2 * textShift, size.y});
    place(t.gameObject(), textShift, 6.0f);
    t.setOutline(4, INK);
    auto& b = o.addComponent<TweenButton>();
    b.setColors(buttonTint());
    b.textObjectColorScheme = labelColours();
    b.textObject = engine::handleOf(t);
    // The call is given only a colour, so the label's handle has to be set before it.
    b.StartTextColorTween(b.textObjectColorScheme.normalColor, true);
    return b;
}

// Lays out icon, label and switch from the left edge. At width 900 the icon is centred at -395,
// the label runs from -330 to 170 and the switch from 220 to 440. The label gets width - 400, so
// the row must be wider than that.
SoundTweenButton& switchRow(GameObject& parent, const UiResources& resources, const std::string& name,
                            const std::string& label, const std::string& iconRegion, float width) {
    constexpr float HEIGHT = 130.0f;
    GameObject& row = centred(parent, name, {width, HEIGHT});
    auto& i = icon(row, resources, "Icon", iconRegion, {90, 90});
    place(i.gameObject(), -width * 0.5f + 55.0f, 0);
    auto& t = text(row, resources, "Label", label, 54, {width - 400.0f, HEIGHT});
    t.setAlignment(TextAnchor::MiddleLeft);
    place(t.gameObject(), -width * 0.5f + 120.0f + (width - 400.0f) * 0.5f, 0);

    GameObject& sw = centred(row, "Switch", {220, 110});
    place(sw, width * 0.5f - 120.0f, 0);
    auto& track = sw.addComponent<Image>();
    setRegion(track, resources, "switch_track");
    track.setType(ImageType::Sliced);
    GameObject& lit = createUIObject(sw, "Lit");
    rectOf(lit).stretch();
    auto& litImage = lit.addComponent<Image>();
    setRegion(litImage, resources, "switch_track_on");
    litImage.setType(ImageType::Sliced);
    // The lit image and the knob ignore the pointer, so presses land on the track, whose object
    // carries the button.
    litImage.setRaycastTarget(false);
    auto& knob = icon(sw, resources, "Knob", "switch_knob", {100, 100});
    auto& b = sw.addComponent<SoundTweenButton>();
    // The 100-unit knob shifted by 55 reaches 105 of the track's half width of 110, so it stays
    // inside at either end.
    b.buttonStateOffset = 55.0f;
    b.buttonRectTransform = engine::handleOf(rectOf(knob.gameObject()));
    b.activeBgrImage = engine::handleOf(static_cast<Graphic&>(litImage));
    b.setColors(buttonTint());
    return b;
}

GameObject& listRow(GameObject& parent, const UiResources& resources, const std::string& name, glm::vec2 size,
                    bool own) {
    GameObject& o = centred(parent, name, size);
    auto& image = o.addComponent<Image>();
    setRegion(image, resources, own ? "row_own" : "row");
    image.setType(ImageType::Sliced);
    image.setRaycastTarget(false);
    return o;
}

// size is a box to fit into: the picture keeps its proportions when the region has another shape.
Image& icon(GameObject& parent, const UiResources& resources, const std::string& name, const std::string& region,
            glm::vec2 size) {
    GameObject& o = centred(parent, name, size);
    auto& image = o.addComponent<Image>();
    setRegion(image, resources, region);
    image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    return image;
}

// Shrinks content to leave 60 units of width and 120 of height free, and never enlarges it. A 1200
// x 1500 card on a 1080 x 1920 screen gets min(1, 1020 / 1200, 1800 / 1500) = 0.85. An area of 100
// units or less on a side, as before layout, gives scale 1.
void fitToScreen(GameObject& content, GameObject& screen, glm::vec2 cardSize) {
    const auto area = rectOf(screen).rect();
    float scale = 1.0f;
    if (area.width > 100.0f && area.height > 100.0f && cardSize.x > 0 && cardSize.y > 0)
        scale = std::min({1.0f, (area.width - 60.0f) / cardSize.x, (area.height - 120.0f) / cardSize.y});
    if (content.transform().localScale().x != scale)
        content.transform().setLocalScale(glm::vec3(scale, scale, 1.0f));
}

void fitText(RichText& text, int fontSize, int minSize) {
    // Back to the full size before measuring, so repeated calls do not shrink the text further and
    // a shorter text grows back.
    text.setFontSize(fontSize);
    const float room = rectOf(text.gameObject()).sizeDelta().x;
    // Text 600 wide at size 54 in a room of 480 gets 54 * 480 / 600 = 43.2, cut to 43. minSize
    // wins over the fit, so a very long text can still overflow. With no measurement the full size
    // stays.
    if (const auto size = text.preferredSize(); size && size->x > room && room > 0.0f)
        text.setFontSize(std::max(minSize, static_cast<int>(static_cast<float>(fontSize) * room / size->x)));
}

// Goes through the event system instead of calling the button directly; with no button or no
// current event system nothing happens.
void press(TweenButton* button) {
    auto* events = EventSystem::current();
    if (button && events)
        events->sendSubmit(button->gameObject());
}

void place(GameObject& object, float x, float y) {
    rectOf(object).setAnchoredPosition({x, y});
}

} // namespace grove::menu
