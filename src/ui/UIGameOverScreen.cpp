/*
 * Runs the screen that follows a run: title first, then an offer if there is one, then the score
 * counting up. OnEnter takes a GameEndedResult and starts populate, whose title tween leads to the
 * count directly or by way of the bonus video or new character offer. Each result shown gets its
 * own number in shown_, which late callbacks compare before they act. Routines and tweens are kept
 * in members so that OnExit can stop them. The remaining functions open the screen, or fall back
 * to the landing screen, and build one layout whose pieces move with the orientation.
 */
#include "ui/UIGameOverScreen.h"

#include "ui/FitToParent.h"
#include "ui/HudTweens.h"
#include "ui/Hud.h"
#include "ui/MenuKit.h"
#include "ui/ScoreCounter.h"
#include "ui/MiniLogsContainer.h"
#include "ui/ScoreTextBump.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScreenParts.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UICharacters.h"
#include "ui/UILandingScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/PoolManager.h"
#include "startup/AudioManager.h"
#include "startup/VideoWarningIcon.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "game/GCore.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace grove {
namespace {

constexpr const char* TAG = "game over";

void setTextAlpha(const engine::ComponentHandle<engine::ui::RichText>& handle, float alpha) {
    if (auto* t = handle.get()) {
        glm::vec4 c = t->color();
        c.a = alpha;
        t->setColor(c);
    }
}

void setScale(engine::GameObject* object, float scale) {
    if (object)
        object->transform().setLocalScale(glm::vec3(scale));
}

} // namespace

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int nearestEven(double x) {
    return static_cast<int>(std::nearbyint(x));
}

// [SECTION] Lifecycle

void UIGameOverScreen::OnCreated() {
    UIScreenTweened::OnCreated();
    // Fills the pool ahead of the first count-up, so pop-ups need not be built while the score is
    // running. Without a build function there is nothing to fill it with.
    if (scoreTextBump.build)
        QMK::PoolManager::ExpandPoolToSize(scoreTextBump, POP_POOL_SIZE);
}

void UIGameOverScreen::onEnable() {
    // This event carries no number, so the total is looked up: from totalSource if set, else from
    // the game core, else 0. The event followed below brings its total along and is shown as it
    // comes.
    followings_.follow(*this, EventsController::OnPointsChange, [this] {
        if (auto* t = scoreTextPlaceholder.get()) {
            const long long total = totalSource ? totalSource() : GCore::hasInstance() ? GCore::get().getTotalScore() : 0;
            t->setText(engine::ui::format(TOTAL_FORMAT, total));
        }
    });
    followings_.follow(*this, EventsController::OnUpdateTotalPoints, [this](long long points) {
        if (auto* t = scoreTextPlaceholder.get())
            t->setText(engine::ui::format(TOTAL_FORMAT, points));
    });
}

void UIGameOverScreen::onDisable() {
    // Pairs with onEnable, which follows both events afresh; without the clearing, enabling again
    // would add a second set of followers.
    followings_.clear();
}

void UIGameOverScreen::OnEnter(std::any openData) {
    // Data of another type gives null here, and the screen then opens without a result: no
    // populate routine, no score. The copy is taken before openData is moved into the base call.
    const GameEndedResult* given = std::any_cast<GameEndedResult>(&openData);
    std::optional<GameEndedResult> entering = given ? std::optional<GameEndedResult>(*given) : std::nullopt;
    UIScreenTweened::OnEnter(std::move(openData));
    if (auto* gc = GameController::Instance())
        gc->isGameSessionActive = false;
    if (auto* logs = miniLogsContainer.get())
        logs->GameOverScreenOpened = true;
    EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
    // The board tells the score and the total; the play view's counter would only peek round the logo in portrait
    // and tell a third number beside the board in landscape.
    if (auto* counter = hudCounter.get())
        counter->setActive(false);
    world().services().get<CoreLink>().showBanner(true);
    setAdOverlay(false);
    showButton(watchAdButtonCanvasGroup, false);
    showButton(characterButtonCanvasGroup, false);
    popUpsShown_ = 0;
    if (entering) {
        result = std::move(entering);
        // A new number for this opening. Callbacks started for an earlier one still carry the old
        // number and drop out when they compare it.
        ++shown_;
        prevStoredScore = result->score;
        EventsController::TriggerOnUpdateTotalPoints(result->totalScore);
        // countUp_ holds one routine at a time, first populate and later countUp, so the old one
        // is stopped before the handle is overwritten.
        stopCountUp();
        countUp_ = startRoutine(populate(shown_), "game over populate");
    }
    chooseLogo();
}

// Remembers what was asked for but passes true on only while the overlay is down. If the enter
// animation asks for true during a video, the base gets false, and setAdOverlay applies the
// remembered true when the overlay goes.
void UIGameOverScreen::UpdateInteractableState(bool isInteractable, bool updateSelection) {
    interactableWanted_ = isInteractable;
    const auto* overlay = adOverlay.get();
    UIScreenTweened::UpdateInteractableState(isInteractable && !(overlay && overlay->activeSelf()), updateSelection);
}

