/*
 * Builds and runs a message screen whose one button leads on to the characters screen. The builder
 * makes a whole portrait layout and a whole landscape layout under one panel and joins their
 * matching parts into pairs. Entering keeps the open data; continue closes this screen and then
 * hands that data on, so the next screen learns where to return. The back action submits the
 * continue button and so takes the same path.
 */
#include "ui/UIGameEndedScreen.h"

#include "ui/MenuKit.h"
#include "ui/ScreenParts.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "scene/GameplayLinks.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

#include <functional>

namespace grove {

void UIGameEndedScreen::OnEnter(std::any openData) {
    // Copied before the base call, which takes openData by move; OnOKButtonPressed needs the value
    // later.
    storedData = openData;
    UIScreenTweened::OnEnter(std::move(openData));
    showLogoFor(world(), localeChinese, normalLogo, chinaLogo);
}

void UIGameEndedScreen::OnGainedFocus() {
    UIScreenTweened::OnGainedFocus();
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnScreenEnterSound();
}

void UIGameEndedScreen::PerformBack() {
    submitTo(continueButton);
}

void UIGameEndedScreen::OnOKButtonPressed() {
    auto* manager = UIScreenManager::Instance();
    // A press while the screen is not open does nothing: no second close and no further screen.
    if (!manager || !manager->IsScreenOpen(this))
        return;
    manager->CloseScreen(this);
    if (auto* characters = manager->Screens().CharactersScreen()) {
        manager->OpenScreen(characters, storedData);
        return;
    }
    // The pointer form of any_cast gives null instead of throwing when the data is empty or of
    // another type, and a stored null pointer is passed over too.
    UIScreenTweened* const* back = std::any_cast<UIScreenTweened*>(&storedData);
    if (back && *back)
        manager->OpenScreen(*back);
}

namespace {

struct EndedLayout {
    Place logo;
    Place board;
    Place title;
    Place text;
    Place button;
};

// Places are centre, then size, with y growing upwards: the portrait board spans y 520 to 1340, so
// the button (575 to 765) lies inside it and the logo starts above it at 1382.5.
constexpr EndedLayout PORTRAIT{{{540, 1560}, {760, 355}}, {{540, 930}, {880, 820}}, {{540, 1200}, {780, 150}},
                               {{540, 960}, {760, 260}},  {{540, 670}, {600, 190}}};
constexpr EndedLayout LANDSCAPE{{{960, 900}, {520, 243}}, {{960, 440}, {1200, 620}}, {{960, 640}, {1100, 130}},
                                {{960, 470}, {1120, 180}}, {{960, 250}, {560, 180}}};

struct Built {
    engine::GameObject* root;
    engine::GameObject* normal;
    engine::GameObject* china;
    TweenButton* button;
};

// Called once for each orientation. Both logos take the same place, as showLogoFor chooses between
// them on entering. The button captures a handle, so a press after the screen is gone finds null
// and does nothing.
Built buildLayout(engine::GameObject& panel, const UiResources& ui, const char* name, glm::vec2 design,
                  const EndedLayout& at, engine::ComponentHandle<UIGameEndedScreen> screen) {
    const FittedLayout root = addFitted(panel, name, design);
    auto& normal = addPicture(root, ui, "NormalLogo", "logo", at.logo);
    auto& china = addPicture(root, ui, "ChinaLogo", "logo_zh", at.logo);
    addPicture(root, ui, "Board", "panel", at.board, true);
    addText(root, ui, "Title", ui.localize("GAME_ENDED_TITLE"), at.title, 96);
    addText(root, ui, "Text", ui.localize("GAME_ENDED_TEXT"), at.text, 56);
    auto& button = addMenuButton(root, ui, "ContinueButton", {"CONTINUE", "icon_characters", "button"},
                                 at.button, [screen] {
                                     if (auto* s = screen.get())
                                         s->OnOKButtonPressed();
                                 });
    return {root.root, &normal.gameObject(), &china.gameObject(), &button};
}

} // namespace

UIScreenTweened* buildGameEndedScreen(ScreenContext& context) {
    engine::GameObject* object = createScreenObject(context, "GameEndedScreen");
    if (!object)
        return nullptr;
    const UiResources& ui = context.resources;
    auto& screen = object->addComponent<UIGameEndedScreen>();
    screen.localeChinese = ui.isLocaleChinese();
    screen.backgroundImageToFade = engine::handleOf(menu::backdrop(*object));
    auto& panel = menu::panel(*object, "Panel");
    const auto handle = engine::handleOf(screen);
    const Built p = buildLayout(panel.gameObject(), ui, "Portrait", PORTRAIT_DESIGN, PORTRAIT, handle);
    const Built l = buildLayout(panel.gameObject(), ui, "Landscape", LANDSCAPE_DESIGN, LANDSCAPE, handle);
    screen.toggledByOrientationPairs = {pairOf(*p.root, *l.root)};
    screen.normalLogo = pairOf(*p.normal, *l.normal);
    screen.chinaLogo = pairOf(*p.china, *l.china);
    screen.continueButton = pairOf(*p.button, *l.button);
    // Copies the pair, so continueButton must be filled before this line.
    screen.defaultSelectablePair = screen.continueButton;
    screen.alwaysFocusDefaultSelectable = true;
    screen.selectablePairs = {screen.defaultSelectablePair};
    screen.canvasGroupsToTween = {engine::handleOf(panel)};
    screen.tweenAnimationInfo = ui.screenAnimation("panels");
    return &screen;
}

} // namespace grove
