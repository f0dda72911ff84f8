/*
 * Exercises the characters screen from its input to its lasting effects: score-driven tree growth,
 * locked and unlocked rows, unlocking by video, choosing a character, and the way back to the
 * opener. One fixture builds the screens over a real progress store and wires the core's hooks to
 * the unlock rules, so a press on a button travels through the screen into the store and can be
 * read back there. Each test sets up the score and the seen unlocks first, then opens the screen
 * and advances the world in steps. Video answers and character load results come from the test
 * itself, which makes their timing exact.
 */
#include "../scene/SceneTestSupport.h"
#include "../storage/TestSupport.h"

#include "game/CharacterUnlocks.h"
#include "game/ProgressStore.h"
#include "scene/ContentResult.h"
#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "storage/Storage2.h"
#include "ui/ChangeCharacterLoader.h"
#include "ui/CharacterGlowRotator.h"
#include "ui/CharacterRowComponent.h"
#include "ui/CharacterStateLockedPanel.h"
#include "ui/CharacterStateUnlockedPanel.h"
#include "ui/CharactersUnlockProgressComponent.h"
#include "ui/Hud.h"
#include "ui/ScreenTable.h"
#include "ui/ScrollView.h"
#include "ui/ToastBuilder.h"
#include "ui/TweenButton.h"
#include "ui/UICharactersScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UIToastGeneric.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grove::test {
namespace {

// The screen that opened the characters screen: its back returns here.
class OpenerScreen : public UIScreenTweened {
public:
    // Does nothing, so a back action that reaches the opener leaves it open and cannot disturb
    // what a test checks afterwards.
    void PerformBack() override {}
};

// The play scene's screens from its table with the shipped display data (no pictures: the set has no atlases), on a
// real progress store in a temporary folder that the core's unlock rules read; the videos are the test's to answer.
class CharactersScreenTest : public SceneTest {
protected:
    // The order matters: storage is initialised and settled before the progress store and the
    // unlock rules are built on it, and the core's hooks are set before the display data and the
    // screens that use them.
    CharactersScreenTest() {
        Storage2::setEnvironment({dir_.path().string()});
        store_ = std::make_unique<Storage2>("tsl", std::string("pw"), false);
        Storage2::masterInit({{"tsl", store_.get()}}, false, false, [] {});
        main_.settle();
        progress_ = std::make_unique<ProgressStore>(*store_);
        unlocks_ = std::make_unique<CharacterUnlocks>(*progress_);

        // The hooks capture the fixture and look up unlocks_ and progress_ at the time of the
        // call, so a score or unlock changed later in a test is seen at once. It also means they
        // must not be called after those members are reset.
        auto& core = world().services().get<CoreLink>();
        core.coreInited = [] { return true; };
        core.isBackActionEnabled = [] { return true; };
        core.getCurrentCharacter = [this] { return unlocks_->getCurrentCharacter(); };
        core.setCurrentCharacter = [this](Character c) { unlocks_->setCurrentCharacter(c); };
        core.hasUnseenCharacter = [this] { return unlocks_->hasUnseenCharacter(); };
        core.getTotalScore = [this] { return static_cast<long long>(progress_->getTotalScore()); };
        core.getCharacterData = [this](Character c) {
            CharacterUnlocks::VideoHooks hooks;
            // The core's reward step: a completed video counts, and the last one needed unlocks.
            hooks.showAd = [this](Character who, int adsToUnlock, std::function<void(bool)> endCB) {
                // Nothing is played: the request is stored as a closure, and the test later calls
                // it with true for a completed video or false for one closed early.
                videos.push_back([this, who, adsToUnlock, endCB](bool completed) {
                    if (completed) {
                        unlocks_->incCharacterWatchedAds(who);
                        // The count is raised before this check. With adsToUnlock at 2, the first
                        // completed video leaves 2 - 1 = 1 and the character stays locked; the
                        // second leaves 2 - 2 = 0 and unlocks it.
                        if (adsToUnlock - unlocks_->getCharWatchedAds(who) <= 0)
                            unlocks_->setUnlockCharacter(who);
                    }
                    // Called last, so that whoever reacts to the end of the video already reads
                    // the new count and unlock state.
                    endCB(completed);
                });
            };
            // Only counts the cancellation. The stored closure stays in videos, so a test can
            // still deliver an answer that arrives too late.
            hooks.cancelRewardLoad = [this] { ++cancelled; };
            return unlocks_->getCharacterData(c, hooks);
        };

        resources.characters = UICharacters::readFiles(GROVE_CONTENT_DIR, &core);
        // The resources are moved into the world's services here; from now on they must be read
        // through the services, not through the fixture's own member.
        world().services().emplace<UiResources>(std::move(resources));
        world().createObject("EventSystem").addComponent<engine::ui::EventSystem>();
        canvas = &createHudCanvas(world());
        manager = &world().createObject("UIScreenManager").addComponent<UIScreenManager>();
        ScreenContext context{world(), world().services().get<UiResources>(), canvas, hud, report};
        buildScreens(screenTable(), context, *manager);
        loader = &buildChangeCharacterLoader(*canvas, world().services().get<UiResources>());
        toasts = buildToasts(engine::ui::rectOf(*canvas), ToastLook{});
        auto& o = engine::ui::createUIObject(*canvas, "Opener");
        // Deactivated before the component is added, so the opener does not begin its life on an
        // active object and stays hidden until a test opens it.
        o.setActive(false);
        opener = &o.addComponent<OpenerScreen>();
        // A few frames for the freshly built objects to start up before the test body touches
        // them.
        step(4);
    }
    // Tears down from user to used: the engine goes first because its components reach unlocks_
    // through the core's hooks, then the rules, the progress store and the storage beneath them.
    // Background work is waited for at the end, while dir_ still exists, since members are
    // destroyed only after this body.
    ~CharactersScreenTest() override {
        engine_.reset();
        unlocks_.reset();
        progress_.reset();
        store_.reset();
        BGTask::waitIdle();
    }

