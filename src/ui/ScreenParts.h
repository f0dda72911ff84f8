// How the title, pause and review screens lay out the menu look (MenuKit): one layout per orientation, in design
// units, scaled whole to the canvas.
#pragma once

#include "ui/UIOrientationPair.h"

#include "engine/core/Handle.h"
#include "engine/platform/PlatformInfo.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
class GameObject;
namespace ui {
class Image;
class RectTransform;
class RichText;
} // namespace ui
} // namespace engine

namespace grove {

class TweenButton;
struct ScreenContext;
struct UiResources;

// The design sizes the screens are laid out in; FitToParent scales each to the canvas.
inline constexpr glm::vec2 PORTRAIT_DESIGN{1080.0f, 1920.0f};
inline constexpr glm::vec2 LANDSCAPE_DESIGN{1920.0f, 1080.0f};

// One orientation's layout: a child of a panel, centred and sized design, scaled to fit the panel (FitToParent).
struct FittedLayout {
    engine::GameObject* root = nullptr;
    glm::vec2 design{0.0f};
};

FittedLayout addFitted(engine::GameObject& parent, const std::string& name, glm::vec2 design);

// Where a piece stands in its layout: its centre in design units from the bottom-left, and its size.
struct Place {
    glm::vec2 centre;
    glm::vec2 size;
};

// Puts an object (centred in the layout's root) at place.
void placeIn(const FittedLayout& layout, engine::GameObject& object, const Place& place);

// A piece placed again when the orientation changes: its place in each orientation's layout.
struct OrientedPiece {
    engine::ComponentHandle<engine::ui::RectTransform> rect;
    Place portrait;
    Place landscape;
    bool keepSize = false;
};

// What lays a screen out for an orientation: the root takes that orientation's design size (its FitToParent
// too) and each piece its place there, centred in the root; pieces gone since are skipped.
std::function<void(engine::ScreenOrientation)> orientationLayOut(engine::ComponentHandle<engine::ui::RectTransform> root,
                                                                 std::vector<OrientedPiece> pieces);

// The screen's root under the context's canvas (MenuKit's screen object); null when the scene has no canvas.
engine::GameObject* createScreenObject(ScreenContext& context, const std::string& name);

// A picture of the hud atlas, aspect kept; the 9-slice card when sliced.
engine::ui::Image& addPicture(const FittedLayout& layout, const UiResources& ui, const std::string& name,
                              const std::string& region, const Place& place, bool sliced = false);

// A cream text with the warm outline, wrapped in its box.
engine::ui::RichText& addText(const FittedLayout& layout, const UiResources& ui, const std::string& name,
                              const std::string& text, const Place& place, int fontSize);

// What a menu button shows.
struct MenuButtonLook {
    std::string labelKey;        // localised label; empty: an icon-only button, the icon centred
    std::string icon;            // a hud region; empty: none
    std::string face = "button"; // the 9-slice face
};

// MenuKit's button at place, its click running onClick.
TweenButton& addMenuButton(const FittedLayout& layout, const UiResources& ui, const std::string& name,
                           const MenuButtonLook& look, const Place& place, std::function<void()> onClick);

// A card's layout: the cream board and its title, under which a screen puts its own pieces.
struct CardLook {
    Place board;
    std::string titleKey;
    Place title;
    int titleSize;
};
FittedLayout addCardLayout(engine::GameObject& panel, const UiResources& ui, const std::string& name, glm::vec2 design,
                           const CardLook& look);

// The two buttons of a card, in one orientation's layout.
struct TwoButtons {
    engine::GameObject* root;
    TweenButton* first;
    TweenButton* second;
};

// A click action that runs handler on the screen while it lives.
template <class Screen>
std::function<void()> callOn(engine::ComponentHandle<Screen> screen, void (Screen::*handler)()) {
    return [screen, handler] {
        if (auto* s = screen.get())
            (s->*handler)();
    };
}

// The pair of an object built in both orientations' layouts.
UIOrientationPair pairOf(engine::GameObject& portrait, engine::GameObject& landscape);
UIOrientationPair pairOf(TweenButton& portrait, TweenButton& landscape);

// Shows the Chinese logo pair when the scene speaks Chinese (localeChinese) or the core runs the Chinese edition, the
// normal one otherwise.
void showLogoFor(engine::World& world, bool localeChinese, const UIOrientationPair& normalLogo,
                 const UIOrientationPair& chinaLogo);

// Presses the current orientation's button of the pair as the back action does (a submit, with its sound).
void submitTo(const UIOrientationPair& button);

} // namespace grove