void UIGameOverScreen::setAdOverlay(bool up) {
    auto* overlay = adOverlay.get();
    // Asking for the state the overlay already has changes nothing, so OnEnter and OnExit can call
    // this without knowing whether a video was showing.
    if (!overlay || overlay->activeSelf() == up)
        return;
    overlay->setActive(up);
    // Calls the base directly, past the override above. Going through the override would store
    // false in interactableWanted_, and lowering the overlay would then never make the buttons
    // usable again.
    if (up)
        UIScreenTweened::UpdateInteractableState(false, false);
    else if (interactableWanted_)
        UIScreenTweened::UpdateInteractableState(true, false);
}

void UIGameOverScreen::OnGainedFocus() {
    UIScreenTweened::OnGainedFocus();
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnScreenEnterSound();
    // Gaining focus again within GENERAL_DELAY restarts the wait, so quick changes of focus raise
    // one notice and not several.
    stopRoutine(notice_);
    notice_ = startRoutine(openedNotice(), "game over opened");
}

engine::Routine UIGameOverScreen::openedNotice() {
    co_await engine::waitSeconds(GENERAL_DELAY);
    // Cleared before raising, so that a listener which closes the screen does not make OnExit stop
    // the very routine that is calling it.
    notice_ = {};
    OnUIGameOverScreenOpened.raise();
}

void UIGameOverScreen::OnExit() {
    UIScreenTweened::OnExit();
    if (auto* audio = AudioManager::Instance())
        audio->StopAllSounds();
    if (auto* logs = miniLogsContainer.get())
        logs->GameOverScreenOpened = false;
    // Everything that could still write to the screen is stopped first, then the pop-ups are given
    // back, and the result is dropped only after that.
    stopCountUp();
    stopRoutine(notice_);
    notice_ = {};
    forgetTweens();
    // Pop-ups that are already inactive are skipped; only those still on show are handed back to
    // the pool.
    for (const auto& h : popUps_)
        if (auto* pop = h.get(); pop && pop->gameObject().activeSelf())
            QMK::PoolManager::Despawn(pop->gameObject());
    popUps_.clear();
    // A video still showing answers into nothing; its overlay must not stay up for the next opening.
    setAdOverlay(false);
    if (auto* counter = hudCounter.get())
        counter->setActive(true);
    result.reset();
    // Changes the number on leaving as well, so a video answer that arrives between two openings
    // no longer matches.
    ++shown_;
    EventsController::TriggerOnChangeScreen();
}

void UIGameOverScreen::PerformBack() {
    // This screen has no screen behind it to go back to: back quits the application.
    if (auto* engine = engine::Engine::current())
        engine->quit();
}

void UIGameOverScreen::UpdateOrientation(engine::ScreenOrientation orientation) {
    // The pieces are moved before the base handles the change, so the base works with the new
    // places.
    if (layOut)
        layOut(orientation);
    UIScreenTweened::UpdateOrientation(orientation);
}

void UIGameOverScreen::chooseLogo() {
    // One logo object serves both orientations.
    UIOrientationPair normal;
    normal.portraitObject = normalLogo;
    UIOrientationPair china;
    china.portraitObject = chinaLogo;
    showLogoFor(world(), localeChinese, normal, china);
}

// [SECTION] Populate and count-up

engine::Routine UIGameOverScreen::populate(std::uint64_t shown) {
    // Hides the score and the title before the wait, so that nothing from the previous opening
    // shows during POPULATE_DELAY.
    PreInitScoreData(*result);
    co_await engine::waitSeconds(POPULATE_DELAY);
    // This routine is about to end, so its handle is dropped. From here the title tween in tweens_
    // is what keeps IsCountingUp true.
    countUp_ = {};
    if (!stillShown(shown))
        co_return;
    // With an offer to present, the count does not follow the title at once; the offer's own tween
    // starts it when it completes.
    const bool skipCounter = result->videoBonus > 0 || result->unlockedCharacter != Character::None;
    InitializeScoreData(*result, skipCounter);
}

void UIGameOverScreen::PreInitScoreData(const GameEndedResult& r) {
    setTextAlpha(scoreText, 0.0f);
    auto* title = scoreImagePlaceholder.get();
    if (!title)
        return;
    const UISprite& s = r.hasNewHighscore ? highscoreTitleSprite : scoreTitleSprite;
    // When the sprite is missing the title keeps the picture it had, and only the fade and the
    // scale are prepared.
    if (s.sprite) {
        title->setSprite(s.sprite, s.size);
        title->rectTransform().setSize(s.size);
    }
    title->setAlpha(0.0f);
    title->transform().setLocalScale({TITLE_START_SCALE, TITLE_START_SCALE, 0.0f});
}

void UIGameOverScreen::InitializeScoreData(const GameEndedResult& r, bool skipCounter) {
    if (!result)
        return;
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnScreenEnterSound();
    auto& tweens = world().tweens();
    const std::uint64_t shown = shown_;
    // Copied out because r refers to the screen's own result, which OnExit resets; the callback
    // must not hold on to r.
    const int score = r.score;
    const int videoBonus = r.videoBonus;
    const Character unlocked = r.unlockedCharacter;
    auto title = tweens.sequence();
    title.insert(0.0f, alphaTo(tweens, scoreImagePlaceholder, 1.0f, 0.08f))
        .insert(0.0f, scaleTo(tweens, scoreImagePlaceholder, 1.0f, 0.4f))
        .setEase(engine::Ease::OutBounce)
        .onComplete([this, shown, skipCounter, score, videoBonus, unlocked] {
            if (!stillShown(shown))
                return;
            // At most one offer appears, and the bonus video wins: a result with a bonus of 50 and
            // an unlocked character shows only the video button. With neither, the count starts
            // right here.
            if (!skipCounter) {
                startCountingSound(score);
                CountTo(0, score, COUNTING_ANIM_DURATION, 0.0f);
            } else if (videoBonus > 0) {
                InitializeWatchAdButton(videoBonus);
            } else if (unlocked != Character::None) {
                InitializeCharacterUnlocked(unlocked);
            }
        });
    keep(title);
}

