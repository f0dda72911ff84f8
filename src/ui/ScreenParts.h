// The pieces the menu screens are built from: the screen's object, its panels, fitted layouts, pictures, texts and
// buttons in the game's look, all from the scene's resource set.
#pragma once

#include "ui/UIOrientationPair.h"

#include "engine/core/Handle.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
class RichText;
} // namespace ui
} // namespace engine

namespace grove {

class TweenButton;
struct ScreenContext;
struct UiResources;

// The atlas of every menu picture.
inline constexpr const char* MENU_ATLAS = "hud";
// The design sizes the screens are laid out in; FitToParent scales each to the canvas.
inline constexpr glm::vec2 PORTRAIT_DESIGN{1080.0f, 1920.0f};
inline constexpr glm::vec2 LANDSCAPE_DESIGN{1920.0f, 1080.0f};

// The screen's root under the context's canvas: stretched, inactive, with a canvas group and a hit-tester. Null
// when the scene has no canvas.
engine::GameObject* createScreenObject(ScreenContext& context, const std::string& name);

// A stretched dark veil over the play view, behind the panels (the screen's backdrop).
engine::ui::Image& addBackdrop(engine::GameObject& screen, float alpha);

// A stretched panel (a canvas group the screen's animation fades and slides), hidden until the screen shows it.
engine::ui::CanvasGroup& addPanel(engine::GameObject& screen, const std::string& name);

// A child of parent centred and sized design, scaled to fit parent (FitToParent).
engine::GameObject& addFitted(engine::GameObject& parent, const std::string& name, glm::vec2 design);

// Where a piece stands in its fitted layout: centre in design units from the bottom-left, and its size.
struct Place {
    glm::vec2 centre;
    glm::vec2 size;
};

engine::GameObject& placedObject(engine::GameObject& parent, const std::string& name, const Place& place);

// A picture of the menu atlas; sliced when the region has borders.
engine::ui::Image& addPicture(engine::GameObject& parent, const UiResources& ui, const std::string& name,
                              const std::string& region, const Place& place, bool sliced = false);

// A text in the game's font with the warm outline, never catching the pointer.
engine::ui::RichText& addText(engine::GameObject& parent, const UiResources& ui, const std::string& name,
                              const std::string& text, const Place& place, float fontSize);

// What a menu button shows.
struct MenuButtonLook {
    std::string labelKey;        // localised label; empty: none
    std::string icon;            // region of the menu atlas drawn at the left (or centre without a label); empty: none
    std::string face = "button"; // the 9-slice face
    float fontSize = 64.0f;
};

// A tween button in the game's look, its click running onClick.
TweenButton& addMenuButton(engine::GameObject& parent, const UiResources& ui, const std::string& name,
                           const MenuButtonLook& look, const Place& place, std::function<void()> onClick);

// The pair of a button built in both orientations' layouts.
UIOrientationPair pairOf(TweenButton& portrait, TweenButton& landscape);
UIOrientationPair pairOf(engine::GameObject& portrait, engine::GameObject& landscape);

} // namespace grove
