// The settings screen and the game's own leaderboard and achievements screens on a headless scene, built by the
// play scene's screen table against a stand-in core (the settings link).
#include "../scene/SceneTestSupport.h"

#include "scene/AccessibilitySettings.h"
#include "ui/Hud.h"
#include "ui/ScreenTable.h"
#include "ui/SettingsLink.h"
#include "ui/SoundTweenButton.h"
#include "ui/ToastBuilder.h"
#include "ui/TweenButton.h"
#include "ui/UIAchievementsScreen.h"
#include "ui/SettingsCoreLink.h"
#include "ui/UIKeyRebindRow.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIToastGeneric.h"
#include "ui/UiResources.h"

#include "native/BaseCore.h"
#include "scene/ContentResult.h"
#include "scene/GameplayLinks.h"
#include "scene/InputController.h"

#include "support/SdlEvents.h"
#include "support/TempDir.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace grove::test {
namespace {

// The screen the settings are opened from. Its back action does nothing, so a back that reaches it
// leaves the stack alone.
class OpenerScreen : public UIScreenTweened {
public:
    void PerformBack() override {}
};

// What the screens see of the core, set by each test.
struct StandInCore {
    // The defaults describe a player who is signed out on a host with game services, with sound on
    // and no consent to ask for.
    bool services = true;
    bool signedIn = false;
    bool mustShowButtons = false;
    bool consent = false;
    bool sound = true;
    // These three count requests; nothing answers them until a test does so itself.
    int toggles = 0;
    int abandoned = 0;
    int consentForms = 0;
    std::vector<std::string> opened;
    // A default page stands for a board that failed to load; a test that wants entries must also
    // set ok.
    LeaderboardPage page;
    std::vector<AchievementEntry> achievements;
};

// Builds the three screens under test in a live scene and routes their settings link to the core
// member. A test sets core, calls openSettings(), presses buttons with press() or sends events
// with tap(), and then reads the screens, the stack and the counters. Screens live in the manager
// for the whole test, so pointers to them stay good after they close.
class SettingsScreenTest : public SceneTest {
protected:
    SettingsScreenTest() {
        auto& link = world().services().get<SettingsLink>();
        // The link's functions keep this address and read the fields at each call, so a test may
        // change core at any time, even with core = {}.
        StandInCore* c = &core;
        link.getSoundState = [c] { return c->sound; };
        // The flip comes before the notice, because the notice carries no value and the switch has
        // to find the new state.
        link.toggleSound = [c] {
            c->sound = !c->sound;
            UISettingsScreen::NotifySoundToggled();
        };
        link.hasGameServices = [c] { return c->services; };
        link.isLoggedInGameServices = [c] { return c->signedIn; };
        link.mustShowGamesServicesLoginLogoutButtons = [c] { return c->mustShowButtons; };
        link.requireConsent = [c] { return c->consent; };
        // The callback is dropped on purpose of the count: the answer comes when a test calls
        // NotifyGameServicesLogged, which lets it choose the moment.
        link.gamesServicesToggleLogin = [c](std::function<void()>) { ++c->toggles; };
        link.abandonToggleLogin = [c] { ++c->abandoned; };
        link.changeConsent = [c](std::function<void()>) { ++c->consentForms; };
        // As the core does on this host: its show-scores callback opens the game's own screen.
        link.openBestRunLeaderboard = [c] {
            c->opened.push_back("best run");
            UILeaderboardScreen::OpenFromCore("");
        };
        link.openHighScoreLeaderboard = [c] {
            c->opened.push_back("total");
            UILeaderboardScreen::OpenFromCore("");
        };
        link.openAchievements = [c] { UIAchievementsScreen::OpenFromCore(); };
        // Delivers the page during the call, the same one for both boards.
        link.loadLeaderboard = [c](bool, int, std::function<void(LeaderboardPage)> done) { done(c->page); };
        link.achievements = [c] { return c->achievements; };
        auto& a11y = world().services().get<AccessibilitySettings>();
        // Records the reduced motion value as it is at each store. keySettings() replaces this
        // function, so after it saved no longer grows and saves counts instead.
        a11y.save = [this](const AccessibilitySettings& s) { saved.push_back(s.reducedMotion); };

        canvas = &engine::ui::createCanvas(world(), "Screens");
        // Made before the screens, so it updates before their key rows. One test below replaces it
        // to get the opposite order.
        world().createObject("EventSystem").addComponent<engine::ui::EventSystem>();
        world().createObject("Input").addComponent<InputController>().SetInputType(engine::InputType::Keyboard);
        manager = &world().createObject("UIScreenManager").addComponent<UIScreenManager>();
        ScreenContext context{world(), resources, canvas, hud, report};
        // The screens under test only: their own stand-in opener takes the title screen's place.
        std::vector<ScreenRow> rows;
        // The rows keep the order they have in the play scene's table.
        for (const auto& row : screenTable())
            if (row.slot == ScreenSlot::Settings || row.slot == ScreenSlot::Leaderboard ||
                row.slot == ScreenSlot::Achievements)
                rows.push_back(row);
        buildScreens(rows, context, *manager);
        toasts = buildToasts(engine::ui::rectOf(*canvas), ToastLook{});
        auto& o = engine::ui::createUIObject(*canvas, "Landing");
        // Inactive from the start, so the landing screen shows nothing until openSettings() opens
        // it through the manager.
        o.setActive(false);
        o.addComponent<engine::ui::CanvasGroup>();
        o.addComponent<engine::ui::GraphicRaycaster>();
        landing = &o.addComponent<OpenerScreen>();
        step(4);
    }