void UIGameOverScreen::startCountingSound(int score) {
    if (auto* audio = AudioManager::Instance())
        audio->PlayEndGameCountingSound(COUNTING_ANIM_DURATION, COUNTING_ANIM_SOUNDS_COUNT, score);
}

// Replaces a running count, so two routines never write the score text in turns. The current
// shown_ goes along so that the routine can tell later whether its opening still stands.
void UIGameOverScreen::CountTo(int start, int target, float duration, float delay) {
    stopCountUp();
    countUp_ = startRoutine(countUp(shown_, start, target, duration, delay), "game over count-up");
}

// Counts from start to target over duration seconds, one update a frame, in multiples of a step
// taken from the target. Small targets get a shorter count with fewer pop-ups. It ends on the
// exact target, then either refreshes the total or sends the mini logs flying, and raises the
// closing events last.
engine::Routine UIGameOverScreen::countUp(std::uint64_t shown, int start, int target, float duration, float delay) {
    if (result)
        EventsController::TriggerOnUpdateTotalPoints(result->totalScore);
    if (delay > 0.0f)
        co_await engine::waitSeconds(delay);
    setTextAlpha(scoreText, 1.0f);
    int p = 1;
    // The lower bound of 1 keeps the division by step below valid: a product of 2.5 gives a step
    // of 2, while 0.3 rounds to 0 and is raised to 1.
    const int step = std::max(1, nearestEven(target * static_cast<double>(COUNT_PERCENTAGE)));
    int pops = BOUNCE_COUNT;
    double length = duration;
    if (target < MIN_SCORE_BUMPY) {
        // Length and pop-ups shrink in proportion: a target of half MIN_SCORE_BUMPY counts for
        // half the duration. A target of 0 gives length 0, so the loop and its division by length
        // are skipped.
        const double f = std::clamp(target / static_cast<double>(MIN_SCORE_BUMPY), 0.0, 1.0);
        length = duration * f;
        pops = nearestEven(BOUNCE_COUNT * f);
        // Pop-up p falls due after length / pops * p. A single one would be due at the full
        // length, which the loop never reaches; with 2 the first comes halfway through.
        if (pops == 1)
            pops = 2;
    }
    double t = 0.0;
    while (t < length) {
        // Halfway from 100 to 150 this gives 125. With a step of 10, 12.5 rounds to 12 and the
        // text shows 120.
        const double along = std::clamp(t / length, 0.0, 1.0) * (target - start) + start;
        const int value = nearestEven(along / step) * step;
        showScore(value);
        // Testing pops first avoids dividing by zero. One pop-up at most appears in a frame, so
        // after a long frame the ones overdue follow in the next frames. Four pop-ups over 2 s
        // fall due past 0.5, 1.0 and 1.5 s.
        if (pops > 0 && t > length / pops * p) {
            ++p;
            spawnPopUp(value);
        }
        co_await engine::nextFrame();
        t += world().clock().deltaTime();
    }
    // The loop shows multiples of step and may end short of the target, so the exact number is
    // written here.
    showScore(target);
    // Cleared before the events below, so that listeners asking IsCountingUp are not told that
    // this finished count still runs.
    countUp_ = {};
    // Up to this target no logs fly, and the total text is refreshed through the follower set up
    // in onEnable.
    if (target <= MIN_LOGS_FOR_ANIMATION) {
        EventsController::TriggerOnPointsChange();
    } else {
        spawnPopUp(target);
        auto* text = scoreText.get();
        auto* logs = miniLogsContainer.get();
        if (text && logs && stillShown(shown)) {
            const engine::ui::Rect bounds = text->textBounds();
            // The logs start at 80% of the way from the text's centre to its right edge: for
            // bounds 200 wide around 0 that is x = 80. The point then goes through world space
            // into the container's own coordinates.
            const glm::vec2 local{bounds.center().x + 0.8f * bounds.width * 0.5f, 0.0f};
            const glm::vec3 world = text->transform().transformPoint(glm::vec3(local, 0.0f));
            const glm::vec2 from{logs->transform().inverseTransformPoint(world)};
            logs->MoveLogImages(GAMEOVER_LOGS_COUNT, from, result->totalScore, result->score);
        }
    }
    // Raised after either branch, since the badge on the video button begins only when the
    // counting is over.
    VideoWarningIcon::OnStartVideoWarning.raise();
    OnCountUpEnded.raise(target);
}

void UIGameOverScreen::showScore(long long value) {
    shownScore_ = value;
    if (auto* t = scoreText.get())
        t->setText(engine::ui::format(SCORE_FORMAT, value));
}

