/*
 * Builds the settings screen in code and runs it. The sound, sign-in, board and consent buttons
 * pass requests to the core through SettingsLink; answers return through the static Notify
 * functions, which find the screen in the manager. LayoutPanels reads the core's state, activates
 * or hides rows, then calls layoutItems, which stacks the visible ones and sizes the card, so
 * visibility must be settled before positions. A sign-in request locks the screen and starts a
 * wait, ended by OnGameServicesLoggedEvent or by the time-out in update.
 */
#include "ui/UISettingsScreen.h"

#include "scene/AccessibilitySettings.h"
#include "ui/MenuKit.h"
#include "ui/ScreenTable.h"
#include "ui/SettingsLink.h"
#include "ui/SoundTweenButton.h"
#include "ui/TweenButton.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UIToastController.h"
#include "ui/UIKeyRebindRow.h"
#include "ui/UiResources.h"

#include "scene/GameplayLinks.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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

// Canvas units, shared by the builder and layoutItems: GAP lies between neighbouring rows and
// between the two leaderboard buttons, MARGIN round the card's edge and between the landscape
// columns.
constexpr float GAP = 26.0f;
constexpr float MARGIN = 60.0f;
constexpr float COLUMN_WIDTH = 820.0f;
constexpr float BUTTON_HEIGHT = 140.0f;

// The game's own leaderboard screen is told which board the player asked for before the core opens it: on some
// hosts both boards have the same id.
void requestBoard(LeaderboardKind kind) {
    // Without a manager or a leaderboard screen the choice is dropped, and the caller still asks
    // the core to open the board.
    auto* manager = UIScreenManager::Instance();
    if (auto* board = manager ? manager->screens.LeaderboardScreen() : nullptr)
        board->requestedBoard = kind;
}

UISettingsScreen* settingsScreen() {
    auto* manager = UIScreenManager::Instance();
    return manager ? manager->screens.SettingsScreen() : nullptr;
}

// Looks at direct children only, and at their own active flag, so a container whose buttons are
// all switched off counts as empty.
bool anyChildActive(GameObject& o) {
    for (auto* child : o.transform().children())
        if (child->gameObject().activeSelf())
            return true;
    return false;
}

void setActive(engine::ObjectHandle o, bool on) {
    if (auto* object = o.get())
        object->setActive(on);
}

// Switches the whole object that carries the component, not just the component; an empty handle is
// ignored.
template <class T> void setActive(const engine::ComponentHandle<T>& c, bool on) {
    if (auto* component = c.get())
        component->gameObject().setActive(on);
}

// A template because the switches and the plain buttons are different classes. An empty handle
// subscribes nothing, so the builder must fill the handles before calling this.
template <class T> void onClick(const engine::ComponentHandle<T>& button, UISettingsScreen& screen, void (UISettingsScreen::*handler)()) {
    if (auto* b = button.get())
        b->onClick.subscribe(screen.gameObject().handle(), [s = engine::handleOf(screen), handler] {
            // The callback holds a handle and looks the screen up at each press, so a press after
            // the screen is destroyed does nothing.
            if (auto* live = s.get())
                (live->*handler)();
        }).release();
}

} // namespace

// [SECTION] Handlers

SettingsLink& UISettingsScreen::link() const {
    return world().services().get<SettingsLink>();
}

void UISettingsScreen::OnBackButtonPressed() {
    auto* manager = UIScreenManager::Instance();
    if (!manager)
        return;
    // The opener is held by handle: if there was none, or it has been destroyed since, the screen
    // just closes.
    if (auto* previous = openedFrom_.get())
        manager->ToggleScreen(this, previous, {});
    else
        manager->CloseScreen(this);
}

void UISettingsScreen::OnClickToggleSound() {
    // The switch is not turned here; it follows the core's state once NotifySoundToggled arrives.
    link().toggleSound();
}

void UISettingsScreen::OnClickLoginToGameCenter() {
    requestToggleLogin();
}

void UISettingsScreen::OnClickLogoutFromGameCenter() {
    requestToggleLogin();
}