    UISettingsScreen& settings() { return *manager->screens.SettingsScreen(); }
    // The landing screen is opened first and then exchanged for the settings, so the stack holds
    // the settings alone. The landing screen is also passed along as the opener, as a base class
    // pointer, and back returns to it.
    void openSettings() {
        manager->OpenScreen(landing, {}, false);
        manager->ToggleScreen(landing, &settings(), static_cast<UIScreenTweened*>(landing), false);
        step();
    }
    // Takes any component handle. It is false for an empty handle and also when a parent is
    // hidden, unlike activeSelf(), which tells of the object alone.
    static bool shown(const auto& handle) { return handle.get() && handle.get()->gameObject().activeInHierarchy(); }
    static bool shownObject(engine::ObjectHandle h) { return h.get() && h.get()->activeInHierarchy(); }
    // Sends the submit straight to the object, with no key event, so no key is left down for a
    // waiting row to take. A failed assertion here leaves this function but not the test that
    // called it.
    void press(const auto& handle) {
        ASSERT_NE(handle.get(), nullptr);
        ASSERT_TRUE(engine::ui::EventSystem::current()->sendSubmit(handle.get()->gameObject()));
    }
    // Empty when no toast is showing, which is how the tests check that none came.
    std::string toastText() {
        auto* t = toasts.toast.get();
        return t && t->currentToast ? t->currentToast->obj : "";
    }
    // Bottom screen first. An entry whose screen is gone reads "?", so a stale stack fails the
    // comparison instead of crashing.
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        for (const auto& h : manager->openScreens)
            names.push_back(h.get() ? h.get()->gameObject().name() : "?");
        return names;
    }

    // The back action allowed and the key choices applied as the session applies them, each store counted.
    AccessibilitySettings& keySettings() {
        world().services().get<CoreLink>().isBackActionEnabled = [] { return true; };
        auto& a11y = world().services().get<AccessibilitySettings>();
        // Applying the settings to the input is what carries a new key into the engine; without it
        // the rows would show the key but the action would not answer to it.
        a11y.save = [this](const AccessibilitySettings& settings) {
            ++saves;
            settings.applyTo(engine().input());
        };
        return a11y;
    }
    // A press and its release, a frame each.
    void tap(const SDL_Event& down, const SDL_Event& up) {
        engine().pushEvent(down);
        step();
        engine().pushEvent(up);
        step();
    }
    // As keys or a controller do it: the row's button selected, then pressed.
    void listen(UIKeyRebindRow& row) {
        // Needed because press() does not move the selection, and a test compares the selection
        // after the wait with this button.
        engine::ui::EventSystem::current()->setSelectedGameObject(&row.button.get()->gameObject());
        press(row.button);
    }