void UIGameOverScreen::spawnPopUp(int value) {
    auto* text = scoreText.get();
    auto* parent = scoreBumpParent.get();
    // Without the text, the parent or a template the count runs on with no pop-ups.
    if (!text || !parent || !scoreTextBump.build)
        return;
    auto* pop = QMK::PoolManager::Spawn<ScoreTextBump>(scoreTextBump, text->transform().position(),
                                                       text->transform().rotation());
    if (!pop)
        return;
    pop->transform().setParent(&parent->transform(), true);
    ++popUpsShown_;
    // Drops the pop-ups that are gone or have become inactive before adding the new one, so the
    // list does not grow from count to count.
    popUps_.erase(std::remove_if(popUps_.begin(), popUps_.end(),
                                 [](const auto& h) { return !h.get() || !h.get()->gameObject().activeSelf(); }),
                  popUps_.end());
    popUps_.push_back(engine::handleOf(*pop));
    pop->AnimateWithDuration(value, BOUNCE_ANIM_DURATION, POP_FADE_OUT_DELAY);
}

// True for the whole presentation and not just the running digits: countUp_ also holds populate
// during its wait, and the tweens of the title and the offers count while they are alive.
bool UIGameOverScreen::IsCountingUp() const {
    return (countUp_.id != 0 && routineRunning(countUp_)) ||
           std::any_of(tweens_.begin(), tweens_.end(), [](const engine::TweenRef& t) { return t.alive(); });
}

bool UIGameOverScreen::logsFlying() const {
    const auto* logs = miniLogsContainer.get();
    return logs && logs->moving();
}

void UIGameOverScreen::stopCountUp() {
    // An id of 0 means that no routine is held.
    if (countUp_.id != 0)
        stopRoutine(countUp_);
    countUp_ = {};
}

void UIGameOverScreen::keep(engine::TweenRef tween) {
    // Bound to the screen's object and also listed, so that forgetTweens can end it when the
    // screen closes while the object lives on. Finished tweens are dropped from the list on the
    // way.
    tween.bindTo(gameObject().handle());
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const engine::TweenRef& t) { return !t.alive(); }),
                  tweens_.end());
    tweens_.push_back(tween);
}

void UIGameOverScreen::forgetTweens() {
    for (auto& t : tweens_)
        t.kill();
    tweens_.clear();
}

// [SECTION] The offers

void UIGameOverScreen::showButton(engine::ComponentHandle<engine::ui::CanvasGroup> group, bool shown) {
    if (auto* g = group.get()) {
        // The alpha is 0 even when the button is being shown; the caller's tween brings it up, and
        // an offer that is activated without one stays invisible.
        g->setAlpha(0.0f);
        g->gameObject().setActive(shown);
    }
}

void UIGameOverScreen::InitializeWatchAdButton(long long bonusScore) {
    if (!result)
        return;
    showButton(watchAdButtonCanvasGroup, true);
    auto* group = watchAdButtonCanvasGroup.get();
    // The tween below grows the button from this scale to 1, so it has to be set before the tween
    // starts.
    setScale(group ? &group->gameObject() : nullptr, BUTTON_START_SCALE);
    if (auto* t = adRewardText.get())
        t->setText(engine::ui::format(REWARD_FORMAT, bonusScore));
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnScreenEnterSound();
    auto& tweens = world().tweens();
    const std::uint64_t shown = shown_;
    auto seq = tweens.sequence();
    // Both tweens begin after 0.3 s; the fade is over 0.06 s later while the bounce takes 0.3 s.
    // When the sequence completes, the count that was held back for the offer starts from 0.
    seq.insert(0.3f, scaleTo(tweens, watchAdButtonCanvasGroup, 1.0f, 0.3f).setEase(engine::Ease::OutBounce))
        .insert(0.3f, alphaTo(tweens, watchAdButtonCanvasGroup, 1.0f, 0.06f))
        .onComplete([this, shown] {
            if (!stillShown(shown))
                return;
            startCountingSound(result->score);
            CountTo(0, result->score, COUNTING_ANIM_DURATION, POPULATE_DELAY);
        });
    keep(seq);
}

void UIGameOverScreen::labelBesideVisual() {
    auto* label = newCharacterLabel.get();
    auto* visual = newCharacterVisual.get();
    auto* button = newCharacterButton.get();
    if (!label || !visual || !button)
        return;
    // The unlock picture stands at its own size over the button's left end; the label takes the rest.
    const glm::vec2 size = engine::ui::rectOf(button->gameObject()).sizeDelta();
    const auto& picture = visual->rectTransform();
    // Measured from the button's centre. On a button 760 wide with a picture 180 wide at x = -270,
    // left is -170 and right is 356, so the label becomes 526 wide and is centred at 93.
    const float left = picture.anchoredPosition().x + picture.sizeDelta().x * 0.5f + 10.0f;
    const float right = size.x * 0.5f - 24.0f;
    // With less than 30% of the button's width to spare (228 of 760) the label keeps its old place
    // and size.
    if (right - left < size.x * 0.3f)
        return;
    engine::ui::rectOf(label->gameObject()).setSizeDelta({right - left, size.y});
    menu::place(label->gameObject(), (left + right) * 0.5f, 6.0f);
    // The first font size is remembered, so a later unlock fits the text from the original size
    // and not from one already shrunk. The lower limit is two thirds of it: 60 may go down to 40.
    if (newCharacterLabelSize_ == 0)
        newCharacterLabelSize_ = label->fontSize();
    menu::fitText(*label, newCharacterLabelSize_, newCharacterLabelSize_ * 2 / 3);
}