    UICharactersScreen& screen() { return *dynamic_cast<UICharactersScreen*>(manager->Screens().CharactersScreen()); }
    CharacterRowComponent& row(Character c) { return *screen().row(c); }
    void setTotal(long long total) { progress_->set(ProgressStore::PREF_TOTAL_SCORE, total); }
    // Opens over the opener, as the title screen does, and lets the enter animation end.
    void open() {
        // The opener may already be open when a test has opened it itself; opening it a second
        // time is avoided.
        if (!manager->IsScreenOpen(opener))
            manager->OpenScreen(opener, {}, false);
        // The cast fixes the type held by std::any. An any_cast matches the exact type only, so a
        // plain OpenerScreen pointer would not be found by a reader asking for UIScreenTweened.
        manager->ToggleScreen(opener, &screen(), std::any(static_cast<UIScreenTweened*>(opener)), true);
        const double asked = world().clock().time();
        // Bounded at 300 steps so that a screen which never becomes interactable ends in a failed
        // check in the test instead of an endless loop.
        for (int i = 0; i < 300 && !(manager->IsScreenOnTop(&screen()) && screen().IsInteractable()); ++i)
            step();
        // Measured around one further step, so sinceEntered is the length of the frame that
        // follows the end of the enter animation. Tests that time something from that end subtract
        // it.
        const double entered = world().clock().unscaledTime();
        step();
        sinceEntered = world().clock().unscaledTime() - entered;
        openedFor = world().clock().time() - asked;
    }
    void press(TweenButton* button) {
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on and
        // has to check the effect of the press itself.
        ASSERT_NE(button, nullptr);
        // Delivery of the submit is what is required here, not a reaction: tests also press
        // buttons that are not interactable and then check that nothing came of it.
        ASSERT_TRUE(engine::ui::EventSystem::current()->sendSubmit(button->gameObject()));
    }
    // Steps until the third character's video offer shows; it shows VIDEO_OFFER_DELAY after the rows are filled.
    void untilOffer() {
        const double from = world().clock().time();
        for (int i = 0; i < 300 && !watchable(Character::Character3); ++i)
            step();
        // The wait began before this method was called, so the time already spent in open() is
        // added. The 0.02 s of slack absorbs frame rounding, and only the earliest allowed moment
        // is checked.
        EXPECT_GE(world().clock().time() - from + openedFor, CharacterStateLockedPanel::VIDEO_OFFER_DELAY - 0.02);
    }
    CharacterStateLockedPanel& locked(Character c) { return *row(c).lockedStatePanel.get(); }
    CharacterStateUnlockedPanel& unlocked(Character c) { return *row(c).unlockedStatePanel.get(); }
    float fill() { return screen().progressComponent.get()->GetActiveTreeFillAmount(); }
    std::string adsLeft(Character c) { return locked(c).adsText.get()->text(); }
    // An offer counts only if the button exists, is visible through all its parents and accepts
    // presses; a button that is shown but disabled is not watchable.
    bool watchable(Character c) {
        auto* b = locked(c).tweenButtonWatchAds.get();
        return b && b->gameObject().activeInHierarchy() && b->interactable();
    }

