#include "ui/UIPauseScreen.h"

#include "ui/Hud.h"
#include "ui/MenuKit.h"
#include "ui/PauseControl.h"
#include "ui/ScoreboardContainer.h"
#include "ui/ScreenParts.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UILandingScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "scene/LogSpawner.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace grove {

void UIPauseScreen::OnGainedFocus() {
    // Focus handed back while it never left (a screen beneath closed) is no new entering: no second sound.
    const bool already = isInFocus;
    UIScreenTweened::OnGainedFocus();
    if (auto* audio = AudioManager::Instance(); audio && !already)
        audio->PlayOnScreenEnterSound();
    world().clock().setTimeScale(0.0f);
    holding_ = true;
}

void UIPauseScreen::OnExitAnimationCompleted() {
    UIScreenTweened::OnExitAnimationCompleted();
    releaseTimeScale();
}

void UIPauseScreen::lateUpdate() {
    // Whatever reset the scale this frame (a rating's end runs on unscaled time) must not unpause the game.
    if (holding_ && world().clock().timeScale() != 0.0f)
        world().clock().setTimeScale(0.0f);
}

void UIPauseScreen::onDisable() {
    UIScreenTweened::onDisable();
    releaseTimeScale();
}

void UIPauseScreen::releaseTimeScale() {
    if (!holding_)
        return;
    holding_ = false;
    world().clock().setTimeScale(1.0f);
}

void UIPauseScreen::PerformBack() {
    submitTo(resumeButton);
}

void UIPauseScreen::OnResumeButtonPressed() {
    if (auto* manager = UIScreenManager::Instance())
        manager->CloseScreen(this);
}

void UIPauseScreen::OnHomeButtonPressed() {
    // Followed literally the run would stay on in the core, and the next Play would raise "Game already started".
    if (auto* spawner = LogSpawner::Instance())
        spawner->abandonRun();
    if (auto* board = ScoreboardContainer::Instance())
        board->HideScoreboard();
    if (auto* manager = UIScreenManager::Instance())
        returnToLanding(*manager);
}

namespace {

struct PauseLayout {
    Place panel;
    Place title;
    Place resume;
    Place home;
};

constexpr PauseLayout PORTRAIT{
    {{540, 1000}, {800, 900}}, {{540, 1310}, {700, 160}}, {{540, 1040}, {600, 190}}, {{540, 800}, {600, 170}}};
constexpr PauseLayout LANDSCAPE{
    {{960, 540}, {1300, 660}}, {{960, 740}, {1000, 160}}, {{680, 470}, {540, 190}}, {{1240, 470}, {540, 190}}};

TwoButtons buildLayout(engine::GameObject& panel, const UiResources& ui, const char* name, glm::vec2 design,
                       const PauseLayout& at, engine::ComponentHandle<UIPauseScreen> screen) {
    const FittedLayout layout = addCardLayout(panel, ui, name, design, {at.panel, "PAUSED", at.title, 120});
    auto& resume = addMenuButton(layout, ui, "ResumeButton", {"RESUME", "icon_play"}, at.resume,
                                 callOn(screen, &UIPauseScreen::OnResumeButtonPressed));
    auto& home = addMenuButton(layout, ui, "HomeButton", {"HOME", "icon_home"}, at.home,
                               callOn(screen, &UIPauseScreen::OnHomeButtonPressed));
    return {layout.root, &resume, &home};
}

// The round pause button at the top right of the play view, part of the gameplay screen (so it is there exactly
// while a run is played), and the pause keys.
void addPauseButton(UIGameplayScreen& gameplay, const UiResources& ui) {
    engine::GameObject& screen = gameplay.gameObject();
    // The screen's own group let no pointer through: it had nothing to press until now. Its other pieces never take
    // the pointer, so a tap beside the button still chops.
    if (auto* group = screen.getComponent<engine::ui::CanvasGroup>())
        group->setBlocksRaycasts(true);
    engine::GameObject& corner = engine::ui::createUIObject(screen, "PauseCorner");
    auto& rt = engine::ui::rectOf(corner);
    rt.setAnchors({1, 1}, {1, 1});
    rt.setPivot({1, 1});
    rt.setSize({190, 190});
    rt.setAnchoredPosition({-24, -24});
    const auto handle = engine::handleOf(gameplay);
    auto& button = addMenuButton({&corner, {190, 190}}, ui, "PauseButton", {"", "icon_pause", "button_round"},
                                 {{95, 95}, {150, 150}}, [handle] {
                                     if (auto* g = handle.get())
                                         g->TryOpenPause();
                                 });
    // Keys and the controller's Start never select it: a chop press must not submit the pause.
    engine::ui::Navigation none;
    none.mode = engine::ui::NavigationMode::None;
    button.setNavigation(none);
    corner.addComponent<PauseControl>().gameplayScreen = handle;
}

} // namespace

UIScreenTweened* buildPauseScreen(ScreenContext& context) {
    engine::GameObject* object = createScreenObject(context, "PauseScreen");
    if (!object)
        return nullptr;
    const UiResources& ui = context.resources;
    auto& screen = object->addComponent<UIPauseScreen>();
    screen.backgroundImageToFade = engine::handleOf(menu::backdrop(*object));
    auto& panel = menu::panel(*object, "Panel");
    const auto handle = engine::handleOf(screen);
    const TwoButtons p = buildLayout(panel.gameObject(), ui, "Portrait", PORTRAIT_DESIGN, PORTRAIT, handle);
    const TwoButtons l = buildLayout(panel.gameObject(), ui, "Landscape", LANDSCAPE_DESIGN, LANDSCAPE, handle);
    screen.toggledByOrientationPairs = {pairOf(*p.root, *l.root)};
    screen.resumeButton = pairOf(*p.first, *l.first);
    screen.defaultSelectablePair = screen.resumeButton;
    screen.alwaysFocusDefaultSelectable = true;
    screen.selectablePairs = {screen.resumeButton, pairOf(*p.second, *l.second)};
    screen.canvasGroupsToTween = {engine::handleOf(panel)};
    screen.tweenAnimationInfo = ui.screenAnimation("panels");
    if (auto* gameplay = context.hud.gameplayScreen.get())
        addPauseButton(*gameplay, ui);
    return &screen;
}

} // namespace grove