void UIGameOverScreen::InitializeCharacterUnlocked(Character character) {
    if (!result)
        return;
    // Kept apart from result so that the callback at the end of the tween has a score even if
    // result is empty by then.
    storedScore = result->score;
    if (auto* visual = newCharacterVisual.get(); visual && characterData && spriteOf) {
        // Looking up the picture can throw for a character. The warning is then logged, the button
        // keeps the picture it had, and the offer and the count go on as usual.
        try {
            const UISprite s = spriteOf(characterData->GetCharacterUnlockSprite(character));
            if (s.sprite) {
                visual->setSprite(s.sprite, s.size);
                visual->rectTransform().setSize(s.size);
                labelBesideVisual();
            }
        } catch (const UICharactersError& e) {
            engine::Log::warn(TAG, "no unlock picture: {}", e.what());
        }
    }
    showButton(characterButtonCanvasGroup, true);
    auto* group = characterButtonCanvasGroup.get();
    setScale(group ? &group->gameObject() : nullptr, BUTTON_START_SCALE);
    if (auto* audio = AudioManager::Instance())
        audio->PlayOnScreenEnterSound();
    auto& tweens = world().tweens();
    const std::uint64_t shown = shown_;
    auto seq = tweens.sequence();
    seq.insert(0.0f, scaleTo(tweens, characterButtonCanvasGroup, 1.0f, 0.3f).setEase(engine::Ease::OutBounce))
        .insert(0.0f, alphaTo(tweens, characterButtonCanvasGroup, 1.0f, 0.06f))
        .onComplete([this, shown] {
            // Compares the number alone and does not ask for a result, because the line below
            // falls back to storedScore.
            if (shown != shown_)
                return;
            const int score = result ? result->score : storedScore;
            startCountingSound(score);
            CountTo(0, score, COUNTING_ANIM_DURATION, 0.0f);
        });
    keep(seq);
}

// [SECTION] Buttons

void UIGameOverScreen::OnPlayButtonPressed() {
    // Closed before the game is started, so the close request does not come after the new run has
    // begun.
    if (auto* manager = UIScreenManager::Instance())
        manager->CloseScreen(this);
    if (auto* gc = GameController::Instance())
        gc->OnGameStart();
}

void UIGameOverScreen::OnSettingsButtonPressed() {
    // The cast matters: any_cast looks for the exact stored type, so data holding a
    // UIGameOverScreen* would not be found by a screen asking for a UIScreenTweened*.
    if (auto* manager = UIScreenManager::Instance())
        manager->ToggleScreen(this, manager->Screens().SettingsScreen(), std::any(static_cast<UIScreenTweened*>(this)));
}

void UIGameOverScreen::OnCharactersButtonPressed() {
    if (auto* manager = UIScreenManager::Instance())
        manager->OpenCharacterScreen(this, std::any(static_cast<UIScreenTweened*>(this)));
}

void UIGameOverScreen::OnCharacterUnlockedButtonPressed() {
    OnCharactersButtonPressed();
}

void UIGameOverScreen::OnWatchAdButtonPressed() {
    if (!result || result->videoBonus <= 0)
        return;
    // Goes up before the video is started, which takes the buttons out of use until the answer
    // comes.
    setAdOverlay(true);
    // A count cut short is settled at once. With a total of 1000 and a score of 120 the texts jump
    // to 1120 and 120, the number from which the bonus count goes on.
    if (IsCountingUp()) {
        stopCountUp();
        showScore(prevStoredScore);
        setTextAlpha(scoreText, 1.0f);
        EventsController::TriggerOnUpdateTotalPoints(result->totalScore + prevStoredScore);
    }
    const std::uint64_t shown = shown_;
    const auto self = engine::handleOf(*this);
    // The answer may come long after the press, so it holds a handle and the opening's number
    // instead of this. If the screen is gone or has been left since, nothing is granted or drawn.
    const auto answered = [self, shown](bool completed) {
        auto* screen = self.get();
        if (!screen || !self.alive() || !screen->stillShown(shown))
            return;
        OnBonusVideoEnded.raise(completed);
        auto& tweens = screen->world().tweens();
        const auto group = screen->watchAdButtonCanvasGroup;
        // The button fades away whether or not the video was completed, so the offer can be
        // answered once per opening.
        screen->keep(alphaTo(tweens, group, 0.0f, 0.3f).onComplete([self, group] {
            auto* g = group.get();
            if (!g)
                return;
            // A keyboard or controller player whose selection was on the button goes on from Play.
            auto* events = engine::ui::EventSystem::current();
            // Read before the button is deactivated, while the selection can still be found under
            // it.
            const bool selected = events && events->currentSelectedGameObject() &&
                                  events->currentSelectedGameObject()->transform().isChildOf(g->transform());
            g->gameObject().setActive(false);
            if (auto* s = self.get(); s && selected)
                s->UpdateSelection(false, false);
        }));
        if (completed) {
            screen->startCountingSound(screen->result->score);
            // The bonus is counted on top of the score already shown: 120 with a bonus of 50 runs
            // from 120 to 170.
            screen->CountTo(screen->prevStoredScore, screen->prevStoredScore + screen->result->videoBonus,
                            BONUS_COUNT_DURATION, BONUS_COUNT_DELAY);
        }
        screen->setAdOverlay(false);
    };
    try {
        result->startVideo(answered);
    } catch (const std::exception& e) {
        // A video that cannot start is a video not watched: nothing granted, and the overlay goes.
        engine::Log::warn(TAG, "the bonus video did not start: {}", e.what());
        // Takes the same path as a refused video, so the button fades and the overlay is lowered
        // here too.
        answered(false);
    }
}

} // namespace grove