    // Declared before the stores that keep their files in it, so it is destroyed after them.
    TempDir dir_{"grove-characters"};
    ManualMainThread main_;
    std::unique_ptr<Storage2> store_;
    std::unique_ptr<ProgressStore> progress_;
    std::unique_ptr<CharacterUnlocks> unlocks_;
    UiResources resources;
    const Hud hud;
    LoadReport report;
    engine::GameObject* canvas = nullptr;
    UIScreenManager* manager = nullptr;
    ChangeCharacterLoader* loader = nullptr;
    ToastView toasts;
    OpenerScreen* opener = nullptr;
    // The videos asked for and not answered yet, oldest first.
    std::vector<std::function<void(bool)>> videos;
    int cancelled = 0;
    // Unscaled seconds since the enter animation ended, when open() returns.
    double sinceEntered = 0.0;
    // Game seconds from the open request to open()'s return (the rows fill on the first of them).
    double openedFor = 0.0;
    std::vector<Character> preChanges;
    // Declared after preChanges, so it is destroyed before the list its callback writes to.
    engine::Subscription s1 =
        EventsController::OnPreChangeCharacter.subscribe([this](Character c) { preChanges.push_back(c); });
};

// [SECTION] Progress

TEST_F(CharactersScreenTest, ProgressFollowsTheTotalBetweenTheRowsLevels) {
    const std::vector<float>& L = screen().characterRowProgressLevels;
    // One level for each of the six rows; the cases below index up to L[5], so a different size
    // has to stop the test here.
    ASSERT_EQ(L.size(), 6u);
    const std::vector<int> shipped{0, 20, 550, 6500, 30000, 120000};
    struct Case {
        long long total;
        std::vector<int> scores;
        float expected;
    };
    // Between two thresholds the progress is interpolated between the levels of their rows. For a
    // total of 549 the last threshold reached is 20 at index 1 and the next is 550, so the share
    // is (549 - 20) / (550 - 20) = 529 / 530 of the way from L[1] to L[2]. From the last threshold
    // on, the result is 1.
    const std::vector<Case> cases{
        {0, shipped, L[0]},
        {10, shipped, L[0] + (L[1] - L[0]) * 0.5f},
        {549, shipped, L[1] + (L[2] - L[1]) * 529.0f / 530.0f},
        {550, shipped, L[2]},
        {119999, shipped, L[4] + (L[5] - L[4]) * 89999.0f / 90000.0f},
        {120000, shipped, 1.0f},
        {500000, shipped, 1.0f},
        // Below the first threshold: the tree's least.
        {50, {100, 200, 300, 400, 500, 600}, CharactersUnlockProgressComponent::MIN_PROGRESS},
        // The last index at or under the total wins, in list order.
        {300, {0, 500, 200, 400, 600, 700}, L[2] + (L[3] - L[2]) * 100.0f / 200.0f},
        // Two rows on one threshold: the lower row's level, no division by nothing.
        {30, {0, 20, 20, 600, 700, 800}, L[2] + (L[3] - L[2]) * 10.0f / 580.0f},
        {20, {0, 20, 20, 600, 700, 800}, L[2]},
    };
    for (const Case& c : cases) {
        // The method is given only the thresholds; the total comes from the progress store through
        // the core's hook, so it has to be stored before each call.
        setTotal(c.total);
        EXPECT_NEAR(screen().CalculatePlayersProgress(c.scores), c.expected, 1e-5f) << c.total;
    }
}

TEST_F(CharactersScreenTest, TheTreeGrowsThroughEveryStageInUnderTwoSecondsAtTheLastThreshold) {
    // Above the last threshold of 120,000, so the tree's target is a full fill of 1.
    setTotal(150000);
    open();
    // The growth starts at the enter animation's end.
    auto& tree = *screen().progressComponent.get();
    ASSERT_TRUE(tree.growing());
    // The growth began one frame before open() returned, hence the subtraction. The checks bracket
    // its end: still growing 1.9 s after the enter animation, finished at 1.9 + 0.15 = 2.05 s.
    stepSeconds(1.9 - sinceEntered);
    EXPECT_LT(fill(), 1.0f);
    EXPECT_TRUE(tree.growing());
    stepSeconds(0.15);
    EXPECT_FALSE(tree.growing());
    EXPECT_FLOAT_EQ(fill(), 1.0f);
    // Each stage's entry holds the crown's position in x and y and its scale in z; the last entry
    // belongs to the fully grown tree.
    const glm::vec3 top = tree.stageTopOffsetData.back();
    EXPECT_EQ(tree.treeTop.get()->anchoredPosition(), glm::vec2(top.x, top.y));
    EXPECT_FLOAT_EQ(tree.treeTop.get()->transform().localScale().x, top.z);
    // The crown at its full height lies inside the list's content, so the list's edges never cut it flat.
    const auto crown = tree.treeTop.get()->worldBounds();
    const auto content = engine::ui::rectOf(tree.transform().parent()->gameObject()).worldBounds();
    EXPECT_GE(crown.x, content.x);
    EXPECT_LE(crown.y + crown.height, content.y + content.height);
}

TEST_F(CharactersScreenTest, BelowTheFirstStageTheTreeStaysAtItsFirstStage) {
    auto& tree = *screen().progressComponent.get();
    manager->OpenScreen(&screen(), {}, false);
    // A progress of zero lies under the first stage's fill rate, and the fill is held at that rate
    // instead of emptying the tree.
    tree.ApplyProgress(0.0f, 2.0f, {});
    step(30);
    EXPECT_FLOAT_EQ(fill(), tree.stageFillRate[0]);
    const glm::vec3 first = tree.stageTopOffsetData[0];
    EXPECT_EQ(tree.treeTop.get()->anchoredPosition(), glm::vec2(first.x, first.y));
    EXPECT_FLOAT_EQ(tree.treeTop.get()->transform().localScale().x, first.z);
    // Midway between two stages the crown stands in proportion between their places and widths.
    tree.ApplyProgress(0.2675f, 0.0f, {});
    step(2);
    const glm::vec3 a = tree.stageTopOffsetData[1], b = tree.stageTopOffsetData[2];
    EXPECT_NEAR(tree.treeTop.get()->anchoredPosition().y, (a.y + b.y) * 0.5f, 0.5f);
    EXPECT_NEAR(tree.treeTop.get()->transform().localScale().x, (a.z + b.z) * 0.5f, 1e-4f);
}

// [SECTION] Rows and the unlock

TEST_F(CharactersScreenTest, RowsShowLockedOrUnlockedPanelsAndTheChosenOne) {
    setTotal(600);
    // Unlocks are marked as seen before opening; otherwise a row would first appear locked and
    // wait for the tree to reveal it, as the reveal test shows.
    unlocks_->setUnlockSeen(Character::Character2);
    unlocks_->setUnlockSeen(Character::Character3);
    unlocks_->setCurrentCharacter(Character::Character2);
    open();
    struct Case {
        Character character;
        bool unlocked;
        bool chosen;
    };
    // 600 points pass the thresholds 0, 20 and 550 but not 6,500. The fifth character is unlocked
    // while the fourth is not, so a row's state does not follow from its place in the list alone.
    for (const Case& c : {Case{Character::Character1, true, false}, Case{Character::Character2, true, true},
                          Case{Character::Character3, true, false}, Case{Character::Character4, false, false},
                          Case{Character::Character5, true, false}, Case{Character::Character6, false, false}}) {
        SCOPED_TRACE(toString(c.character));
        EXPECT_EQ(row(c.character).showsUnlocked(), c.unlocked);
        EXPECT_EQ(row(c.character).showsLocked(), !c.unlocked);
        if (!c.unlocked)
            continue;
        auto& panel = unlocked(c.character);
        EXPECT_EQ(panel.isChosen(), c.chosen);
        // The chosen one's button cannot be pressed: choosing it again is impossible.
        EXPECT_EQ(panel.tweenButton.get()->interactable(), !c.chosen);
        EXPECT_EQ(panel.tagActive.get()->activeSelf(), c.chosen);
        EXPECT_EQ(panel.tagInactive.get()->activeSelf(), !c.chosen);
        EXPECT_EQ(panel.infoState.get()->gameObject().activeSelf(), c.chosen);
    }
    EXPECT_EQ(locked(Character::Character6).lockText.get()->text(), "120,000 <sprite=0>");
    EXPECT_EQ(unlocked(Character::Character3).logCount.get()->text(), "550 <sprite=0>");
    // Pressing the character already in use must not start a change, so no pre-change event may
    // arrive.
    press(unlocked(Character::Character2).tweenButton.get());
    step(5);
    EXPECT_TRUE(preChanges.empty());
}

TEST_F(CharactersScreenTest, AnUnseenUnlockIsRevealedOnceWhenTheTreeReachesItsRow) {
    setTotal(600);
    unlocks_->setUnlockSeen(Character::Character2);
    ASSERT_EQ(unlocks_->hasUnseenCharacter(), Character::Character3);
    // open() is not used here because it runs on past the enter animation, while this test has to
    // watch the row from the first frames.
    manager->OpenScreen(opener, {}, false);
    manager->ToggleScreen(opener, &screen(), std::any(static_cast<UIScreenTweened*>(opener)), true);
    step(3);
    EXPECT_TRUE(row(Character::Character3).showsLocked()) << "locked until the tree gets there";
    // Index 2 is the third character's row, counted from the lowest.
    const float level = screen().characterRowProgressLevels[2];
    // Locked on every frame until the first one whose fill has reached the row's level.
    while (!row(Character::Character3).showsUnlocked() && world().clock().time() < 5.0) {
        EXPECT_TRUE(row(Character::Character3).showsLocked());
        step();
    }
    EXPECT_GE(fill(), level);
    EXPECT_TRUE(locked(Character::Character3).exitingAnimated()) << "the locked panel plays its unlock";
    // The reveal itself records the unlock as seen. Without that record hasUnseenCharacter would
    // keep returning the character and the reveal would play again on the next visit.
    EXPECT_TRUE(unlocks_->unlockSeen(Character::Character3));
    EXPECT_EQ(unlocks_->hasUnseenCharacter(), Character::None);
    // Long enough for the locked panel to finish its exit; until then both panels may be shown
    // together.
    stepSeconds(1.0);
    EXPECT_FALSE(row(Character::Character3).showsLocked());

    // Reopened: the unlocked panel at once, no second reveal.
    screen().OnBackButtonPressed();
    step(60);
    ASSERT_TRUE(manager->IsScreenOpen(opener));
    manager->ToggleScreen(opener, &screen(), std::any(static_cast<UIScreenTweened*>(opener)), true);
    // Two steps are too few for the enter animation and the growth, so an unlocked row at this
    // point comes from the stored seen mark and not from a new reveal.
    step(2);
    EXPECT_TRUE(row(Character::Character3).showsUnlocked());
    EXPECT_FALSE(row(Character::Character3).showsLocked());
}

// [SECTION] Videos

TEST_F(CharactersScreenTest, VideosCountDownToAnUnlock) {
    setTotal(500); // the third character needs 2 videos, none watched yet
    open();
    EXPECT_FALSE(watchable(Character::Character3)) << "the offer comes 2 s after the row";
    untilOffer();
    ASSERT_TRUE(watchable(Character::Character3));
    EXPECT_EQ(adsLeft(Character::Character3), "2");
    EXPECT_FALSE(watchable(Character::Character6)) << "only characters videos unlock";

    press(locked(Character::Character3).tweenButtonWatchAds.get());
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_TRUE(locked(Character::Character3).showingAd);
    EXPECT_FALSE(watchable(Character::Character3));
    videos[0](true);
    // The two waits bracket the one-second pause: 0.9 s after the video the button is still away,
    // at 0.9 + 0.2 = 1.1 s it is back with the lowered count.
    stepSeconds(0.9);
    EXPECT_FALSE(watchable(Character::Character3)) << "the button comes back 1 s after the video";
    stepSeconds(0.2);
    EXPECT_TRUE(watchable(Character::Character3));
    EXPECT_EQ(adsLeft(Character::Character3), "1");

    press(locked(Character::Character3).tweenButtonWatchAds.get());
    // Answered closures are not removed from the list, so the second request is found at index 1.
    ASSERT_EQ(videos.size(), 2u);
    videos[1](true);
    stepSeconds(1.1);
    EXPECT_TRUE(row(Character::Character3).showsUnlocked());
    // The score is still 500, below the 550 this character asks for, so the unlock can only come
    // from the videos.
    EXPECT_TRUE(unlocks_->isCharacterForceUnlocked(Character::Character3));
    stepSeconds(1.0);
    EXPECT_FALSE(row(Character::Character3).showsLocked());
    EXPECT_TRUE(unlocked(Character::Character3).tweenButton.get()->interactable());
}

TEST_F(CharactersScreenTest, AVideoClosedEarlyGrantsNothingAndTheOfferComesBack) {
    setTotal(500);
    open();
    untilOffer();
    press(locked(Character::Character3).tweenButtonWatchAds.get());
    ASSERT_EQ(videos.size(), 1u);
    // A second press while it plays asks for nothing more.
    press(locked(Character::Character3).tweenButtonWatchAds.get());
    // The count stays at one because the offer is withdrawn as soon as the first press has started
    // a video.
    EXPECT_EQ(videos.size(), 1u);
    // With false the hook skips both the count and the unlock and only reports the end, which is
    // what brings the offer back with 2 still to watch.
    videos[0](false);
    stepSeconds(1.1);
    EXPECT_TRUE(watchable(Character::Character3));
    EXPECT_EQ(adsLeft(Character::Character3), "2");
    EXPECT_EQ(unlocks_->getCharWatchedAds(Character::Character3), 0);
}

TEST_F(CharactersScreenTest, LeavingWhileAVideoIsShownCancelsItAndItsLateAnswerDoesNothing) {
    setTotal(500);
    open();
    untilOffer();
    press(locked(Character::Character3).tweenButtonWatchAds.get());
    ASSERT_EQ(videos.size(), 1u);
    screen().OnBackButtonPressed();
    // Checked before any step: leaving has to cancel the video and clear showingAd within the same
    // call, not when the exit animation ends.
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(locked(Character::Character3).showingAd);
    step(60);
    ASSERT_TRUE(manager->IsScreenOpen(opener));
    // Calls the closure kept from the cancelled request. The watched count rises to 1, which is
    // short of the 2 needed, and the panel's end callback must not bring the closed screen back.
    videos[0](true); // the core still counts it; the screen is gone
    stepSeconds(1.5);
    EXPECT_FALSE(manager->IsScreenOpen(&screen()));
    EXPECT_EQ(unlocks_->getCharWatchedAds(Character::Character3), 1);
}

// [SECTION] Choosing

TEST_F(CharactersScreenTest, ChoosingACharacterSwitchesCoversTheLoadAndGoesBackToTheOpener) {
    setTotal(600);
    unlocks_->setUnlockSeen(Character::Character2);
    unlocks_->setUnlockSeen(Character::Character3);
    open();
    press(unlocked(Character::Character3).tweenButton.get());
    // No step lies between the press and these checks: the stored choice, the pre-change event and
    // the cover all have to happen within the press, before any loading starts.
    EXPECT_EQ(unlocks_->getCurrentCharacter(), Character::Character3);
    EXPECT_EQ(preChanges, std::vector<Character>{Character::Character3});
    EXPECT_TRUE(loader->covering());
    step(30);
    EXPECT_TRUE(unlocked(Character::Character3).isChosen());
    EXPECT_FALSE(unlocked(Character::Character1).isChosen());
    EXPECT_TRUE(unlocked(Character::Character3).tagActive.get()->activeSelf());
    EXPECT_FALSE(unlocked(Character::Character1).tagActive.get()->activeSelf()) << "faded out, then hidden";
    EXPECT_TRUE(manager->IsScreenOpen(&screen())) << "waits for the character to load";

    // The character manager has loaded it.
    EventsController::TriggerOnChangeCharacter(Character::Character3);
    // Timed from the loaded event: at 0.45 s the screen is still held, at 0.55 s it has closed
    // under the cover, and at 0.85 s the cover is gone, since 0.5 + 0.3 = 0.8 s.
    stepSeconds(0.45);
    EXPECT_TRUE(manager->IsScreenOpen(&screen()));
    stepSeconds(0.1);
    EXPECT_FALSE(manager->IsScreenOpen(&screen()));
    EXPECT_TRUE(loader->covering()) << "held 0.5 s, then faded over 0.3 s";
    stepSeconds(0.3);
    EXPECT_FALSE(loader->covering());
    step(60);
    EXPECT_TRUE(manager->IsScreenOnTop(opener));
}

TEST_F(CharactersScreenTest, ACharacterThatFailsToLoadKeepsThePreviousOneSaysSoAndUncovers) {
    setTotal(600);
    unlocks_->setUnlockSeen(Character::Character2);
    unlocks_->setCurrentCharacter(Character::Character2);
    open();
    press(unlocked(Character::Character1).tweenButton.get());
    // The new choice is stored right at the press, before the load has succeeded, which is why a
    // failed load has to put the old one back.
    ASSERT_EQ(unlocks_->getCurrentCharacter(), Character::Character1);
    step(5);
    EventsController::TriggerOnCharacterLoadFailed(Character::Character1);
    EXPECT_EQ(unlocks_->getCurrentCharacter(), Character::Character2) << "the stored choice goes back";
    ASSERT_NE(toasts.toast.get(), nullptr);
    // The toast is shown over the following frames, not within the failure event, so it is given
    // time before its content is read.
    step(40);
    ASSERT_NE(toasts.toast.get()->currentToast, nullptr);
    EXPECT_EQ(toasts.toast.get()->currentToast->obj, UICharactersScreen::LOAD_FAILED_KEY);
    EXPECT_TRUE(unlocked(Character::Character2).isChosen());
    EXPECT_FALSE(unlocked(Character::Character1).isChosen());
    EXPECT_TRUE(unlocked(Character::Character1).tweenButton.get()->interactable()) << "it may be tried again";
    stepSeconds(1.0);
    EXPECT_FALSE(loader->covering());
    EXPECT_TRUE(manager->IsScreenOpen(&screen())) << "the player stays to choose again";
}

TEST_F(CharactersScreenTest, BackReturnsToTheOpenerAndTheBackActionPressesBack) {
    open();
    ASSERT_TRUE(manager->IsScreenOnTop(&screen()));
    // The opener was handed over as the argument of ToggleScreen; the screen keeps it as the place
    // its back leads to.
    EXPECT_EQ(screen().returnScreen(), opener);
    screen().PerformBack();
    step(60);
    EXPECT_TRUE(manager->IsScreenOnTop(opener));
}

TEST_F(CharactersScreenTest, TheGameEndedScreensContinueOpensItAndItsBackReturnsToTheirOpener) {
    auto* ended = manager->Screens().GameEndedScreen();
    ASSERT_NE(ended, nullptr);
    manager->OpenScreen(opener, {}, false);
    manager->ToggleScreen(opener, ended, std::any(static_cast<UIScreenTweened*>(opener)), false);
    ASSERT_TRUE(manager->IsScreenOnTop(ended));
    ended->PerformBack(); // a submit on Continue
    step(90);
    ASSERT_TRUE(manager->IsScreenOnTop(&screen()));
    // The game-ended screen passes on its own opener instead of itself, so going back from the
    // characters skips the finished game's screen.
    EXPECT_EQ(screen().returnScreen(), opener);
    screen().PerformBack();
    step(60);
    EXPECT_TRUE(manager->IsScreenOnTop(opener));
}

// [SECTION] Widgets

TEST_F(CharactersScreenTest, TheGlowTurnsTenDegreesASecondClockwise) {
    auto& o = engine::ui::createUIObject(*canvas, "Glow");
    o.addComponent<CharacterGlowRotator>();
    stepSeconds(1.0);
    const glm::vec3 right = o.transform().localRotation() * glm::vec3(1, 0, 0);
    // With y pointing up, a clockwise turn makes the angle negative. The tolerance of 0.4 degrees
    // equals 0.04 s of turning and covers frame rounding.
    EXPECT_NEAR(glm::degrees(std::atan2(right.y, right.x)), -10.0f, 0.4f);
}

TEST_F(CharactersScreenTest, TheRowsAreAScrollListFromTheTopTheFirstCharacterLowest) {
    auto& list = *screen().scrollView.get();
    ASSERT_EQ(list.TweenButtons().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const TweenButton* b = list.TweenButtons()[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(b->ScrollViewIndex, i);
        // The list runs opposite to the character order: index 0 is the top row and holds the
        // sixth character, index 5 the first.
        EXPECT_EQ(b, unlocked(screen().charactersConfig->OrderCharacters()[static_cast<std::size_t>(5 - i)])
                         .tweenButton.get());
    }
    // The video button shares its row's index, so both buttons of a row lead to the same place in
    // the list: the third character has order 2, and 5 - 2 = 3.
    EXPECT_EQ(locked(Character::Character3).tweenButtonWatchAds.get()->ScrollViewIndex, 3);
    // The list lays its rows out from the top: the last character's row first, the first character's lowest.
    const auto& rows = row(Character::Character1).transform().parent()->children();
    // The rows begin at child 1, so six rows need at least seven children.
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[1]->gameObject().name(), "Row6");
    EXPECT_EQ(rows.back()->gameObject().name(), "Row1");
}

} // namespace
} // namespace grove::test
