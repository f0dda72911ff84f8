/*
 * Takes one group of logs at a time through the scoreboard. ShowScoreboard splits the group into
 * pages and drops the board in, AnimateSingleItem lights tiles, and OnScoreBoardComplete either
 * brings the next page or plays the tick and hides the board. scoreboardShown holds from the show
 * until the hide has finished, and a second show in between throws. Pages come from a pool:
 * activeScoreboard is the one being filled, animateDespawnScoreboard the one sliding out. Delayed
 * callbacks reach the container through a handle and stop if it is gone.
 */
#include "ui/ScoreboardContainer.h"

#include "scene/AccessibilitySettings.h"

#include "ui/HudTweens.h"
#include "ui/Scoreboard.h"
#include "ui/ScoreboardThick.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "scene/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace grove {
namespace {

constexpr const char* TAG = "Scoreboard";

// The last match wins, and null means no theme. The pointer leads into the vector, so it holds
// only while themes is unchanged.
const ScoreboardTheme* lastThemeOf(const std::vector<ScoreboardTheme>& themes, Character c) {
    const ScoreboardTheme* found = nullptr;
    for (const auto& t : themes)
        if (t.character == c)
            found = &t;
    return found;
}

// Animates the height alone: x is read afresh at each step, so a sideways move made meanwhile is
// kept.
engine::TweenRef moveYTo(engine::TweenScheduler& tweens, engine::ComponentHandle<engine::ui::RectTransform> rt,
                         float end, float duration) {
    return tweens.to<float>([rt] { return rt.get() ? rt.get()->anchoredPosition().y : 0.0f; },
                            [rt](float y) {
                                if (auto* r = rt.get())
                                    r->setAnchoredPosition({r->anchoredPosition().x, y});
                            },
                            end, duration);
}

} // namespace

void ScoreboardContainer::awake() {
    // The latest container to awake becomes the instance, replacing an earlier one.
    instance_ = engine::handleOf(*this);
    if (!rectTransform.get())
        rectTransform = engine::handleOf(engine::ui::rectOf(gameObject()));
}

void ScoreboardContainer::start() {
    if (!initialised_)
        init();
}

void ScoreboardContainer::onEnable() {
    followings_.follow(*this, EventsController::OnPreGameOver, [this](const std::string&) {
        // The run is over: a completion still waiting on the tick belongs to it and must not run into the next.
        if (auto* t = scoreboardThick.get())
            t->dropCallback();
        // The dropped callback would have led to the hide that clears this flag, so it has to be
        // cleared by hand.
        animating_ = false;
        HideScoreboard();
    });
}

void ScoreboardContainer::onDisable() {
    followings_.clear();
    showSequence_.kill();
    hideSequence_.kill();
}

void ScoreboardContainer::onDestroy() {
    // A newer container may have taken the place already; clearing without the check would cut it
    // off.
    if (instance_.get() == this)
        instance_ = {};
}

// Runs once, from start or from an earlier ShowScoreboard. A second run would take the parked
// height for the rest height. With a rest height of -470 and an offset of 100 the board would be
// parked at -570, transparent.
void ScoreboardContainer::init() {
    initialised_ = true;
    auto* rt = rectTransform.get();
    if (!rt)
        return;
    initYPos = rt->anchoredPosition().y;
    rt->setAnchoredPosition({rt->anchoredPosition().x, initYPos - scoreboardOffset});
    if (auto* g = scoreboardCanvasGroup.get())
        g->setAlpha(0.0f);
    setTexts(0.0f, 1.0f);
}

void ScoreboardContainer::setTexts(float alpha, float scale) {
    for (const auto& h : {scoreboardText, scoreboardTextShadow})
        if (auto* t = h.get()) {
            t->setAlpha(alpha);
            t->transform().setLocalScale(glm::vec3(scale));
        }
}

// A characterSource, when set, takes precedence, and the CoreLink service is then not asked.
Character ScoreboardContainer::currentCharacter() const {
    if (characterSource)
        return characterSource();
    return world().services().get<CoreLink>().getCurrentCharacter();
}

