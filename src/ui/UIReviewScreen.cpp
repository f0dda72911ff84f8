/*
 * Asks for a rating and tells the prompt's Rater once when the asking is over. OnEnter takes the
 * Rater and arms unreported_; the closing paths all end in reportFinished, which disarms it, so
 * they may overlap without reporting twice. The builder makes a portrait and a landscape layout
 * whose buttons call the same screen through a handle.
 */
#include "ui/UIReviewScreen.h"

#include "ui/MenuKit.h"
#include "ui/ScreenParts.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

#include <string>

namespace grove {

void UIReviewScreen::OnEnter(std::any openData) {
    // A prompt still unreported (its screen never closed) is settled before the next one takes its place.
    reportFinished();
    // Read before openData is moved to the base. Data of another type gives null, and the rater is
    // then cleared so that the previous opening's one is not used again.
    const Rater* given = std::any_cast<Rater>(&openData);
    rater = given ? std::optional<Rater>(*given) : std::nullopt;
    unreported_ = true;
    UIScreenTweened::OnEnter(std::move(openData));
}

// A press that reaches the button has already reported through OnBackButtonPressed, and the second
// call does nothing. If the press has no effect, the prompt is still settled here.
void UIReviewScreen::PerformBack() {
    submitTo(resumeButton);
    reportFinished();
}

void UIReviewScreen::OnBackButtonPressed() {
    // Closing is skipped when the screen is not open, but the report below is still made if it is
    // due.
    if (auto* manager = UIScreenManager::Instance(); manager && manager->IsScreenOpen(this))
        manager->CloseScreen(this);
    reportFinished();
}

void UIReviewScreen::OnReviewButtonPressed() {
    // The prompt is reported finished before the store opens. The rater survives that, because
    // reportFinished clears only the flag.
    OnBackButtonPressed();
    if (rater)
        rater->openStore();
}

void UIReviewScreen::reportFinished() {
    if (!unreported_)
        return;
    // Cleared before the callback, so a call that comes back here from within finished() returns
    // at once.
    unreported_ = false;
    if (rater)
        rater->finished();
}

namespace {

// Each place is a centre and a size in the design coordinates of its orientation.
struct ReviewLayout {
    Place panel;
    Place title;
    Place stars; // the row's centre; the size is one star's
    Place text;
    Place review;
    Place later;
};

// Portrait stacks the two buttons at y 870 and 680; landscape sets them side by side at y 360.
constexpr ReviewLayout PORTRAIT{{{540, 1010}, {880, 1040}}, {{540, 1390}, {780, 170}}, {{540, 1215}, {120, 120}},
                                {{540, 1060}, {740, 160}},  {{540, 870}, {620, 180}},  {{540, 680}, {520, 150}}};
constexpr ReviewLayout LANDSCAPE{{{960, 540}, {1320, 800}}, {{960, 830}, {1160, 140}}, {{960, 690}, {110, 110}},
                                 {{960, 555}, {1160, 130}}, {{700, 360}, {520, 180}},  {{1220, 360}, {520, 180}}};

TwoButtons buildLayout(engine::GameObject& panel, const UiResources& ui, const char* name, glm::vec2 design,
                       const ReviewLayout& at, engine::ComponentHandle<UIReviewScreen> screen) {
    const FittedLayout layout = addCardLayout(panel, ui, name, design, {at.panel, "RATE_TITLE", at.title, 84});
    // Stars are spaced 1.15 of their width apart, with the middle one (i = 2) on the centre. In
    // portrait the step is 138, which puts them at x 264, 402, 540, 678 and 816.
    const float step = at.stars.size.x * 1.15f;
    for (int i = 0; i < 5; ++i)
        addPicture(layout, ui, "Star" + std::to_string(i), "icon_star",
                   {{at.stars.centre.x + step * static_cast<float>(i - 2), at.stars.centre.y}, at.stars.size});
    addText(layout, ui, "Text", ui.localize("RATE_TEXT"), at.text, 54);
    auto& review = addMenuButton(layout, ui, "ReviewButton", {"RATE_NOW", "icon_star"}, at.review,
                                 callOn(screen, &UIReviewScreen::OnReviewButtonPressed));
    auto& later = addMenuButton(layout, ui, "ResumeButton", {"RATE_LATER", "", "button_dark"}, at.later,
                                callOn(screen, &UIReviewScreen::OnBackButtonPressed));
    // The order matters to buildReviewScreen, which takes first as the review button and second as
    // the later button.
    return {layout.root, &review, &later};
}

} // namespace

UIScreenTweened* buildReviewScreen(ScreenContext& context) {
    engine::GameObject* object = createScreenObject(context, "ReviewScreen");
    if (!object)
        return nullptr;
    const UiResources& ui = context.resources;
    auto& screen = object->addComponent<UIReviewScreen>();
    // It comes after a run, over whatever shows; what is asked meanwhile waits behind it.
    screen.isPopup = true;
    screen.backgroundImageToFade = engine::handleOf(menu::backdrop(*object));
    auto& panel = menu::panel(*object, "Panel");
    const auto handle = engine::handleOf(screen);
    const TwoButtons p = buildLayout(panel.gameObject(), ui, "Portrait", PORTRAIT_DESIGN, PORTRAIT, handle);
    const TwoButtons l = buildLayout(panel.gameObject(), ui, "Landscape", LANDSCAPE_DESIGN, LANDSCAPE, handle);
    screen.toggledByOrientationPairs = {pairOf(*p.root, *l.root)};
    // The back action presses the later button, while the selection starts on the review button.
    screen.resumeButton = pairOf(*p.second, *l.second);
    screen.defaultSelectablePair = pairOf(*p.first, *l.first);
    screen.selectablePairs = {screen.defaultSelectablePair, screen.resumeButton};
    screen.canvasGroupsToTween = {engine::handleOf(panel)};
    screen.tweenAnimationInfo = ui.screenAnimation("panels");
    return &screen;
}

} // namespace grove
