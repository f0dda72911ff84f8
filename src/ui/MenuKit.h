// The menu screens' shared pieces in the first character's style: the backdrop, the card, titles, buttons with an
// icon, switches and list rows, all from the hud atlas and the scene's fonts and language.
#pragma once

#include <glm/glm.hpp>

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

class SoundTweenButton;
class TweenButton;
struct UiResources;

namespace menu {

inline constexpr const char* ATLAS = "hud";
inline constexpr glm::vec4 INK{0.23f, 0.14f, 0.08f, 1.0f};
inline constexpr glm::vec4 CREAM{1.0f, 0.97f, 0.9f, 1.0f};

// A screen's object under the canvas: stretched, inactive, with its canvas group and pointer hit-tester.
engine::GameObject& screenObject(engine::GameObject& canvas, const std::string& name);
// The dimmed full-screen backdrop behind a menu (its alpha is the one the screen fades to).
engine::ui::Image& backdrop(engine::GameObject& screen);
// A stretched panel with its canvas group, hidden until the screen's enter shows it.
engine::ui::CanvasGroup& panel(engine::GameObject& screen, const std::string& name);
// The cream card, centred, of the given size.
engine::GameObject& card(engine::GameObject& parent, const UiResources& resources, const std::string& name,
                         glm::vec2 size);
// A text centred in its own box of the given size.
engine::ui::RichText& text(engine::GameObject& parent, const UiResources& resources, const std::string& name,
                           const std::string& value, int fontSize, glm::vec2 size, glm::vec4 color = INK);
// Gives the text fontSize, or, when its line is wider than its box at that size, the size that fits it (never below
// minSize), so a long text or translation stays clear of what stands beside it.
void fitText(engine::ui::RichText& text, int fontSize, int minSize);
// An orange button with a label and an optional icon (a hud region) at its left.
TweenButton& button(engine::GameObject& parent, const UiResources& resources, const std::string& name,
                    const std::string& label, glm::vec2 size, const std::string& icon = "");
// A row with an icon, a label and an on/off switch at its right; the switch is the selectable.
SoundTweenButton& switchRow(engine::GameObject& parent, const UiResources& resources, const std::string& name,
                            const std::string& label, const std::string& icon, float width);
// A list row (own: the player's highlighted one) of the given size.
engine::GameObject& listRow(engine::GameObject& parent, const UiResources& resources, const std::string& name,
                            glm::vec2 size, bool own);
// An image of a hud region at its design size (or the given size).
engine::ui::Image& icon(engine::GameObject& parent, const UiResources& resources, const std::string& name,
                        const std::string& region, glm::vec2 size);

// Scales content so that a card of cardSize fits the screen's current rectangle with room round it (never above
// 1); called every frame, since the rectangle is known only once the canvas has been laid out.
void fitToScreen(engine::GameObject& content, engine::GameObject& screen, glm::vec2 cardSize);

// Presses a button as the back action does: a submit to it, so it runs its press handling and sound.
void press(TweenButton* button);

// Places an object's centre at (x, y) from its parent's centre.
void place(engine::GameObject& object, float x, float y);

} // namespace menu
} // namespace grove
