/*
 * Builds and lays out a titled list on a card with a back button. buildListScreen creates the
 * objects once and stores their handles in the screen; afterwards showRows decides which rows are
 * active, and layout computes the card size and positions from the active ones. A change of
 * orientation runs layout again, while update only repeats the final fit from the remembered
 * cardSize_. Content must exist before layout can do anything.
 */
#include "ui/UIListScreen.h"

#include "ui/MenuKit.h"
#include "ui/TweenButton.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <algorithm>

namespace grove {
namespace {

using engine::GameObject;
using engine::ui::rectOf;

constexpr float GAP = 16.0f;
constexpr float MARGIN = 56.0f;
constexpr float TITLE_HEIGHT = 130.0f;
constexpr float BUTTON_HEIGHT = 140.0f;

} // namespace

void UIListScreen::OnBackButtonPressed() {
    if (auto* manager = UIScreenManager::Instance())
        manager->CloseScreen(this);
}

// Goes through the button rather than closing directly, so the back action and a press end in the
// same OnBackButtonPressed.
void UIListScreen::PerformBack() {
    menu::press(backButton.get());
}

void UIListScreen::UpdateOrientation(engine::ScreenOrientation orientation) {
    // Stored first because layout reads it to choose the number of columns.
    orientation_ = orientation;
    UIScreenTweened::UpdateOrientation(orientation);
    layout();
}

void UIListScreen::update() {
    // The fit is repeated each frame from the size that layout left, so a change in the screen's
    // size is followed without placing the rows again.
    if (auto* content = content_.get())
        menu::fitToScreen(*content, gameObject(), cardSize_);
}

// A count beyond the rows simply shows them all. The status text is replaced even when it is
// hidden, so an old message cannot reappear later. Layout comes last because it reads the active
// flags set here.
void UIListScreen::showRows(std::size_t count, const std::string& statusText) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto* row = rows[i].get())
            row->setActive(i < count);
    if (auto* s = status.get()) {
        s->gameObject().setActive(count == 0);
        s->setText(statusText);
    }
    layout();
}

// Portrait: the rows in one column; landscape: two columns side by side. The card fits what shows, and the whole
// shrinks to fit the canvas.
void UIListScreen::layout() {
    GameObject* content = content_.get();
    if (!content)
        return;
    std::vector<GameObject*> shown;
    // The row's own flag is tested, not its state in the hierarchy, so the layout also comes out
    // right while the screen itself is inactive.
    for (const auto& h : rows)
        if (auto* row = h.get(); row && row->activeSelf())
            shown.push_back(row);
    // Four rows or fewer stay in one column even in landscape.
    const bool landscape = orientation_ == engine::ScreenOrientation::Landscape && shown.size() > 4;
    const std::size_t columns = landscape ? 2 : 1;
    // Rounds up, so the first column takes the odd row: 11 rows in two columns give 6 and 5.
    const std::size_t perColumn = std::max<std::size_t>(1, (shown.size() + columns - 1) / columns);
    // Each row brings a gap except the last: 6 rows make 6 * 128 - 16 = 752. An empty list keeps
    // the height of one row, where the status text goes.
    const float listHeight = shown.empty() ? ROW_HEIGHT : float(perColumn) * (ROW_HEIGHT + GAP) - GAP;
    const float width = ROW_WIDTH * float(columns) + MARGIN * float(columns + 1);
    // The two gaps lie between title and list and between list and button. With 6 lines this is
    // 130 + 752 + 140 + 32 + 112 = 1166.
    const float height = TITLE_HEIGHT + listHeight + BUTTON_HEIGHT + 2 * GAP + 2 * MARGIN;
    // Positions are measured from the card's centre with y upwards, so the top edge is at half the
    // height.
    const float top = height * 0.5f - MARGIN;
    if (auto* t = title.get())
        menu::place(t->gameObject(), 0, top - TITLE_HEIGHT * 0.5f);
    const float listTop = top - TITLE_HEIGHT - GAP;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::size_t column = i / perColumn;
        const std::size_t line = i % perColumn;
        // Two columns sit (840 + 56) / 2 = 448 to either side of the centre, which leaves one
        // margin between them.
        const float x = columns == 1 ? 0.0f : (column == 0 ? -1.0f : 1.0f) * (ROW_WIDTH + MARGIN) * 0.5f;
        menu::place(*shown[i], x, listTop - float(line) * (ROW_HEIGHT + GAP) - ROW_HEIGHT * 0.5f);
    }
    if (auto* s = status.get())
        menu::place(s->gameObject(), 0, listTop - listHeight * 0.5f);
    // Measured up from the bottom edge; height already includes the list, so the button stays one
    // gap below it.
    if (auto* back = backButton.get())
        menu::place(back->gameObject(), 0, -height * 0.5f + MARGIN + BUTTON_HEIGHT * 0.5f);
    // Both orientations' cards get the size, whichever of them is showing.
    for (auto* card : {cardPortrait_.get(), cardLandscape_.get()})
        if (card)
            rectOf(*card).setSizeDelta({width, height});
    cardSize_ = {width, height};
    menu::fitToScreen(*content, gameObject(), cardSize_);
}