    StandInCore core;
    std::vector<bool> saved;
    int saves = 0;
    // No texts are loaded here, so the screens show the keys themselves, such as
    // LEADERBOARD_TOTAL, and the tests compare with those.
    UiResources resources;
    LoadReport report;
    Hud hud;
    // The world owns the objects behind these pointers.
    engine::GameObject* canvas = nullptr;
    UIScreenManager* manager = nullptr;
    OpenerScreen* landing = nullptr;
    ToastView toasts;
};

// Consent is required before the screen opens, since the button is hidden otherwise.
TEST_F(SettingsScreenTest, TheConsentButtonAsksForTheFormAgain) {
    core.consent = true;
    openSettings();
    press(settings().gdprButton);
    EXPECT_EQ(core.consentForms, 1);
}

// The expected values follow a pattern: the boards need both services and a signed-in player, the
// consent button follows consent alone, and the sign-in area needs services and either a
// signed-out player or a host that must show the buttons.
TEST_F(SettingsScreenTest, PanelsFollowTheGameServicesAndConsent) {
    struct Case {
        const char* what;
        // What the core reports; the next line holds what the screen must then show.
        bool services, signedIn, mustShow, consent;
        bool loginArea, login, logout, boards, gdpr;
    };
    const Case cases[] = {
        {"no game services: no sign-in area, no boards", false, false, false, false, false, true, false, false, false},
        {"signed out", true, false, false, false, true, true, false, false, false},
        {"signed in, no sign-in buttons on this host", true, true, false, false, false, false, true, true, false},
        {"signed in, buttons shown", true, true, true, true, true, false, true, true, true},
        {"consent required without game services", false, false, false, true, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.services = c.services;
        core.signedIn = c.signedIn;
        core.mustShowButtons = c.mustShow;
        core.consent = c.consent;
        // The same screen object serves every case. It is closed at the end of each, so opening it
        // lays the panels out afresh.
        openSettings();
        auto& s = settings();
        EXPECT_EQ(shownObject(s.loginContainer), c.loginArea);
        // Asked of the button alone, because its area may be hidden: without game services the
        // login button is still set active inside an area that is not shown.
        EXPECT_EQ(s.login.get()->gameObject().activeSelf(), c.login);
        EXPECT_EQ(s.logout.get()->gameObject().activeSelf(), c.logout);
        EXPECT_EQ(shown(s.bestRunLeaderboard), c.boards);
        EXPECT_EQ(shown(s.totalScoreLeaderboard), c.boards);
        EXPECT_EQ(shown(s.achievementsButton), c.boards);
        EXPECT_EQ(shown(s.gdprButton), c.gdpr);
        manager->CloseScreen(&s, false);
        step();
    }
}

TEST_F(SettingsScreenTest, BackReturnsToTheOpenerAndTheSoundSwitchFollowsTheCore) {
    openSettings();
    auto& s = settings();
    ASSERT_TRUE(s.IsInteractable());
    // The side of the knob is the state: right of the centre is on, left is off.
    auto* knob = s.soundButton.get()->buttonRectTransform.get();
    EXPECT_GT(knob->anchoredPosition().x, 0) << "sound on";
    press(s.soundButton);
    EXPECT_FALSE(core.sound);
    EXPECT_LT(knob->anchoredPosition().x, 0);
    press(s.soundButton);
    EXPECT_GT(knob->anchoredPosition().x, 0);
    // The core reports a change while the screen is closed: the switch follows all the same.
    press(s.backButton);
    step();
    EXPECT_EQ(stack(), std::vector<std::string>{"Landing"});
    // Changed directly and not through toggleSound, as when the core switches the sound without
    // the button.
    core.sound = false;
    UISettingsScreen::NotifySoundToggled();
    EXPECT_LT(knob->anchoredPosition().x, 0);
    EXPECT_FALSE(shown(s.gdprButton)) << "no consent required";
}

TEST_F(SettingsScreenTest, ASignInRequestHoldsTheScreenUntilItsAnswerOrItsTimeOut) {
    struct Case {
        const char* what;
        double answerAfter; // seconds; negative: never
        bool timedOut;
    };
    // Together the cases place the time-out between 9.9 and 10.1 seconds: an answer after 9.8
    // still counts, the screen still waits at 9.9, and 0.2 later it has given up.
    const Case cases[] = {
        {"answered at once", 0.1, false},
        {"answered just before the time-out", 9.8, false},
        {"never answered", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the counters and the sign-in left by the case before; a player still signed in
        // would have no login button to press.
        core = {};
        openSettings();
        auto& s = settings();
        press(s.login);
        EXPECT_EQ(core.toggles, 1);
        EXPECT_FALSE(s.IsInteractable()) << "no second request, no back action while waiting";
        if (c.answerAfter >= 0) {
            stepSeconds(c.answerAfter);
            EXPECT_FALSE(s.IsInteractable());
            // The state is set before the notice, since the screen lays itself out from what the
            // core reports.
            core.signedIn = true;
            UISettingsScreen::NotifyGameServicesLogged(true);
        } else {
            stepSeconds(9.9);
            EXPECT_FALSE(s.IsInteractable());
            stepSeconds(0.2);
        }
        step();
        EXPECT_TRUE(s.IsInteractable());
        EXPECT_FALSE(s.IsWaitingForLogin());
        // The pending request is given up on a time-out alone; an answered one must not be
        // abandoned.
        EXPECT_EQ(core.abandoned, c.timedOut ? 1 : 0);
        EXPECT_EQ(toastText(), c.timedOut ? UISettingsScreen::TIMEOUT_TOAST_KEY : "");
        EXPECT_EQ(s.logout.get()->gameObject().activeSelf(), !c.timedOut) << "the state the core reports";
        // The login button may have just been hidden, so the selection has to land on one that is
        // there in both outcomes.
        EXPECT_EQ(manager->SelectedObject(), &s.backButton.get()->gameObject());
        // A late answer after the time-out still lays the screen out, without a second toast.
        if (c.timedOut) {
            core.signedIn = true;
            UISettingsScreen::NotifyGameServicesLogged(true);
            EXPECT_TRUE(s.logout.get()->gameObject().activeSelf());
            EXPECT_TRUE(shown(s.bestRunLeaderboard));
        }
        stepSeconds(6); // the toast goes
        manager->CloseScreen(&s, false);
        step();
    }
}

TEST_F(SettingsScreenTest, TheLeaderboardButtonsOpenTheGamesOwnBoardOverTheSettings) {
    core.signedIn = true;
    core.page.ok = true;
    // Twelve entries, two more than the board shows, with scores from 2999 down to 2988. The
    // player's own, at rank 40, is not among them.
    for (int i = 1; i <= 12; ++i)
        core.page.entries.push_back({3000 - i, i, "player " + std::to_string(i)});
    core.page.own = LeaderboardEntry{1337, 40, "me"};
    openSettings();
    press(settings().totalScoreLeaderboard);
    step();
    EXPECT_EQ(core.opened, std::vector<std::string>{"total"});
    // Unlike the landing screen, the settings stay on the stack below the board.
    EXPECT_EQ(stack(), (std::vector<std::string>{"SettingsScreen", "LeaderboardScreen"}));
    auto& board = *manager->screens.LeaderboardScreen();
    EXPECT_EQ(board.title.get()->text(), "LEADERBOARD_TOTAL");
    // All rows exist from the start and unused ones are switched off, so the active ones are
    // counted: ten entries and the own row make 11.
    int rows = 0;
    for (const auto& r : board.rows)
        rows += r.get()->activeSelf() ? 1 : 0;
    EXPECT_EQ(rows, int(UILeaderboardScreen::ROW_COUNT) + 1) << "the top ten and the player's own entry";
    auto* own = board.rows[UILeaderboardScreen::OWN_ROW].get();
    // The second child of a row holds the player's name.
    EXPECT_EQ(own->transform().children()[1]->gameObject().getComponent<engine::ui::RichText>()->text(), "me");
    // Leaves time for the board to finish opening before back is asked for, and then for it to
    // close.
    stepSeconds(1);
    board.PerformBack();
    stepSeconds(1);
    EXPECT_EQ(stack(), std::vector<std::string>{"SettingsScreen"});
    EXPECT_TRUE(settings().IsInteractable());

    press(settings().bestRunLeaderboard);
    step();
    // It is the same board object as before, so its title must have changed with the button.
    EXPECT_EQ(board.title.get()->text(), "LEADERBOARD_BEST_RUN");
    // From here the core has no page to give. The board must ask again on its next opening and not
    // show the entries it had.
    core.page = {};
    board.PerformBack();
    stepSeconds(1);
    press(settings().bestRunLeaderboard);
    step();
    EXPECT_TRUE(board.status.get()->gameObject().activeSelf()) << "a board that could not load says so";
    EXPECT_EQ(board.status.get()->text(), "LEADERBOARD_UNAVAILABLE");
}

TEST_F(SettingsScreenTest, TheAchievementsScreenHidesSecretsNotYetEarned) {
    core.signedIn = true;
    // Each entry is a name, a description, the progress and whether it is secret. The second and
    // third are both secret and differ in progress: 0 hides the name, 100 shows it.
    core.achievements = {{"First chop", "Chop a log", 100, false}, {"Hidden", "Do the secret", 0, true},
                         {"Open secret", "Done", 100, true}};
    openSettings();
    press(settings().achievementsButton);
    step();
    auto& screen = *manager->screens.AchievementsScreen();
    ASSERT_EQ(stack(), (std::vector<std::string>{"SettingsScreen", "AchievementsScreen"}));
    const auto name = [&](std::size_t i) {
        return screen.rows[i].get()->transform().children()[0]->gameObject().getComponent<engine::ui::RichText>()->text();
    };
    EXPECT_EQ(name(0), "First chop");
    EXPECT_EQ(name(1), "ACHIEVEMENT_SECRET");
    EXPECT_EQ(name(2), "Open secret");
    // Three achievements leave the fourth row unused.
    EXPECT_FALSE(screen.rows[3].get()->activeSelf());
}

TEST_F(SettingsScreenTest, AccessibilitySwitchesChangeAndStoreTheSettings) {
    openSettings();
    auto& s = settings();
    press(s.reducedMotionButton);
    EXPECT_TRUE(world().services().get<AccessibilitySettings>().reducedMotion);
    EXPECT_GT(s.reducedMotionButton.get()->buttonRectTransform.get()->anchoredPosition().x, 0);
    press(s.reducedMotionButton);
    // One store for each press, each with the new value: the setting changes before it is saved.
    EXPECT_EQ(saved, (std::vector<bool>{true, false}));
}

// A key row waits for the next key once pressed: back's key ends the wait and leaves the screen open; another key
// becomes the action's, is stored and reaches the engine's bindings; a key another row had swaps with it. Once back
// has moved off Escape, Escape is a key like any other (back's row takes it again); Reset keys restores them all.
TEST_F(SettingsScreenTest, KeyRowsTakeTheNextKeyAndBacksKeyCancelsTheWait) {
    auto& a11y = keySettings();
    openSettings();
    auto& s = settings();
    // A fatal check, as the rows are taken by position below: chop, pause, back.
    ASSERT_EQ(s.keyRows.size(), 3u);
    auto& chop = *s.keyRows[0].get();
    auto& pause = *s.keyRows[1].get();
    auto& back = *s.keyRows[2].get();
    // With no texts loaded the formats are set by hand; {key} is replaced by the name of the
    // current key. Refresh() is then needed, because setting a field does not redraw the row.
    chop.hintFormat = "Press {key} to chop";
    chop.waitingText = "Press a key ({key} cancels)";
    chop.Refresh();
    EXPECT_EQ(chop.keyLabel.get()->text(), "Space");
    EXPECT_EQ(chop.hint.get()->text(), "Press Space to chop");
    const auto tapKey = [&](SDL_Scancode code) { tap(key(code, true), key(code, false)); };
    // The frame between pressing the row and sending the key lets the wait begin before the key
    // arrives.
    const auto rebind = [&](UIKeyRebindRow& row, SDL_Scancode code) {
        listen(row);
        step();
        EXPECT_TRUE(row.IsListening());
        tapKey(code);
        EXPECT_FALSE(row.IsListening());
    };
    // Reads the action in the frame of the press and releases the key before returning, so it is
    // not still down at the next check.
    const auto presses = [&](SDL_Scancode code, std::string_view action) {
        engine().pushEvent(key(code, true));
        step();
        const bool pressed = engine().input().pressed(action);
        engine().pushEvent(key(code, false));
        step();
        return pressed;
    };

    listen(chop);
    step();
    EXPECT_EQ(chop.hint.get()->text(), "Press a key (Esc cancels)");
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(chop.IsListening());
    EXPECT_EQ(stack(), (std::vector<std::string>{"SettingsScreen"})) << "Escape ended the wait, not the screen";
    // A cancelled wait stores nothing.
    EXPECT_EQ(saves, 0);

    rebind(chop, SDL_SCANCODE_J);
    EXPECT_EQ(a11y.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_J);
    EXPECT_EQ(chop.keyLabel.get()->text(), "J");
    EXPECT_EQ(chop.hint.get()->text(), "Press J to chop");
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(presses(SDL_SCANCODE_J, engine::ACTION_CHOP)) << "the engine chops with the new key";

    // J belongs to chop at this point and P to pause. Pause takes J and chop gets P in return, so
    // no action is left without a key, and both changes go into a single store.
    rebind(pause, SDL_SCANCODE_J);
    EXPECT_EQ(pause.keyLabel.get()->text(), "J");
    EXPECT_EQ(chop.keyLabel.get()->text(), "P") << "chop took pause's old key";
    EXPECT_EQ(saves, 2);

    // Back onto Q: now Q cancels a wait, and Escape can be chosen, by back itself too.
    rebind(back, SDL_SCANCODE_Q);
    EXPECT_EQ(a11y.keyFor(engine::ACTION_UI_CANCEL), SDL_SCANCODE_Q);
    listen(chop);
    step();
    EXPECT_EQ(chop.hint.get()->text(), "Press a key (Q cancels)");
    tapKey(SDL_SCANCODE_Q);
    EXPECT_FALSE(chop.IsListening());
    // Q ended the wait without being taken, so chop still has the P it got from the swap.
    EXPECT_EQ(a11y.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_P);
    EXPECT_EQ(stack(), (std::vector<std::string>{"SettingsScreen"}));
    rebind(back, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(a11y.keyFor(engine::ACTION_UI_CANCEL), SDL_SCANCODE_ESCAPE) << "Escape chosen again";
    EXPECT_EQ(stack(), (std::vector<std::string>{"SettingsScreen"}));

    // Compared with the count so far, since moving back to Q and to Escape again has added stores
    // of its own.
    const int before = saves;
    press(s.resetKeysButton);
    step();
    EXPECT_EQ(saves, before + 1);
    // Defaults are whatever a freshly made settings object holds.
    EXPECT_EQ(a11y.keys, AccessibilitySettings().keys);
    EXPECT_EQ(chop.keyLabel.get()->text(), "Space");
    EXPECT_EQ(pause.keyLabel.get()->text(), "P");
    EXPECT_TRUE(presses(SDL_SCANCODE_SPACE, engine::ACTION_CHOP));
    // J was pause's last key before the reset, so it must have been dropped from the engine too.
    EXPECT_FALSE(presses(SDL_SCANCODE_J, engine::ACTION_PAUSE));

    // The back action still works once nothing waits.
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(stack(), (std::vector<std::string>{"Landing"}));
}

// The arrows and W/A/S/D move the selection and may also be chosen: pressed while a row waits, the row takes the key
// and the selection stays, whether the event system updates before the rows or after them. With a controller the
// pad's directions are no choice: one ends the wait, and it does not also move the selection.
TEST_F(SettingsScreenTest, AWaitingRowTakesANavigationKeyAndTheSelectionStaysWhateverTheUpdateOrder) {
    auto& a11y = keySettings();
    openSettings();
    auto& chop = *settings().keyRows[0].get();
    // The row's own button, which must stay selected throughout a wait.
    engine::GameObject* own = &chop.button.get()->gameObject();
    // Asks for the current event system at each call, because the second round replaces it.
    const auto selected = [] { return engine::ui::EventSystem::current()->currentSelectedGameObject(); };
    for (const bool eventsFirst : {true, false}) {
        SCOPED_TRACE(eventsFirst ? "event system first" : "rows first");
        if (!eventsFirst) {
            // A new event system, made after the screens, updates after their rows.
            world().destroy(engine::ui::EventSystem::current()->gameObject());
            // The old event system has to be gone before the new one is made, so that the new one
            // becomes the current one.
            step();
            world().createObject("LaterEventSystem").addComponent<engine::ui::EventSystem>();
            manager->CloseScreen(&settings(), false);
            step();
            openSettings();
        }
        // Return is among them because it would otherwise press the selected button and start a
        // new wait with the same key.
        for (const SDL_Scancode code : {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, SDL_SCANCODE_S, SDL_SCANCODE_W,
                                        SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}) {
            SCOPED_TRACE(SDL_GetScancodeName(code));
            // Needed in the second round, which begins with the controller still in use from the
            // end of the first.
            InputController::Instance()->SetInputType(engine::InputType::Keyboard);
            listen(chop);
            step();
            ASSERT_TRUE(chop.IsListening());
            tap(key(code, true), key(code, false));
            EXPECT_FALSE(chop.IsListening());
            EXPECT_EQ(a11y.keyFor(engine::ACTION_CHOP), code) << "the row took the key";
            EXPECT_EQ(selected(), own) << "and the selection stayed";
            step(2);
            EXPECT_FALSE(chop.IsListening()) << "the key that was taken started no new wait";
        }
        // Puts chop back on its default before the controller part.
        press(settings().resetKeysButton);
        step();

        InputController::Instance()->SetInputType(engine::InputType::Controller);
        step();
        listen(chop);
        step();
        ASSERT_TRUE(chop.IsListening());
        tap(pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false));
        EXPECT_FALSE(chop.IsListening());
        // A is chop's default button: the direction ended the wait without becoming the choice.
        EXPECT_EQ(a11y.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_A);
        EXPECT_EQ(selected(), own);
        // The counterpart: with no row waiting, the same direction moves the selection, so it
        // stayed before because of the wait and not for want of anywhere to go.
        tap(pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false));
        EXPECT_NE(selected(), own) << "the next direction moves on";
    }
}

// With a controller in use the rows show its buttons and wait for the next one: back's button (B) cancels, a pad
// direction ends the wait, any other button becomes the action's and swaps like a key.
TEST_F(SettingsScreenTest, WithAControllerTheKeyRowsShowItsButtonsAndTakeTheNextOne) {
    auto& a11y = keySettings();
    openSettings();
    auto& chop = *settings().keyRows[0].get();
    auto& pause = *settings().keyRows[1].get();
    chop.hintFormat = "Press {key} to chop";
    EXPECT_FALSE(shown(chop.padBadge));
    // The rows follow a change of device while the screen is open; a frame later the badge has
    // replaced the key's name.
    InputController::Instance()->SetInputType(engine::InputType::Controller);
    step();
    EXPECT_TRUE(shown(chop.padBadge));
    EXPECT_FALSE(shown(chop.keyLabel));
    EXPECT_EQ(chop.hint.get()->text(), "Press A to chop");
    const auto tapPad = [&](SDL_GameControllerButton b) { tap(pad(b, true), pad(b, false)); };
    const auto listenForPad = [&](UIKeyRebindRow& row) {
        listen(row);
        step();
        EXPECT_TRUE(row.IsListening());
    };

    // Each wait starts through the row's button and a frame later takes the next pad button.
    listenForPad(chop);
    tapPad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(chop.IsListening());
    EXPECT_EQ(stack(), (std::vector<std::string>{"SettingsScreen"})) << "B ended the wait, not the screen";
    EXPECT_EQ(saves, 0);

    listenForPad(chop);
    tapPad(SDL_CONTROLLER_BUTTON_X);
    EXPECT_FALSE(chop.IsListening());
    EXPECT_EQ(a11y.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_X);
    // Keys and buttons are kept apart, so a choice made with the controller leaves the keyboard as
    // it was.
    EXPECT_EQ(a11y.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_SPACE) << "the key stays";
    EXPECT_EQ(chop.hint.get()->text(), "Press X to chop");
    EXPECT_EQ(saves, 1);
    engine().pushEvent(pad(SDL_CONTROLLER_BUTTON_X, true));
    step();
    EXPECT_TRUE(engine().input().pressed(engine::ACTION_CHOP)) << "the engine chops with the new button";
    engine().pushEvent(pad(SDL_CONTROLLER_BUTTON_X, false));
    step();

    listenForPad(pause);
    tapPad(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(a11y.padFor(engine::ACTION_PAUSE), SDL_CONTROLLER_BUTTON_X);
    // Pause began on Start. It takes X from chop, and chop gets Start, just as keys are swapped.
    EXPECT_EQ(a11y.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_START) << "chop took pause's old button";

    listenForPad(chop);
    tapPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_FALSE(chop.IsListening()) << "a direction ended the wait";
    // Still Start from the swap, since a direction is never stored.
    EXPECT_EQ(a11y.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_START);

    press(settings().resetKeysButton);
    step();
    // The same reset button restores the pad's buttons as well as the keys.
    EXPECT_EQ(a11y.pads, AccessibilitySettings().pads);
    EXPECT_EQ(chop.hint.get()->text(), "Press A to chop");

    InputController::Instance()->SetInputType(engine::InputType::Keyboard);
    step();
    EXPECT_FALSE(shown(chop.padBadge));
    EXPECT_TRUE(shown(chop.keyLabel));
}

TEST(AccessibilitySettings, SurviveARestartOfThePreferences) {
    TempDir dir{"grove-a11y"};
    {
        // The block ends this object before the directory is opened again, so the value read below
        // must come from what was written and not from memory.
        engine::PlayerPrefs prefs(dir.path().string());
        EXPECT_FALSE(AccessibilitySettings::read(prefs).reducedFlashing) << "off until chosen";
        AccessibilitySettings s;
        s.reducedFlashing = true;
        ASSERT_TRUE(s.write(prefs));
    }
    engine::PlayerPrefs again(dir.path().string());
    const auto s = AccessibilitySettings::read(again);
    EXPECT_TRUE(s.reducedFlashing);
    // A setting that was not chosen comes back at its default, so the two switches are not mixed
    // up in storage.
    EXPECT_FALSE(s.reducedMotion);
}

} // namespace
} // namespace grove::test

