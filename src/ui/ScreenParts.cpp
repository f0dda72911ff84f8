/*
 * Builds menu screens from pieces positioned in a fixed design space. addFitted makes the centred
 * root that the other builders take as a FittedLayout; addPicture, addText and addMenuButton each
 * create a MenuKit widget under it and position it through placeIn. addCardLayout chains these
 * into a board with a title. orientationLayOut takes another route, returning a function that
 * rearranges existing pieces when the orientation changes. The pair helpers join the objects of
 * two layouts so that later calls can switch or press them together.
 */
#include "ui/ScreenParts.h"

#include "ui/FitToParent.h"
#include "ui/MenuKit.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UiResources.h"

#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace grove {

using namespace engine::ui;

FittedLayout addFitted(engine::GameObject& parent, const std::string& name, glm::vec2 design) {
    engine::GameObject& o = createUIObject(parent, name);
    auto& rt = rectOf(o);
    rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.setPivot({0.5f, 0.5f});
    rt.setSize(design);
    rt.setAnchoredPosition({0, 0});
    o.addComponent<FitToParent>().designSize = design;
    return {&o, design};
}

void placeIn(const FittedLayout& layout, engine::GameObject& object, const Place& place) {
    // Places count from the bottom-left corner but objects are positioned from the centre, so half
    // the design is taken off: in a 1080 by 1920 layout a centre of (540, 1800) becomes (0, 840).
    menu::place(object, place.centre.x - layout.design.x * 0.5f, place.centre.y - layout.design.y * 0.5f);
}

std::function<void(engine::ScreenOrientation)> orientationLayOut(engine::ComponentHandle<engine::ui::RectTransform> root,
                                                                 std::vector<OrientedPiece> pieces) {
    // The returned function owns its list of pieces but holds only handles to the objects, so it
    // can outlive them.
    return [root, pieces = std::move(pieces)](engine::ScreenOrientation orientation) {
        const bool portrait = orientation == engine::ScreenOrientation::Portrait;
        const glm::vec2 design = portrait ? PORTRAIT_DESIGN : LANDSCAPE_DESIGN;
        if (auto* r = root.get()) {
            // The rect's size and FitToParent's designSize must change together, or the fit would
            // be worked out from the other orientation's size.
            r->setSize(design);
            if (auto* fit = r->gameObject().getComponent<FitToParent>())
                fit->designSize = design;
        }
        for (const OrientedPiece& piece : pieces)
            if (auto* r = piece.rect.get()) {
                const Place& place = portrait ? piece.portrait : piece.landscape;
                // The same shift as in placeIn, so it holds only for pieces anchored at the root's
                // centre: in landscape, (960, 100) becomes (0, -440).
                r->setAnchoredPosition(place.centre - design * 0.5f);
                if (!piece.keepSize)
                    r->setSize(place.size);
            }
    };
}

engine::GameObject* createScreenObject(ScreenContext& context, const std::string& name) {
    return context.canvas ? &menu::screenObject(*context.canvas, name) : nullptr;
}

Image& addPicture(const FittedLayout& layout, const UiResources& ui, const std::string& name, const std::string& region,
                  const Place& place, bool sliced) {
    // The sliced form takes MenuKit's card as it comes, so region is used only for the plain icon.
    if (sliced) {
        engine::GameObject& card = menu::card(*layout.root, ui, name, place.size);
        placeIn(layout, card, place);
        return *card.getComponent<Image>();
    }
    Image& image = menu::icon(*layout.root, ui, name, region, place.size);
    placeIn(layout, image.gameObject(), place);
    return image;
}

RichText& addText(const FittedLayout& layout, const UiResources& ui, const std::string& name, const std::string& text,
                  const Place& place, int fontSize) {
    RichText& t = menu::text(*layout.root, ui, name, text, fontSize, place.size, menu::CREAM);
    // The outline grows with the font, in whole steps because the division is on integers: size 48
    // gives 6, size 30 gives 4.
    t.setOutline(fontSize / 12 + 2, menu::INK);
    t.setShadow({3, -5}, {0.1f, 0.06f, 0.04f, 0.45f});
    t.setWrap(true);
    placeIn(layout, t.gameObject(), place);
    return t;
}

TweenButton& addMenuButton(const FittedLayout& layout, const UiResources& ui, const std::string& name,
                           const MenuButtonLook& look, const Place& place, std::function<void()> onClick) {
    const std::string label = look.labelKey.empty() ? std::string() : ui.localize(look.labelKey);
    TweenButton& b = menu::button(*layout.root, ui, name, label, place.size, look.icon);
    engine::GameObject& o = b.gameObject();
    placeIn(layout, o, place);
    // The button keeps the face MenuKit gave it when the default is asked for or the atlas isn't
    // available.
    if (look.face != "button")
        if (const auto* atlas = ui.atlas(menu::ATLAS))
            o.getComponent<Image>()->setSprite(*atlas, look.face);
    // Without a label the icon moves to the middle, 4 units above centre. It is found by its name,
    // so this depends on MenuKit calling that child "Icon".
    if (look.labelKey.empty())
        for (const engine::Transform* child : o.transform().children())
            if (child->gameObject().name() == "Icon")
                menu::place(child->gameObject(), 0.0f, 4.0f);
    b.onClick.subscribe(o.handle(), std::move(onClick)).release();
    return b;
}

FittedLayout addCardLayout(engine::GameObject& panel, const UiResources& ui, const std::string& name, glm::vec2 design,
                           const CardLook& look) {
    const FittedLayout layout = addFitted(panel, name, design);
    addPicture(layout, ui, "Board", "panel", look.board, true);
    addText(layout, ui, "Title", ui.localize(look.titleKey), look.title, look.titleSize);
    return layout;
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

void showLogoFor(engine::World& world, bool localeChinese, const UIOrientationPair& normalLogo,
                 const UIOrientationPair& chinaLogo) {
    // Either condition is enough, and the core is asked only when the locale isn't Chinese. Both
    // pairs are then set from this one value, so a repeated call can switch the logos either way.
    const bool chinese = localeChinese || world.services().get<CoreLink>().useChineseCharacterData();
    for (auto* o : {normalLogo.PortraitObject(), normalLogo.LandscapeObject()})
        if (o)
            o->setActive(!chinese);
    for (auto* o : {chinaLogo.PortraitObject(), chinaLogo.LandscapeObject()})
        if (o)
            o->setActive(chinese);
}

void submitTo(const UIOrientationPair& button) {
    // The pair may have no object for the current orientation, in which case press is given null.
    auto* o = button.SameOrientationObject();
    menu::press(o ? o->getComponent<TweenButton>() : nullptr);
}

} // namespace grove