// Sign-in and sign-out are the same toggle request, so both buttons end here. The screen is locked
// first, which keeps a second press from sending another toggle that would undo the first.
void UISettingsScreen::requestToggleLogin() {
    UpdateInteractableState(false, false);
    // The wait starts before the request goes out, so an answer arriving within the call clears it
    // instead of leaving a wait that runs to its time-out.
    waitedForLogin_ = 0.0f;
    // The completion callback is empty because the screen is refreshed through
    // NotifyGameServicesLogged.
    link().gamesServicesToggleLogin([] {});
}

void UISettingsScreen::OnClickGameCenterLeaderboardTotalScore() {
    requestBoard(LeaderboardKind::TotalScore);
    link().openHighScoreLeaderboard();
}

void UISettingsScreen::OnClickGameCenterLeaderboardBestRun() {
    requestBoard(LeaderboardKind::BestRun);
    link().openBestRunLeaderboard();
}

void UISettingsScreen::OnClickAchievements() {
    link().openAchievements();
}

void UISettingsScreen::OnGDPRButtonClick() {
    link().changeConsent([] {});
}

void UISettingsScreen::OnClickToggleReducedFlashing() {
    auto& a11y = world().services().get<AccessibilitySettings>();
    a11y.reducedFlashing = !a11y.reducedFlashing;
    // Saved at once, so the choice does not depend on how the screen is left. The repaint that
    // follows also cancels a key row that is still waiting.
    a11y.save(a11y);
    showAccessibility();
}

void UISettingsScreen::OnClickToggleReducedMotion() {
    auto& a11y = world().services().get<AccessibilitySettings>();
    a11y.reducedMotion = !a11y.reducedMotion;
    a11y.save(a11y);
    showAccessibility();
}

void UISettingsScreen::OnClickResetKeys() {
    auto& a11y = world().services().get<AccessibilitySettings>();
    a11y.resetKeys();
    a11y.save(a11y);
    // Makes the key rows show the restored keys.
    showAccessibility();
}

// [SECTION] Called by the core's callbacks

void UISettingsScreen::OnSoundToggled() {
    if (auto* sound = soundButton.get())
        sound->SetSoundEnabled(link().getSoundState());
}

// Ignores the reported value and lets LayoutPanels ask the core again. The selection moves to Back
// last, because the button that was pressed may just have been hidden: after a sign-in, Login is
// inactive.
void UISettingsScreen::OnGameServicesLoggedEvent(bool /*isLogged*/) {
    waitedForLogin_.reset();
    UpdateInteractableState(true, false);
    LayoutPanels();
    selectBack();
}

void UISettingsScreen::NotifySoundToggled() {
    if (auto* screen = settingsScreen())
        screen->OnSoundToggled();
}

void UISettingsScreen::NotifyGameServicesLogged(bool isLogged) {
    auto* manager = UIScreenManager::Instance();
    auto* screen = settingsScreen();
    // Dropped while the screen is closed, where selectBack would take the selection from another
    // screen; OnEnter lays the panels out from the current state anyway.
    if (manager && screen && manager->IsScreenOpen(screen))
        screen->OnGameServicesLoggedEvent(isLogged);
}

// [SECTION] Lifecycle

void UISettingsScreen::OnEnter(std::any data) {
    // Cleared first, so that opening without a usable opener does not send Back to the one from an
    // earlier visit.
    openedFrom_ = {};
    // any_cast matches the exact stored type, so a pointer to a derived screen must be converted
    // to UIScreenTweened* before it is passed, or Back will only close this screen. Both casts
    // must come before data is moved into the base call.
    if (auto* p = std::any_cast<UIScreenTweened*>(&data); p && *p)
        openedFrom_ = engine::handleOf(**p);
    else if (auto* h = std::any_cast<engine::ComponentHandle<UIScreenTweened>>(&data))
        openedFrom_ = *h;
    UIScreenTweened::OnEnter(std::move(data));
    world().services().get<CoreLink>().showBanner(false);
    // A key row waiting for its key takes every key and button press, and nothing else moves or presses meanwhile,
    // whichever of the row and the event system updates first.
    if (auto* events = engine::ui::EventSystem::current())
        events->navigationHeld = [self = engine::handleOf(*this)] {
            // The predicate stays installed after this screen closes, so it checks at each call
            // that the screen still exists and is on top before it holds navigation.
            auto* screen = self.get();
            auto* manager = UIScreenManagerBase::Instance();
            return screen && manager && manager->IsScreenOnTop(screen) && screen->rowHoldsTheKeys();
        };
    // The core and the settings may have changed while the screen was closed, so the switches, key
    // rows and panels are all read afresh.
    OnSoundToggled();
    showAccessibility();
    LayoutPanels();
}