// [SECTION] Opening

namespace grove {

// Opens the screen for a finished run unless the player is already on the way home. In the other
// cases it resets the play view to normal mode, and it goes to the landing screen itself if
// nothing else is leading there.
void openGameOverScreen(UIScreenManager& manager, const GameEndedResult& result) {
    const UIScreens& s = manager.Screens();
    UIScreenTweened* pause = s.PauseScreen();
    UIScreenTweened* landing = s.LandingScreen();
    // A landing screen waiting in the queue counts as well as an open one; otherwise this screen
    // would be opened ahead of it.
    const bool landingComing =
        landing && (manager.IsScreenOpen(landing) ||
                    std::find(manager.screensQueue.begin(), manager.screensQueue.end(), engine::handleOf(*landing)) !=
                        manager.screensQueue.end());
    const bool leftForHome = (pause && manager.IsScreenOpen(pause)) || landingComing;
    UIGameOverScreen* gameOver = s.GameOverScreen();
    if (gameOver && !leftForHome && !manager.IsScreenOpen(gameOver)) {
        manager.OpenScreen(gameOver, std::any(result));
        return;
    }
    EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
    // Between runs the counter shows the all-time total.
    EventsController::TriggerOnPointsChange();
    // Reached without leftForHome when there is no game over screen or it is already open.
    if (!leftForHome)
        returnToLanding(manager);
}

} // namespace grove

// [SECTION] The screen's pieces

