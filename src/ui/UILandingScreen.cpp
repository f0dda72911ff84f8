/*
 * Builds the title screen in code and connects its buttons to the screen manager and the run
 * controller. Each orientation gets its own full set of logos and buttons, joined in pairs, and
 * both sets call the same screen object. On entering, the base class brings focus, so
 * OnGainedFocus runs inside OnEnter and the isInitLoad flag passes between them. returnToLanding
 * is the way back from a run, and picks the transition by which screens are open.
 */
#include "ui/UILandingScreen.h"

#include "ui/MenuKit.h"
#include "ui/ScreenParts.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "startup/AudioManager.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace grove {

void UILandingScreen::OnEnter(std::any openData) {
    // The base steps gain focus, which ends the first entering: ask first.
    const bool first = isInitLoad;
    UIScreenTweened::OnEnter(std::move(openData));
    if (!first)
        world().services().get<CoreLink>().showBanner(true);
    if (auto* audio = AudioManager::Instance())
        audio->PlayLogoSound();
    // Either source is enough for the Chinese logo. Both orientations are set here, so a later
    // rotation has no logo choice left to make.
    const bool chinese = localeChinese || world().services().get<CoreLink>().useChineseCharacterData();
    for (auto* o : {normalLogo.PortraitObject(), normalLogo.LandscapeObject()})
        if (o)
            o->setActive(!chinese);
    for (auto* o : {chinaLogo.PortraitObject(), chinaLogo.LandscapeObject()})
        if (o)
            o->setActive(chinese);
}

void UILandingScreen::OnGainedFocus() {
    UIScreenTweened::OnGainedFocus();
    // Tested before the flag is cleared below, so the first focus stays silent and each later one
    // plays the sound.
    if (!isInitLoad)
        if (auto* audio = AudioManager::Instance())
            audio->PlayOnScreenEnterSound();
    isInitLoad = false;
}

void UILandingScreen::PerformBack() {
    if (auto* engine = engine::Engine::current())
        engine->quit();
}

// The screens change before the run starts. The start does not depend on the screen manager:
// without one, OnGameStart is still called.
void UILandingScreen::OnPlayButtonPressed() {
    if (auto* audio = AudioManager::Instance())
        audio->StopIntroSound();
    if (auto* manager = UIScreenManager::Instance()) {
        // The gameplay screen is null in a scene without a HUD, and there is then nothing to
        // toggle to.
        if (auto* gameplay = manager->Screens().GameplayScreen())
            manager->ToggleScreen(this, gameplay, std::any(true));
        else
            manager->CloseScreen(this); // a scene without its HUD still plays
    }
    if (auto* gc = GameController::Instance())
        gc->OnGameStart();
}

void UILandingScreen::OnCharactersButtonPressed() {
    if (auto* manager = UIScreenManager::Instance())
        manager->OpenCharacterScreen(this, std::any(static_cast<UIScreenTweened*>(this)));
}

void UILandingScreen::OnSettingsButtonPressed() {
    if (auto* manager = UIScreenManager::Instance())
        manager->ToggleScreen(this, manager->Screens().SettingsScreen(), std::any(static_cast<UIScreenTweened*>(this)));
}

// Can be called repeatedly: once the landing screen is open or queued, further calls change
// nothing. Otherwise an open pause screen is replaced first, then an open gameplay screen; with
// neither open, the landing screen simply opens.
void returnToLanding(UIScreenManager& manager) {
    const UIScreens& s = manager.Screens();
    UIScreenTweened* landing = s.LandingScreen();
    if (!landing || manager.IsScreenOpen(landing))
        return;
    // A queued screen is not open yet, so the check above misses it; without this search a second
    // call could ask for the landing screen twice.
    const auto queued = std::find(manager.screensQueue.begin(), manager.screensQueue.end(), engine::handleOf(*landing));
    if (queued != manager.screensQueue.end())
        return;
    UIScreenTweened* gameplay = s.GameplayScreen();
    UIScreenTweened* pause = s.PauseScreen();
    if (pause && manager.IsScreenOpen(pause)) {
        // The gameplay screen goes at once under the pause screen's veil: an animated close would end after the
        // landing screen had begun to enter and hand it focus in the middle of its animation.
        if (gameplay && manager.IsScreenOpen(gameplay))
            manager.CloseScreen(gameplay, false);
        manager.ToggleScreen(pause, landing);
    } else if (gameplay && manager.IsScreenOpen(gameplay)) {
        manager.ToggleScreen(gameplay, landing);
    } else {
        manager.OpenScreen(landing);
    }
}