// Call it once per screen: rows and orientation pairs are appended, not replaced.
void buildListScreen(UIListScreen& screen, const UiResources& r, const std::string& titleText, std::size_t rowCount,
                     const std::vector<float>& columns) {
    GameObject& object = screen.gameObject();
    auto& backdropImage = menu::backdrop(object);
    auto& panelGroup = menu::panel(object, "Panel");
    GameObject& content = engine::ui::createUIObject(panelGroup.gameObject(), "Content");
    rectOf(content).stretch();
    // These sizes are only initial; layout overwrites them at the end of this function.
    GameObject& cardPortrait = menu::card(content, r, "CardPortrait", {960, 1500});
    GameObject& cardLandscape = menu::card(content, r, "CardLandscape", {1800, 900});
    screen.content_ = content.handle();
    screen.cardPortrait_ = cardPortrait.handle();
    screen.cardLandscape_ = cardLandscape.handle();
    screen.toggledByOrientationPairs.push_back({cardPortrait.handle(), cardLandscape.handle()});

    auto& title = menu::text(content, r, "Title", titleText, 88, {UIListScreen::ROW_WIDTH, TITLE_HEIGHT});
    screen.title = engine::handleOf(title);
    auto& status = menu::text(content, r, "Status", "", 52, {UIListScreen::ROW_WIDTH, 200});
    screen.status = engine::handleOf(status);
    for (std::size_t i = 0; i < rowCount; ++i) {
        GameObject& row = menu::listRow(content, r, "Row" + std::to_string(i),
                                        {UIListScreen::ROW_WIDTH, UIListScreen::ROW_HEIGHT}, false);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto& t = menu::text(row, r, "Text" + std::to_string(c), "", 44, {300, UIListScreen::ROW_HEIGHT});
            menu::place(t.gameObject(), columns[c], 4);
        }
        screen.rows.push_back(row.handle());
    }
    auto& back = menu::button(content, r, "Back", r.localize("BACK"), {560, BUTTON_HEIGHT}, "icon_back");
    screen.backButton = engine::handleOf(back);
    // The callback holds a handle, not a reference, and so does nothing once the screen is gone.
    back.onClick
        .subscribe(object.handle(),
                   [s = engine::handleOf(screen)] {
                       if (auto* live = s.get())
                           live->OnBackButtonPressed();
                   })
        .release();
    // One button serves both orientations, since layout moves it instead of switching between
    // variants.
    screen.defaultSelectablePair = {back.gameObject().handle(), back.gameObject().handle()};
    screen.canvasGroupsToTween = {engine::handleOf(panelGroup)};
    screen.backgroundImageToFade = engine::handleOf(backdropImage);
    screen.tweenAnimationInfo = r.screenAnimation("panels");
    // Comes last because layout needs the handles stored above; it leaves the rows hidden until a
    // derived screen fills them.
    screen.showRows(0);
}

} // namespace grove