// scoreboardIx is just the number displayed; numberOfLogs decides the tiles and pages. Throws if a
// board is still up or the character has no theme.
void ScoreboardContainer::ShowScoreboard(int scoreboardIx, int numberOfLogs) {
    if (!initialised_)
        init();
    if (scoreboardShown)
        throw ScoreboardError(ERR_ALREADY_SHOWN);
    totalLogs = numberOfLogs;
    currentPage = 0;
    scoreboardShown = true;
    // 0.0625 is 1/16, one over a full page, and exact in binary, so full pages do not round up: 16
    // logs give 1 page, 17 give 2, 40 give 3.
    totalPages = static_cast<int>(std::ceil(static_cast<double>(numberOfLogs) * 0.0625));
    try {
        ShowScoreBoardPage();
        UpdateScoreBoardData();
    } catch (...) {
        // No board is left up half-made: the next group may try again.
        despawnBoard(activeScoreboard);
        scoreboardShown = false;
        throw;
    }
    engine::Log::debug(TAG, "group {}: {} tile(s) on {} page(s), at {:.2f} s", scoreboardIx, numberOfLogs, totalPages,
                       world().clock().time());
    auto* rt = rectTransform.get();
    if (!rt)
        return;
    // Moved above its rest height only once the page stands, so a throw leaves the board parked
    // and out of sight. It enters from above and later leaves downwards.
    rt->setAnchoredPosition({rt->anchoredPosition().x, initYPos + scoreboardOffset});

    const std::string number = std::to_string(scoreboardIx);
    const float textScale = scoreboardIx == 1 ? FIRST_GROUP_TEXT_SCALE : LATER_GROUP_TEXT_SCALE;
    for (const auto& h : {scoreboardText, scoreboardTextShadow})
        if (auto* t = h.get())
            t->setText(number);
    setTexts(0.0f, textScale);

    auto& tweens = world().tweens();
    // A hide can be running even with no board shown, since OnPreGameOver starts one regardless.
    // Left alive, it would pull this board down and despawn its page at the end.
    hideSequence_.kill();
    showSequence_.kill();
    showSequence_ = tweens.sequence();
    const auto& a11y = accessibilityOf(world());
    // The accessibility settings may change the easing and length of movement and scaling; the
    // fades keep their fixed times.
    const engine::Ease bounce = a11y.motionEase(engine::Ease::OutBounce);
    for (const auto& h : {scoreboardText, scoreboardTextShadow}) {
        showSequence_.insert(TEXT_DELAY, alphaTo(tweens, h, 1.0f, TEXT_FADE));
        showSequence_.insert(TEXT_DELAY,
                             scaleTo(tweens, h, 1.0f, a11y.motionDuration(TEXT_SCALE_DURATION)).setEase(bounce));
    }
    showSequence_
        .insert(DROP_DELAY, moveYTo(tweens, rectTransform, initYPos, a11y.motionDuration(DROP_DURATION)).setEase(bounce))
        .insert(DROP_DELAY, alphaTo(tweens, scoreboardCanvasGroup, 1.0f, BOARD_FADE_IN))
        .bindTo(gameObject().handle());
}

void ScoreboardContainer::ShowScoreBoardPage() {
    if (activeScoreboard.get()) {
        // The callback keeps its own copy of the handle, because activeScoreboard already names
        // the next page when the slide ends.
        auto leaving = activeScoreboard;
        animateDespawnScoreboard = leaving;
        const auto self = engine::handleOf(*this);
        leaving.get()->HideCanvasAnimated([self, leaving]() mutable {
            auto* c = self.get();
            if (!c)
                return;
            // If the page has changed again meanwhile, the member names a later board and must
            // stay as it is.
            if (c->animateDespawnScoreboard == leaving)
                c->animateDespawnScoreboard = {};
            c->despawnBoard(leaving);
        });
    }
    // Emptied before spawning, so that after a failed spawn AnimateSingleItem finds no page and
    // runs its callback directly.
    activeScoreboard = {};
    auto* board = QMK::PoolManager::Spawn<Scoreboard>(scoreboardTemplate);
    if (!board) {
        engine::Log::error(TAG, "the page template has no Scoreboard");
        return;
    }
    board->transform().setParent(scoreboardContainer.get() ? &scoreboardContainer.get()->transform() : &transform(),
                                 false);
    board->transform().setLocalScale(glm::vec3(1.0f));
    board->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A board back from the pool still stands where its last slide left it.
    if (auto* rt = board->RectTransform())
        rt->stretch();
    // Must come before UpdateScoreboardLogs, which fills the active board. If that throws,
    // ShowScoreboard's cleanup also finds the board here and returns it to the pool.
    activeScoreboard = engine::handleOf(*board);
    // The last page takes what is left: 40 logs give 16, 16 and 40 - 32 = 8 tiles.
    UpdateScoreboardLogs(std::min(MAX_SCOREBOARD_ITEMS, totalLogs - currentPage * MAX_SCOREBOARD_ITEMS));
    board->ShowCanvasAnimated();
}