void UISettingsScreen::OnGainedFocus() {
    UIScreenTweened::OnGainedFocus();
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnScreenEnterSound();
}

bool UISettingsScreen::rowHoldsTheKeys() const {
    return std::any_of(keyRows.begin(), keyRows.end(), [](const auto& h) {
        const auto* row = h.get();
        return row && row->HoldsTheKeys();
    });
}

void UISettingsScreen::PerformBack() {
    // Escape (or the back key) while a key row waits cancels the rebinding, not the screen.
    for (const auto& h : keyRows)
        if (auto* row = h.get(); row && row->HoldsTheKeys()) {
            // Only the row that holds the keys is cancelled, and the return keeps the same press
            // from also leaving the screen.
            row->CancelListening();
            return;
        }
    // Goes through the button, so the back key and a click on Back share OnBackButtonPressed.
    menu::press(backButton.get());
}

void UISettingsScreen::UpdateOrientation(engine::ScreenOrientation orientation) {
    // Stored before layoutItems, which picks one or two columns from it.
    orientation_ = orientation;
    UIScreenTweened::UpdateOrientation(orientation);
    layoutItems();
}

void UISettingsScreen::update() {
    // Fitted again on each update with the size from the last layout, so a canvas that changes
    // size without a new layout still holds the card.
    if (auto* content = content_.get())
        menu::fitToScreen(*content, gameObject(), cardSize_);
    // An empty optional means no request is pending; zero means one has just been sent.
    if (!waitedForLogin_)
        return;
    *waitedForLogin_ += world().clock().unscaledDeltaTime();
    // With loginTimeout at 10, a total of 9.99 goes on waiting and 10 or more gives up.
    if (*waitedForLogin_ < loginTimeout)
        return;
    // The answer may never come: give the player the screen back, showing what the core knows now, and let the
    // next request go out.
    waitedForLogin_.reset();
    link().abandonToggleLogin();
    UpdateInteractableState(true, false);
    LayoutPanels();
    selectBack();
    // The toast comes last and is optional: without a controller the screen has still been
    // unlocked.
    if (auto* toasts = UIToastController::Instance())
        toasts->OpenGenericToast(world().services().get<UiResources>().localize(TIMEOUT_TOAST_KEY));
}

// [SECTION] Layout

void UISettingsScreen::LayoutPanels() {
    SettingsLink& core = link();
    const bool services = core.hasGameServices();
    // False without game services, so the boards and achievements stay hidden then, whatever the
    // login state.
    const bool signedIn = services && core.isLoggedInGameServices();
    setActive(login, !signedIn);
    setActive(logout, signedIn);
    // Three cases: without services the whole area is hidden; signed out, it shows Login; signed
    // in, it shows Logout only if the core demands the buttons.
    setActive(loginContainer, signedIn ? core.mustShowGamesServicesLoginLogoutButtons() : services);
    setActive(bestRunLeaderboard, signedIn);
    setActive(totalScoreLeaderboard, signedIn);
    setActive(achievementsButton, signedIn);
    setActive(gdprButton, core.requireConsent());
    // Must follow the calls above, since layoutItems skips rows that they hid.
    layoutItems();
}

void UISettingsScreen::showAccessibility() {
    const auto& a11y = world().services().get<AccessibilitySettings>();
    // The accessibility switches are of the same class as the sound switch, so
    // SetSoundEnabled(true) here just shows the option as on.
    if (auto* b = reducedFlashingButton.get())
        b->SetSoundEnabled(a11y.reducedFlashing);
    if (auto* b = reducedMotionButton.get())
        b->SetSoundEnabled(a11y.reducedMotion);
    for (const auto& h : keyRows)
        if (auto* row = h.get()) {
            // The wait is cancelled before the refresh, so the row shows its stored key and not a
            // pending one.
            row->CancelListening();
            row->Refresh();
        }
}