namespace grove {
namespace {

// Every piece's place in both orientations' design units (see ScreenParts.h).
struct GameOverLayout {
    Place logo;
    Place board;
    Place title;
    Place score;
    Place totalLabel;
    Place stump;
    Place total;
    Place offer;
    Place play;
    Place characters;
    Place settings;
};

// In portrait the parts stand in one column, with characters and settings side by side at the
// bottom. In landscape the board takes the left (x 270 to 1250), and the logo and the three
// buttons form a column around x = 1560. In both, the offer lies within the board.
constexpr GameOverLayout PORTRAIT{{{540, 1740}, {580, 271}}, {{540, 1130}, {940, 880}}, {{540, 1460}, {600, 150}},
                                  {{540, 1290}, {860, 170}},  {{540, 1160}, {700, 60}},  {{400, 1060}, {120, 104}},
                                  {{690, 1060}, {400, 110}},  {{540, 850}, {760, 200}},  {{540, 520}, {640, 210}},
                                  {{290, 190}, {460, 150}},   {{790, 190}, {460, 150}}};
constexpr GameOverLayout LANDSCAPE{{{1560, 930}, {420, 196}}, {{760, 560}, {980, 820}}, {{760, 880}, {600, 150}},
                                   {{760, 730}, {900, 160}},  {{760, 610}, {700, 56}},  {{620, 515}, {120, 104}},
                                   {{910, 515}, {400, 110}},  {{760, 300}, {720, 190}}, {{1560, 640}, {560, 190}},
                                   {{1560, 420}, {480, 140}}, {{1560, 240}, {480, 140}}};

constexpr float SCORE_FONT = 150.0f;
constexpr float OVERLAY_ALPHA = 0.35f;

using Member = Place GameOverLayout::*;

using Handler = void (UIGameOverScreen::*)();

// Binds a button to a method through a handle, so a press after the screen is gone does nothing.
std::function<void()> call(engine::ComponentHandle<UIGameOverScreen> screen, Handler handler) {
    return [screen, handler] {
        if (auto* s = screen.get())
            (s->*handler)();
    };
}

engine::ComponentHandle<engine::ui::RectTransform> rectHandle(engine::GameObject& o) {
    return engine::handleOf(engine::ui::rectOf(o));
}

// An offer on the board: its canvas group (faded and scaled as one) holding a button of the whole group's size.
engine::GameObject& addOffer(const FittedLayout& layout, const std::string& name) {
    engine::GameObject& o = engine::ui::createUIObject(*layout.root, name);
    engine::ui::rectOf(o).setSize(PORTRAIT.offer.size);
    placeIn(layout, o, PORTRAIT.offer);
    o.addComponent<engine::ui::CanvasGroup>();
    // Hidden until showButton activates it.
    o.setActive(false);
    return o;
}

// The badge that pulses on the watch-video button's top right corner once the count-up has ended.
void addVideoWarning(ScreenContext& context, const FittedLayout& onButton) {
    const UiResources& ui = context.resources;
    const glm::vec2 button = onButton.design;
    const float side = button.y * 0.5f;
    engine::GameObject& holder = engine::ui::createUIObject(*onButton.root, "VideoWarning");
    // For a button of 760 by 200 the side is 100 and the centre (715, 160), so the badge sticks
    // out 5 units to the right and 10 above.
    placeIn(onButton, holder, {{button.x - side * 0.45f, button.y - side * 0.4f}, {side, side}});
    auto& icon = holder.addComponent<VideoWarningIcon>();
    auto& badge = addPicture(FittedLayout{&holder, {side, side}}, ui, "Badge", "icon_video_warning",
                             {{side * 0.5f, side * 0.5f}, {side, side}});
    badge.gameObject().setActive(false);
    icon.animationImage = engine::handleOf(badge);
    // Set first as a fallback: it stays in force when there is no content folder or the data
    // cannot be read, and the latter is also reported.
    icon.scaleCurve = engine::AnimationCurve::constant(1.0f);
    // A resource set read from no folder (tests, tools) has no content to read: the badge then shows unscaled.
    if (ui.contentDir.empty())
        return;
    if (auto data = VideoWarningIconData::read(ui.contentDir)) {
        icon.scaleCurve = data->scaleCurve;
        icon.speed = data->speed;
    } else {
        context.report.add("video warning icon", data.error());
    }
}

} // namespace

UIScreenTweened* buildGameOverScreen(ScreenContext& context) {
    engine::GameObject* object = createScreenObject(context, "GameOverScreen");
    if (!object)
        return nullptr;
    const UiResources& ui = context.resources;
    auto& screen = object->addComponent<UIGameOverScreen>();
    const auto handle = engine::handleOf(screen);
    const bool chinese = ui.isLocaleChinese();
    screen.localeChinese = chinese;
    screen.characterData = ui.characters;
    // Holds a reference to the resource set, which must therefore outlive the screen.
    screen.spriteOf = [&ui](const UISpriteRef& ref) { return ui.sprite(ref.atlas, ref.region); };
    if (auto* counter = context.hud.score.get())
        screen.hudCounter = counter->gameObject().handle();
    screen.backgroundImageToFade = engine::handleOf(menu::backdrop(*object));
    auto& panel = menu::panel(*object, "Panel");
    const FittedLayout layout = addFitted(panel.gameObject(), "Layout", PORTRAIT_DESIGN);
    engine::GameObject& root = *layout.root;
    std::vector<OrientedPiece> laid;
    // Records a piece with its places from both tables under the same member, so the two
    // orientations cannot get mixed up. A piece that is not passed through here stays where it was
    // built.
    const auto lay = [&laid](engine::GameObject& o, Member place, bool keepSize = false) {
        laid.push_back({rectHandle(o), PORTRAIT.*place, LANDSCAPE.*place, keepSize});
    };

    auto icon = std::make_shared<engine::ui::TextSpriteSet>();
    // If the picture is missing the set stays empty, but the texts and pop-ups sharing it are
    // still built.
    if (const UISprite s = ui.sprite(menu::ATLAS, "icon_log"); s.sprite)
        icon->sprites.push_back(*s.sprite);

    lay(addPicture(layout, ui, "Board", "panel", PORTRAIT.board, true).gameObject(), &GameOverLayout::board);
    auto& normal = addPicture(layout, ui, "NormalLogo", "logo", PORTRAIT.logo);
    auto& china = addPicture(layout, ui, "ChinaLogo", "logo_zh", PORTRAIT.logo);
    lay(normal.gameObject(), &GameOverLayout::logo);
    lay(china.gameObject(), &GameOverLayout::logo);
    screen.normalLogo = normal.gameObject().handle();
    screen.chinaLogo = china.gameObject().handle();

    // The pop-ups swell out from behind the title and the score.
    engine::GameObject& pops = engine::ui::createUIObject(root, "PopUps");
    engine::ui::rectOf(pops).stretch();
    screen.scoreBumpParent = rectHandle(pops);
    screen.scoreTextBump = scoreTextBumpTemplate(ui, icon, PORTRAIT.score.size, SCORE_FONT);

    const std::string zh = chinese ? "_zh" : "";
    screen.scoreTitleSprite = ui.sprite(menu::ATLAS, "title_score" + zh);
    screen.highscoreTitleSprite = ui.sprite(menu::ATLAS, "title_highscore" + zh);
    auto& title = addPicture(layout, ui, "Title", "title_score" + zh, PORTRAIT.title);
    // The size is kept because PreInitScoreData gives the title the size of its sprite, which a
    // change of orientation must not overwrite.
    lay(title.gameObject(), &GameOverLayout::title, true);
    screen.scoreImagePlaceholder = engine::handleOf(title);

    auto& score = addText(layout, ui, "Score", "", PORTRAIT.score, static_cast<int>(SCORE_FONT));
    score.setWrap(false);
    score.setSpriteSet(icon);
    lay(score.gameObject(), &GameOverLayout::score);
    screen.scoreText = engine::handleOf(score);

    lay(addText(layout, ui, "TotalLabel", ui.localize("TOTAL_LOGS"), PORTRAIT.totalLabel, 44).gameObject(),
        &GameOverLayout::totalLabel);
    auto& total = addText(layout, ui, "Total", "", PORTRAIT.total, 84);
    total.setWrap(false);
    // Aligned left so that the number starts at the same place beside the stump however many
    // digits it has.
    total.setAlignment(engine::ui::TextAnchor::MiddleLeft);
    lay(total.gameObject(), &GameOverLayout::total);
    screen.scoreTextPlaceholder = engine::handleOf(total);

    // The mini logs fly over the whole layout, from the score into the stump beside the total.
    const auto* board = context.world.services().find<ScoreboardContent>();
    const ScoreboardContent noBoard;
    const glm::vec2 centre = PORTRAIT_DESIGN * 0.5f;
    const MiniLogsView logs = buildMiniLogs(engine::ui::rectOf(root), ui, board ? *board : noBoard,
                                            PORTRAIT.stump.centre - centre);
    screen.miniLogsContainer = logs.container;
    if (auto* stump = logs.stump.get())
        lay(*stump, &GameOverLayout::stump, true);

    // The offers: the bonus video and the new character share the place under the total.
    engine::GameObject& watch = addOffer(layout, "WatchVideo");
    lay(watch, &GameOverLayout::offer);
    const glm::vec2 offer = PORTRAIT.offer.size;
    const FittedLayout inWatch{&watch, offer};
    // Label and icon are left empty because the video picture and the reward text are added below
    // as pieces of their own.
    auto& watchButton = addMenuButton(inWatch, ui, "WatchVideoButton", {"", "", "button"}, {offer * 0.5f, offer},
                                      call(handle, &UIGameOverScreen::OnWatchAdButtonPressed));
    const FittedLayout onWatch{&watchButton.gameObject(), offer};
    addPicture(onWatch, ui, "Icon", "icon_video", {{offer.y * 0.6f, offer.y * 0.54f}, {offer.y * 0.7f, offer.y * 0.7f}});
    auto& reward = addText(onWatch, ui, "Reward", "", {{offer.x * 0.58f, offer.y * 0.54f}, {offer.x * 0.7f, offer.y}}, 96);
    reward.setWrap(false);
    reward.setSpriteSet(icon);
    addVideoWarning(context, onWatch);
    screen.watchAdButtonCanvasGroup = engine::handleOf(*watch.getComponent<engine::ui::CanvasGroup>());
    screen.watchAdButton = engine::handleOf(watchButton);
    screen.adRewardText = engine::handleOf(reward);

    engine::GameObject& unlocked = addOffer(layout, "NewCharacter");
    lay(unlocked, &GameOverLayout::offer);
    auto& unlockedButton = addMenuButton(FittedLayout{&unlocked, offer}, ui, "NewCharacterButton",
                                         {"NEW_CHARACTER", "", "button"}, {offer * 0.5f, offer},
                                         call(handle, &UIGameOverScreen::OnCharacterUnlockedButtonPressed));
    // The locked portrait is only the starting picture; InitializeCharacterUnlocked replaces it
    // and then fits the label beside it.
    auto& visual = addPicture(FittedLayout{&unlockedButton.gameObject(), offer}, ui, "Visual", "portrait_locked",
                              {{offer.y * 0.55f, offer.y * 0.56f}, {offer.y * 0.9f, offer.y * 0.9f}});
    // Finds the label that addMenuButton made by its object name. If no child is called "Label"
    // the handle stays empty and labelBesideVisual leaves the button as it is.
    for (engine::Transform* child : unlockedButton.transform().children())
        if (auto* label = child->gameObject().getComponent<engine::ui::RichText>();
            label && child->gameObject().name() == "Label")
            screen.newCharacterLabel = engine::handleOf(*label);
    screen.characterButtonCanvasGroup = engine::handleOf(*unlocked.getComponent<engine::ui::CanvasGroup>());
    screen.newCharacterButton = engine::handleOf(unlockedButton);
    screen.newCharacterVisual = engine::handleOf(visual);

    auto& play = addMenuButton(layout, ui, "PlayButton", {"PLAY", "icon_play", "button"}, PORTRAIT.play,
                               call(handle, &UIGameOverScreen::OnPlayButtonPressed));
    lay(play.gameObject(), &GameOverLayout::play);
    auto& characters = addMenuButton(layout, ui, "CharactersButton", {"CHARACTERS", "icon_characters", "button"},
                                     PORTRAIT.characters, call(handle, &UIGameOverScreen::OnCharactersButtonPressed));
    lay(characters.gameObject(), &GameOverLayout::characters);
    auto& settings = addMenuButton(layout, ui, "SettingsButton", {"SETTINGS", "icon_settings", "button"},
                                   PORTRAIT.settings, call(handle, &UIGameOverScreen::OnSettingsButtonPressed));
    lay(settings.gameObject(), &GameOverLayout::settings);

    // Over everything: the overlay that holds the pointer while a video plays.
    engine::GameObject& overlay = engine::ui::createUIObject(*object, "AdOverlay");
    engine::ui::rectOf(overlay).stretch();
    overlay.addComponent<engine::ui::Image>().setColor({0.1f, 0.06f, 0.04f, OVERLAY_ALPHA});
    // Starts inactive, the state in which setAdOverlay(false) has nothing to do.
    overlay.setActive(false);
    screen.adOverlay = overlay.handle();

    const auto rootRect = rectHandle(root);
    // The list is moved away here, so every piece must have been laid before this line.
    screen.layOut = orientationLayOut(rootRect, std::move(laid));

    // One button serves both orientations, so it fills both sides of its pair.
    screen.defaultSelectablePair = pairOf(play, play);
    screen.alwaysFocusDefaultSelectable = true;
    screen.selectablePairs = {screen.defaultSelectablePair, pairOf(watchButton, watchButton),
                              pairOf(unlockedButton, unlockedButton), pairOf(characters, characters),
                              pairOf(settings, settings)};
    // The overlay hangs on the screen object and not on the panel, so the panel's fade leaves it
    // alone.
    screen.canvasGroupsToTween = {engine::handleOf(panel)};
    screen.tweenAnimationInfo = ui.screenAnimation("panels");
    return &screen;
}

} // namespace grove