void ScoreboardContainer::UpdateScoreboardLogs(int logsCount) {
    const ScoreboardTheme* theme = lastThemeOf(themes, currentCharacter());
    if (!theme)
        throw ScoreboardError(ERR_NO_LOG);
    if (auto* board = activeScoreboard.get())
        board->CreateWithCount(*this, logsCount, theme->logItem);
}

void ScoreboardContainer::UpdateScoreBoardData() {
    const Character c = currentCharacter();
    if (c == cacheCharacter)
        return;
    const ScoreboardTheme* theme = lastThemeOf(themes, c);
    if (!theme)
        throw ScoreboardError(ERR_NO_BGR);
    // Stored only after the theme was found, so a failed lookup is tried again at the next show
    // instead of passing as up to date.
    cacheCharacter = c;
    if (auto* bg = backgroundImage.get())
        bg->setSprite(theme->boardImage.sprite, theme->boardImage.size);
}

void ScoreboardContainer::AnimateSingleItem(std::function<void()> completeCB) {
    if (auto* board = activeScoreboard.get()) {
        board->Animate(std::move(completeCB));
        return;
    }
    // No page to light (a board that could not be built): the chop's completion must not be lost.
    if (completeCB)
        completeCB();
}

void ScoreboardContainer::OnScoreBoardComplete(std::function<void()> cb) {
    // currentPage counts from 0, so after the step it equals the number of finished pages. With 17
    // logs the first call gives 1 of 2 and brings another page; the second gives 2 and goes on to
    // the tick.
    ++currentPage;
    if (currentPage < totalPages) {
        ShowScoreBoardPage();
        return;
    }
    // Stays set through the tick and the hide; the hide's completion or a game over clears it.
    animating_ = true;
    engine::Log::debug(TAG, "tick at {:.2f} s", world().clock().time());
    const auto self = engine::handleOf(*this);
    // Run by the tick, or directly below when there is none. It is mutable so that cb can be moved
    // on into the hide, which holds it until the board is gone.
    auto hide = [self, cb = std::move(cb)]() mutable {
        auto* c = self.get();
        if (!c)
            return;
        c->HideScoreboard([self, cb = std::move(cb)] {
            // Cleared before cb, so that code started by cb does not find the old animation still
            // marked as running.
            if (auto* c2 = self.get())
                c2->animating_ = false;
            if (cb)
                cb();
        });
    };
    if (auto* tick = scoreboardThick.get())
        tick->AnimateThick(std::move(hide), TICK_CALLBACK_DELAY);
    else
        hide();
}

void ScoreboardContainer::HideScoreboard(std::function<void()> cb) {
    // Both sequences drive the same height and alphas, so neither may go on beside the new one.
    // The tweens start from the current values, which lets a hide cut into an unfinished drop.
    showSequence_.kill();
    hideSequence_.kill();
    auto& tweens = world().tweens();
    const auto self = engine::handleOf(*this);
    hideSequence_ = tweens.sequence();
    hideSequence_
        .insert(
            0.0f,
            moveYTo(tweens, rectTransform, initYPos - scoreboardOffset, HIDE_DURATION).setEase(engine::Ease::OutSine))
        .insert(0.0f, alphaTo(tweens, scoreboardCanvasGroup, 0.0f, HIDE_DURATION));
    // The number stands outside the board's group; it leaves with the board rather than hang on alone.
    for (const auto& h : {scoreboardText, scoreboardTextShadow})
        hideSequence_.insert(0.0f, alphaTo(tweens, h, 0.0f, HIDE_DURATION));
    hideSequence_
        .onComplete([self, cb = std::move(cb)] {
            auto* c = self.get();
            if (!c)
                return;
            // Cleared ahead of cb, with the boards given back in between, so cb can show the next
            // group without running into ERR_ALREADY_SHOWN.
            c->scoreboardShown = false;
            engine::Log::debug(TAG, "hidden at {:.2f} s", c->world().clock().time());
            // A page may still be sliding out when the board hides, so both handles are emptied;
            // an empty one is simply passed over.
            c->despawnBoard(c->animateDespawnScoreboard);
            c->despawnBoard(c->activeScoreboard);
            if (auto* t = c->scoreboardThick.get())
                t->ResetThick();
            c->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (cb)
                cb();
        })
        .bindTo(gameObject().handle());
}

// Takes the handle by reference and leaves it empty, so a second call with it does nothing. Reset
// comes first, while the board is still in use and has not gone back to the pool.
void ScoreboardContainer::despawnBoard(engine::ComponentHandle<Scoreboard>& board) {
    if (auto* b = board.get()) {
        b->Reset();
        QMK::PoolManager::Despawn(b->gameObject());
    }
    board = {};
}

} // namespace grove