// Portrait: one column from the top of the card. Landscape: the title across, then two columns. Rows whose
// object is hidden take no room; the card grows with what shows and the whole shrinks to fit the canvas.
void UISettingsScreen::layoutItems() {
    GameObject* content = content_.get();
    if (!content)
        return;
    const bool landscape = orientation_ == engine::ScreenOrientation::Landscape;
    struct Placed {
        GameObject* object;
        float height;
        int column;
    };
    std::vector<Placed> shown;
    for (const auto& item : items_) {
        GameObject* o = item.object.get();
        if (!o)
            continue;
        // A row counts when it is active and has something to show. The Leaderboards container
        // stays active while signed out, but both its buttons are off, so it takes no room. A row
        // that is itself a TweenButton counts whatever its children do.
        const bool visible = o->activeSelf() && (o->transform().children().empty() || anyChildActive(*o) ||
                                                 o->getComponent<TweenButton>() != nullptr);
        // Portrait puts everything in column 0, including the title with its -1, so there are no
        // spanning rows and spanHeight stays 0.
        if (visible)
            shown.push_back({o, item.height, landscape ? item.column : 0});
    }
    const int columns = landscape ? 2 : 1;
    float spanHeight = 0.0f;
    std::array<float, 2> columnHeight{0.0f, 0.0f};
    for (const auto& p : shown) {
        if (p.column < 0)
            spanHeight += p.height + GAP;
        else
            columnHeight[std::size_t(p.column)] += p.height + GAP;
    }
    // The columns stand side by side, so the taller one sets the height.
    const float bodyHeight = std::max(columnHeight[0], columnHeight[1]);
    const float width = COLUMN_WIDTH * float(columns) + MARGIN * float(columns + 1);
    // Each row added a GAP below itself, so the one after the last row is taken off. In landscape
    // a title of 130 gives a span of 156; with a taller column of 1026 the card is 156 + 1026 - 26
    // + 120 = 1276 high.
    const float height = spanHeight + bodyHeight - GAP + 2 * MARGIN;
    // Positions are measured from the card's centre with y upwards, and place gets a row's centre.
    // For a height of 1276 the first row's top edge is at 638 - 60 = 578, which puts a title of
    // 130 at 513.
    float top = height * 0.5f - MARGIN;
    for (const auto& p : shown)
        if (p.column < 0) {
            menu::place(*p.object, 0, top - p.height * 0.5f);
            top -= p.height + GAP;
        }
    // Both columns start below the spanning rows and then run down independently.
    std::array<float, 2> y{top, top};
    for (const auto& p : shown) {
        if (p.column < 0)
            continue;
        // Two columns have their centres at -440 and 440, half of 820 + 60; the left one then
        // begins at -850, 60 inside a card 1820 wide.
        const float x = columns == 1 ? 0.0f : (p.column == 0 ? -1.0f : 1.0f) * (COLUMN_WIDTH + MARGIN) * 0.5f;
        auto& cy = y[std::size_t(p.column)];
        menu::place(*p.object, x, cy - p.height * 0.5f);
        cy -= p.height + GAP;
    }
    // Both cards get the size, so whichever one the orientation shows is right.
    for (auto* card : {cardPortrait_.get(), cardLandscape_.get()})
        if (card)
            rectOf(*card).setSizeDelta({width, height});
    // Fit inside the canvas with room round it.
    cardSize_ = {width, height};
    menu::fitToScreen(*content, gameObject(), cardSize_);
}

void UISettingsScreen::selectBack() {
    auto* manager = UIScreenManager::Instance();
    // Does nothing without a manager or a Back button.
    if (auto* back = backButton.get(); manager && back)
        manager->SetSelectedObject(&back->gameObject());
}

// [SECTION] Builder