namespace grove::test {
namespace {

// The facade's own alerts reach the player in the scene's language; the player's name stays as the service gave
// it, and an alert the game does not know is shown as it came.
TEST(AlertToastTest, TheFacadesAlertsAreShownInTheScenesLanguage) {
    // Two sets of texts from the game's own locale files, one for each language, so every alert is
    // checked in both.
    UiResources zh;
    zh.localization.loadDirectory(std::filesystem::path(GROVE_CONTENT_DIR) / "locale");
    zh.localization.select({"zh-cn", "CN"});
    UiResources en;
    en.localization.loadDirectory(std::filesystem::path(GROVE_CONTENT_DIR) / "locale");
    en.localization.select({"en", "US"});
    struct Case {
        std::string title, message;
        // The expected title and message in each language.
        std::pair<std::string, std::string> english, chinese;
    };
    // Title and message are matched together: "Signed In" is a known title, but with "something
    // else" as its message the whole pair stays as it came, title included. In the sign-in and
    // sign-out messages the name is lifted out and put into the translated sentence, as "Ann
    // signed out." becomes "Ann 已退出登录。".
    const std::vector<Case> cases{
        {BaseCore::ALERT_CONNECTION_TITLE, BaseCore::ALERT_CONNECTION_MESSAGE,
         {BaseCore::ALERT_CONNECTION_TITLE, BaseCore::ALERT_CONNECTION_MESSAGE},
         {"连接错误！", "无法连接到游戏服务，请检查网络连接。"}},
        {"Signed In", "USER NAMEN signed in.", {"Signed In", "USER NAMEN signed in."}, {"已登录", "USER NAMEN 已登录。"}},
        {"Signed Out", "Ann signed out.", {"Signed Out", "Ann signed out."}, {"已退出登录", "Ann 已退出登录。"}},
        {"Signed In", "something else", {"Signed In", "something else"}, {"Signed In", "something else"}},
        {"T", "M", {"T", "M"}, {"T", "M"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + ": " + c.message);
        // The lookup is handed in as a function, so the same alert can be put through either
        // language without a scene.
        EXPECT_EQ(localizedAlert(c.title, c.message, [&](std::string_view k) { return en.localize(k); }), c.english);
        EXPECT_EQ(localizedAlert(c.title, c.message, [&](std::string_view k) { return zh.localize(k); }), c.chinese);
    }
}

} // namespace
} // namespace grove::test
