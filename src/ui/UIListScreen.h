// A menu screen that shows a titled list in the first character's card: the base of the game's own leaderboard
// and achievements screens, which fill its rows.
#pragma once

#include "ui/UIScreenTweened.h"

#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine::ui {
class RichText;
}

namespace grove {

class TweenButton;
struct UiResources;

// Opened on top of the screen that asked for it; back closes it, and that screen regains focus.
class UIListScreen : public UIScreenTweened {
public:
    static constexpr float ROW_WIDTH = 840.0f;
    static constexpr float ROW_HEIGHT = 112.0f;

    engine::ComponentHandle<TweenButton> backButton;
    engine::ComponentHandle<engine::ui::RichText> title;
    // "Loading..." or why nothing shows; hidden while rows show.
    engine::ComponentHandle<engine::ui::RichText> status;
    // The row objects, shown from the first; each a row picture with its texts.
    std::vector<engine::ObjectHandle> rows;

    void OnBackButtonPressed();
    void PerformBack() override;
    void UpdateOrientation(engine::ScreenOrientation orientation) override;

protected:
    // Shows the first count rows (the rest hide) and the status text when count is 0.
    void showRows(std::size_t count, const std::string& statusText = "");
    void layout();

    engine::ObjectHandle content_;
    engine::ObjectHandle cardPortrait_;
    engine::ObjectHandle cardLandscape_;
    engine::ScreenOrientation orientation_ = engine::ScreenOrientation::Portrait;
    glm::vec2 cardSize_{0.0f};

    void update() override;

    friend void buildListScreen(UIListScreen& screen, const UiResources& resources, const std::string& titleText,
                                std::size_t rowCount, const std::vector<float>& columns);
};

// Gives a list screen's object (made with menu::screenObject) its backdrop, card, title, rows and back button.
// Each row has one text per entry of columns (its centre's x from the row's centre), named "Text0", "Text1", ...
void buildListScreen(UIListScreen& screen, const UiResources& resources, const std::string& titleText,
                     std::size_t rowCount, const std::vector<float>& columns);

} // namespace grove