namespace {

// One orientation's layout: the two logos, the big play button and the two small ones below.
struct LandingLayout {
    Place logo;
    Place play;
    Place characters;
    Place settings;
};

// In each entry the first pair is the position and the second the size, with y growing upwards:
// the portrait logo at 1490 is above the play button at 1060. The small buttons mirror each other
// about the middle column: 540 - 250 = 290 and 540 + 250 = 790 in portrait, 960 - 580 = 380 and
// 960 + 580 = 1540 in landscape.
constexpr LandingLayout PORTRAIT{
    {{540, 1490}, {920, 430}}, {{540, 1060}, {640, 210}}, {{290, 190}, {460, 150}}, {{790, 190}, {460, 150}}};
constexpr LandingLayout LANDSCAPE{
    {{960, 850}, {780, 364}}, {{960, 520}, {560, 190}}, {{380, 130}, {480, 140}}, {{1540, 130}, {480, 140}}};

struct Logos {
    engine::GameObject* root;
    engine::GameObject* normal;
    engine::GameObject* china;
};

// Both logos take the same place, since OnEnter leaves only one of them active. The root is
// returned as well, so that the whole layout can be switched with the orientation.
Logos buildLogos(engine::GameObject& panel, const UiResources& ui, const char* name, glm::vec2 design,
                 const LandingLayout& at) {
    const FittedLayout layout = addFitted(panel, name, design);
    auto& normal = addPicture(layout, ui, "NormalLogo", "logo", at.logo);
    auto& china = addPicture(layout, ui, "ChinaLogo", "logo_zh", at.logo);
    return {layout.root, &normal.gameObject(), &china.gameObject()};
}

struct Buttons {
    engine::GameObject* root;
    TweenButton* play;
    TweenButton* characters;
    TweenButton* settings;
};

// Called once for each orientation with the same screen handle, so it does not matter which copy
// of a button is pressed.
Buttons buildButtons(engine::GameObject& panel, const UiResources& ui, const char* name, glm::vec2 design,
                     const LandingLayout& at, engine::ComponentHandle<UILandingScreen> screen) {
    const FittedLayout layout = addFitted(panel, name, design);
    auto& play = addMenuButton(layout, ui, "PlayButton", {"PLAY", "icon_play"}, at.play,
                               callOn(screen, &UILandingScreen::OnPlayButtonPressed));
    auto& characters = addMenuButton(layout, ui, "CharactersButton", {"CHARACTERS", "icon_characters"}, at.characters,
                                     callOn(screen, &UILandingScreen::OnCharactersButtonPressed));
    auto& settings = addMenuButton(layout, ui, "SettingsButton", {"SETTINGS", "icon_settings"}, at.settings,
                                   callOn(screen, &UILandingScreen::OnSettingsButtonPressed));
    return {layout.root, &play, &characters, &settings};
}

} // namespace

UIScreenTweened* buildLandingScreen(ScreenContext& context) {
    engine::GameObject* object = createScreenObject(context, "LandingScreen");
    if (!object)
        return nullptr;
    const UiResources& ui = context.resources;
    // The component has to exist before the buttons are built, because their callbacks take a
    // handle to it.
    auto& screen = object->addComponent<UILandingScreen>();
    screen.localeChinese = ui.isLocaleChinese();
    auto& logoPanel = menu::panel(*object, "LogoPanel");
    auto& buttonPanel = menu::panel(*object, "ButtonPanel");
    const auto handle = engine::handleOf(screen);
    // The logo and the buttons are separate panels, so the logo drops in first and the buttons after it.
    const Logos logoP = buildLogos(logoPanel.gameObject(), ui, "Portrait", PORTRAIT_DESIGN, PORTRAIT);
    const Logos logoL = buildLogos(logoPanel.gameObject(), ui, "Landscape", LANDSCAPE_DESIGN, LANDSCAPE);
    const Buttons buttonsP = buildButtons(buttonPanel.gameObject(), ui, "Portrait", PORTRAIT_DESIGN, PORTRAIT, handle);
    const Buttons buttonsL =
        buildButtons(buttonPanel.gameObject(), ui, "Landscape", LANDSCAPE_DESIGN, LANDSCAPE, handle);
    // Every pair takes the portrait object first and the landscape one second; swapped arguments
    // would still compile but show the wrong layout.
    screen.normalLogo = pairOf(*logoP.normal, *logoL.normal);
    screen.chinaLogo = pairOf(*logoP.china, *logoL.china);
    // Pairing the two roots is enough to switch everything below them. The logos and the buttons
    // need a pair each because they hang under different panels.
    screen.toggledByOrientationPairs = {pairOf(*logoP.root, *logoL.root), pairOf(*buttonsP.root, *buttonsL.root)};
    screen.defaultSelectablePair = pairOf(*buttonsP.play, *buttonsL.play);
    // The play pair appears here too, as the default selection is also one of the selectable
    // buttons.
    screen.selectablePairs = {screen.defaultSelectablePair, pairOf(*buttonsP.characters, *buttonsL.characters),
                              pairOf(*buttonsP.settings, *buttonsL.settings)};
    // Lists the panels in the order in which they are meant to enter, logo first.
    screen.canvasGroupsToTween = {engine::handleOf(logoPanel), engine::handleOf(buttonPanel)};
    screen.tweenAnimationInfo = ui.screenAnimation("panels");
    return &screen;
}

} // namespace grove