UIScreenTweened* buildSettingsScreen(ScreenContext& context) {
    // Without a canvas there is nothing to attach to, and the caller gets null.
    if (!context.canvas)
        return nullptr;
    const UiResources& r = context.resources;
    GameObject& object = menu::screenObject(*context.canvas, "SettingsScreen");
    auto& backdropImage = menu::backdrop(object);
    auto& panelGroup = menu::panel(object, "Panel");
    GameObject& panel = panelGroup.gameObject();
    // Content lies below the animated panel: the enter and exit animations move and fade Panel
    // while the fit to the canvas works on Content, so the two do not overwrite each other.
    GameObject& content = engine::ui::createUIObject(panel, "Content");
    rectOf(content).stretch();
    // These sizes are only initial; layoutItems replaces them.
    GameObject& cardPortrait = menu::card(content, r, "CardPortrait", {960, 1500});
    GameObject& cardLandscape = menu::card(content, r, "CardLandscape", {1800, 900});

    auto& screen = object.addComponent<UISettingsScreen>();
    screen.content_ = content.handle();
    screen.cardPortrait_ = cardPortrait.handle();
    screen.cardLandscape_ = cardLandscape.handle();
    screen.toggledByOrientationPairs.push_back({cardPortrait.handle(), cardLandscape.handle()});

    auto& title = menu::text(content, r, "Title", r.localize("SETTINGS"), 96, {COLUMN_WIDTH, 130});
    title.setOutline(6, {1, 1, 1, 0.6f});
    // The order of the push_back calls is the order of the rows from top to bottom. The height
    // must match the object's own, because layoutItems reads only this number.
    screen.items_.push_back({title.gameObject().handle(), 130, -1});

    auto& sound = menu::switchRow(content, r, "Sound", r.localize("SOUND"), "icon_sound", COLUMN_WIDTH);
    screen.soundButton = engine::handleOf(sound);
    // switchRow returns the switch inside the row, so the parent is registered; registering the
    // switch would move it out of its row.
    screen.items_.push_back({sound.gameObject().transform().parent()->gameObject().handle(), 130, 0});

    // Login and Logout fill the same place in one container, and LayoutPanels activates one of
    // them at a time.
    GameObject& loginArea = engine::ui::createUIObject(content, "LoginContainer");
    rectOf(loginArea).setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rectOf(loginArea).setSizeDelta({COLUMN_WIDTH, BUTTON_HEIGHT});
    auto& login = menu::button(loginArea, r, "Login", r.localize("SIGN_IN"), {COLUMN_WIDTH, BUTTON_HEIGHT}, "icon_player");
    auto& logout = menu::button(loginArea, r, "Logout", r.localize("SIGN_OUT"), {COLUMN_WIDTH, BUTTON_HEIGHT}, "icon_player");
    screen.loginContainer = loginArea.handle();
    screen.login = engine::handleOf(login);
    screen.logout = engine::handleOf(logout);
    screen.items_.push_back({loginArea.handle(), BUTTON_HEIGHT, 0});

    GameObject& boards = engine::ui::createUIObject(content, "Leaderboards");
    rectOf(boards).setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rectOf(boards).setSizeDelta({COLUMN_WIDTH, BUTTON_HEIGHT});
    const float half = (COLUMN_WIDTH - GAP) * 0.5f;
    auto& bestRun = menu::button(boards, r, "BestRunLeaderboard", r.localize("LEADERBOARD_BEST_RUN"), {half, BUTTON_HEIGHT}, "icon_trophy");
    auto& total = menu::button(boards, r, "TotalScoreLeaderboard", r.localize("LEADERBOARD_TOTAL"), {half, BUTTON_HEIGHT}, "icon_trophy");
    // Each half is (820 - 26) / 2 = 397 wide, so the centres lie at -211.5 and 211.5 and the pair
    // fills the 820 column exactly.
    menu::place(bestRun.gameObject(), -(half + GAP) * 0.5f, 0);
    menu::place(total.gameObject(), (half + GAP) * 0.5f, 0);
    screen.bestRunLeaderboard = engine::handleOf(bestRun);
    screen.totalScoreLeaderboard = engine::handleOf(total);
    screen.items_.push_back({boards.handle(), BUTTON_HEIGHT, 1});

    auto& achievements = menu::button(content, r, "Achievements", r.localize("ACHIEVEMENTS"), {COLUMN_WIDTH, BUTTON_HEIGHT}, "icon_medal");
    screen.achievementsButton = engine::handleOf(achievements);
    screen.items_.push_back({achievements.gameObject().handle(), BUTTON_HEIGHT, 1});

    auto& flashing = menu::switchRow(content, r, "ReducedFlashing", r.localize("REDUCED_FLASHING"), "icon_eye", COLUMN_WIDTH);
    screen.reducedFlashingButton = engine::handleOf(flashing);
    screen.items_.push_back({flashing.gameObject().transform().parent()->gameObject().handle(), 130, 0});
    auto& motion = menu::switchRow(content, r, "ReducedMotion", r.localize("REDUCED_MOTION"), "icon_eye", COLUMN_WIDTH);
    screen.reducedMotionButton = engine::handleOf(motion);
    screen.items_.push_back({motion.gameObject().transform().parent()->gameObject().handle(), 130, 0});

    for (const auto& action : AccessibilitySettings::REMAPPABLE) {
        auto& row = keyRebindRow(content, r, action, COLUMN_WIDTH);
        // Kept in the order of REMAPPABLE; showAccessibility, PerformBack and rowHoldsTheKeys all
        // walk this list.
        screen.keyRows.push_back(engine::handleOf(row));
        screen.items_.push_back({row.gameObject().handle(), 150, 1});
    }
    auto& resetKeys = menu::button(content, r, "ResetKeys", r.localize("RESET_KEYS"), {COLUMN_WIDTH, BUTTON_HEIGHT}, "icon_reset");
    screen.resetKeysButton = engine::handleOf(resetKeys);
    screen.items_.push_back({resetKeys.gameObject().handle(), BUTTON_HEIGHT, 1});

    auto& gdpr = menu::button(content, r, "Consent", r.localize("PRIVACY_CONSENT"), {COLUMN_WIDTH, BUTTON_HEIGHT}, "icon_shield");
    screen.gdprButton = engine::handleOf(gdpr);
    screen.items_.push_back({gdpr.gameObject().handle(), BUTTON_HEIGHT, 0});

    auto& back = menu::button(content, r, "Back", r.localize("BACK"), {COLUMN_WIDTH, BUTTON_HEIGHT}, "icon_back");
    screen.backButton = engine::handleOf(back);
    // Added last, so Back ends the portrait column and the left landscape column.
    screen.items_.push_back({back.gameObject().handle(), BUTTON_HEIGHT, 0});

    // Bound only now that the handles are filled, since onClick silently skips an empty one.
    onClick(screen.backButton, screen, &UISettingsScreen::OnBackButtonPressed);
    onClick(screen.soundButton, screen, &UISettingsScreen::OnClickToggleSound);
    onClick(screen.login, screen, &UISettingsScreen::OnClickLoginToGameCenter);
    onClick(screen.logout, screen, &UISettingsScreen::OnClickLogoutFromGameCenter);
    onClick(screen.bestRunLeaderboard, screen, &UISettingsScreen::OnClickGameCenterLeaderboardBestRun);
    onClick(screen.totalScoreLeaderboard, screen, &UISettingsScreen::OnClickGameCenterLeaderboardTotalScore);
    onClick(screen.achievementsButton, screen, &UISettingsScreen::OnClickAchievements);
    onClick(screen.gdprButton, screen, &UISettingsScreen::OnGDPRButtonClick);
    onClick(screen.reducedFlashingButton, screen, &UISettingsScreen::OnClickToggleReducedFlashing);
    onClick(screen.reducedMotionButton, screen, &UISettingsScreen::OnClickToggleReducedMotion);
    onClick(screen.resetKeysButton, screen, &UISettingsScreen::OnClickResetKeys);

    // Both halves name Back, the one button that serves both orientations and that LayoutPanels
    // never hides.
    screen.defaultSelectablePair = {back.gameObject().handle(), back.gameObject().handle()};
    // A single group, so the whole card enters as one piece instead of row by row.
    screen.canvasGroupsToTween = {engine::handleOf(panelGroup)};
    screen.backgroundImageToFade = engine::handleOf(backdropImage);
    screen.tweenAnimationInfo = r.screenAnimation("panels");
    return &screen;
}

} // namespace grove
