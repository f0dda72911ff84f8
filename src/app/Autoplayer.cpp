/*
 * Each update turns the state of the screens and the flying logs into at most one synthetic key
 * event. A held key is released first; after that the tour, the menus and finally the logs get
 * their chance to use the frame. Swings are aimed by predicting where a log will be when the
 * strike comes: pushKey() stamps the press, struck() measures how long the strike took, and the
 * next prediction uses that delay. The tour and the menus share one idle timer, which gameplay
 * resets.
 */
#include "app/Autoplayer.h"

#include "startup/SceneTransitioner.h"
#include "startup/UIVideoScreen.h"
#include "startup/VideoManager.h"
#include "scene/AccessibilitySettings.h"
#include "scene/EventsController.h"
#include "scene/LogGeometry.h"
#include "scene/LogSpawner.h"
#include "scene/LogView.h"
#include "ui/CharacterRowComponent.h"
#include "ui/CharacterStateUnlockedPanel.h"
#include "ui/CharactersUnlockProgressComponent.h"
#include "ui/TweenButton.h"
#include "ui/UICharactersScreen.h"
#include "ui/UIScreenManager.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace grove {
namespace {

constexpr const char* TAG = "autoplay";
// Where a late automatic strike lands, past the axe along the log's flight.
constexpr float LATE_STRIKE_MIN = vell::STRIKE_REACH + 0.5f;
// Together with the minimum this leaves a band 0.7 units wide, measured on the predicted position
// at the strike and not on the log's position at the press.
constexpr float LATE_STRIKE_MAX = vell::STRIKE_REACH + 1.2f;

} // namespace

// Matching is exact and case-sensitive; an empty or unknown name gives Play.
AutoplayPlan autoplayPlanNamed(const std::string& name) {
    return name == "idle"      ? AutoplayPlan::Idle
           : name == "barrels" ? AutoplayPlan::Barrels
           : name == "late"    ? AutoplayPlan::Late
           : name == "god"     ? AutoplayPlan::UntilGod
           : name == "tour"    ? AutoplayPlan::Tour
                               : AutoplayPlan::Play;
}

// Without an axe or a spawner the menus still work, but update() stops before it looks at the
// logs.
void Autoplayer::start() {
    if (auto* axe = world().findObjectOfType<AxeController>())
        axe_ = engine::handleOf(*axe);
    if (auto* spawner = LogSpawner::Instance())
        stats_ = spawner->playerStats;
    followings_.follow(*this, EventsController::OnPlayerHit, [this] { struck(); });
    followings_.follow(*this, EventsController::OnGameStart, [this] {
        godMode_ = false;
        ++runs_;
    });
    // God mode latches: a later change to another mode does not clear it, only the next game start
    // does. UntilGod relies on this to stay idle for the rest of the run.
    followings_.follow(*this, EventsController::OnGameplayModeChange,
                       [this](GameMode mode) { godMode_ = godMode_ || mode == GameMode::God; });
}

// The callbacks capture this, so they must not outlive the component.
void Autoplayer::onDestroy() {
    followings_.clear();
}

void Autoplayer::update() {
    // A press spans two updates, down in one and up in the next. Nothing else is decided in the
    // release frame, so a second key cannot go down while the first is held.
    if (keyDown_) {
        pushKey(false);
        return;
    }
    // Nobody plays behind the start-up fade.
    if (auto* t = SceneTransitioner::Instance(); t && t->isTransitioning())
        return;
    // The tour goes before the menu presses because both act on the game-over screen. When it
    // returns false, the frame goes on to the normal menu and log handling.
    if (settings_.plan == AutoplayPlan::Tour && tour_ != TourStep::Done && tourPress())
        return;
    if (atTitleScreen()) {
        // The menus are pressed as a player presses them: the submit key on the focused button. The first press
        // after touch input only brings the keyboard's selection (the play button); the next one submits it.
        if ((idle_ += world().clock().unscaledDeltaTime()) > MENU_PRESS_INTERVAL) {
            idle_ = 0.0f;
            pushKey(true, SDL_SCANCODE_RETURN);
        }
        return;
    }
    idle_ = 0.0f;
    auto* axe = axe_.get();
    if (!axe || !stats_ || stats_->isGameOver || settings_.plan == AutoplayPlan::Idle ||
        (settings_.plan == AutoplayPlan::UntilGod && godMode_))
        return;
    const float axeX = axe->transform().position().x;
    // The floor keeps the division below finite when the pace is zero. The learnt delay is stored
    // for pace 1: 0.15 at pace 1.5 becomes 0.1 seconds of clock time.
    const float pace = std::max(stats_->playerTimeScale, 0.1f);
    const float delay = strikeDelay_ / pace;
    for (auto& h : world().services().get<LogViews>().all) {
        auto* v = h.get();
        auto* l = v ? v->log.get() : nullptr;
        // A log that has had its press is passed over from then on, so each gets at most one while
        // its view stays marked.
        if (!l || !l->gameObject().activeInHierarchy() || l->movementStoppedFromHit || v->pressed ||
            (l->isTNTBox && settings_.plan != AutoplayPlan::Barrels))
            continue;
        const float x = l->transform().position().x;
        // Speed is signed by flight direction. A log at x = 1.5 with speed -10 and a delay of 0.15
        // is predicted at 0 when the strike comes.
        const float speed = (l->target.x - l->startPosition.x) / l->duration;
        const float predicted = x + speed * delay;
        const bool approaching = (axeX - x) * speed > 0.0f;
        if (settings_.plan == AutoplayPlan::Late) {
            // Out of the axe's reach: the swing strikes at empty air just as the pass zone takes the log.
            const float beyond = (predicted - axeX) * (speed > 0.0f ? 1.0f : -1.0f);
            // The sign flip makes beyond positive past the axe for either flight direction, so one
            // band serves logs from both sides.
            if (beyond > LATE_STRIKE_MIN && beyond < LATE_STRIKE_MAX) {
                engine::Log::debug(TAG, "late press, log at {:.2f}, strike expected at {:.2f}", x, predicted);
                v->pressed = true;
                pushKey(true);
                return;
            }
            continue;
        }
        // The choice is drawn once and kept on the view; drawing again each frame would give a log
        // many chances to turn out centred or missed. Barrels skips the draw, and a skill of 0
        // never centres under the other plans.
        if (!v->decided) {
            v->decided = true;
            v->centred = settings_.plan == AutoplayPlan::Barrels ||
                         std::uniform_real_distribution<double>(0.0, 1.0)(random_) < settings_.skill;
        }
        if (v->centred) {
            // The game ignores a press while a swing is on its way; that strike takes what it reaches.
            if (swinging())
                continue;
            // The frame whose strike lands nearest the axe, not the first one inside the window; a fast log
            // may step over the window from one frame to the next, and then the nearer frame is the best there is.
            const float step = speed * world().clock().deltaTime();
            const float miss = std::abs(predicted - axeX);
            const float nextMiss = std::abs(predicted + step - axeX);
            // Half a step is the furthest the nearest frame can be from the axe at steady speed;
            // the 0.01 absorbs rounding. With a step of 0.2, a prediction 0.14 short waits because
            // the next is 0.06 past, and that one is within the 0.11 minimum window, so it
            // presses.
            const float window = std::max(AxeController::CENTER_HIT_RANGE * 0.8f, std::abs(step) * 0.5f + 0.01f);
            if (miss <= window && miss <= nextMiss) {
                engine::Log::debug(TAG, "centred press, log at {:.2f}, strike expected at {:.2f}", x, predicted);
                v->pressed = true;
                pushKey(true);
                return;
            }
        } else if (approaching && std::abs(predicted - axeX) > 3.0f && std::abs(predicted - axeX) < 5.0f) {
            // The strike is expected 3 to 5 units from the axe while the log is still on its way
            // in, which is what makes the swing miss.
            engine::Log::debug(TAG, "missing on purpose, log at {:.2f}", x);
            v->pressed = true;
            pushKey(true);
            return;
        }
    }
}

// While this is true update() sends only submit presses, never a chop aimed at a log.
bool Autoplayer::atTitleScreen() const {
    auto* manager = UIScreenManager::Instance();
    if (!manager)
        return false;
    const auto ready = [manager](UIScreenTweened* s) { return s && manager->IsScreenOnTop(s) && s->IsInteractable(); };
    // The game-over screen's count-up and the logs' flight are watched to their end, as a player would.
    auto* gameOver = manager->Screens().GameOverScreen();
    // A video (an ad, the bonus) is watched to its end, then closed with its close button.
    auto* video = dynamic_cast<UIVideoScreen*>(manager->GetScreenOnTop());
    const VideoManager* clip = video ? video->videoManager.get() : nullptr;
    return ready(manager->Screens().LandingScreen()) ||
           (ready(gameOver) && !gameOver->IsCountingUp() && !gameOver->logsFlying()) ||
           (ready(video) && video->resumeButtonShown() && clip && clip->videoPlayed);
}

namespace {

engine::GameObject* findActive(engine::GameObject& from, const std::string& name) {
    engine::Transform* found = from.transform().findActive(name);
    return found ? &found->gameObject() : nullptr;
}

glm::vec2 centreOf(engine::GameObject& o) {
    const auto* rt = o.getComponent<engine::ui::RectTransform>();
    return rt ? rt->worldBounds().center() : glm::vec2(0.0f);
}

} // namespace

// True means the frame is used up, either by a key press or by waiting; false lets update() carry
// on with menus and play. The steps advance in pressOn(), or here when something the tour needs is
// not offered.
bool Autoplayer::tourPress() {
    auto* manager = UIScreenManager::Instance();
    if (!manager)
        return false;
    const auto ready = [manager](UIScreenTweened* s) { return s && manager->IsScreenOnTop(s) && s->IsInteractable(); };
    const UIScreens& screens = manager->Screens();
    engine::GameObject* target = nullptr;
    auto* gameOver = screens.GameOverScreen();
    auto* characters = dynamic_cast<UICharactersScreen*>(screens.CharactersScreen());
    const bool videoPlaying = gameOver && gameOver->adOverlay.get() && gameOver->adOverlay.get()->activeSelf();
    if (ready(gameOver) && videoPlaying)
        return true; // the bonus video plays; its count follows
    if (ready(gameOver) && !gameOver->IsCountingUp() && !gameOver->logsFlying()) {
        if (tour_ == TourStep::WatchVideo) {
            auto* watch = gameOver->watchAdButton.get();
            if (watch && watch->gameObject().activeInHierarchy() && watch->interactable()) {
                target = &watch->gameObject();
            } else if (runs_ < TOUR_VIDEO_RUNS) {
                return false; // no video after this run: Play, and look again after the next
            } else {
                // The step changes without returning, so the check below can already pick the
                // characters button in this same frame.
                engine::Log::info(TAG, "tour: no bonus video offered in {} runs; going on without one", runs_);
                tour_ = TourStep::OpenCharacters;
                moves_ = 0;
            }
        }
        if (tour_ == TourStep::OpenCharacters)
            target = findActive(gameOver->gameObject(), "CharactersButton");
    } else if (tour_ == TourStep::ChooseCharacter && ready(screens.GameEndedScreen())) {
        // Pressing this button leaves the tour on ChooseCharacter, so the character choice can
        // still follow it.
        target = findActive(screens.GameEndedScreen()->gameObject(), "ContinueButton");
    } else if (tour_ == TourStep::ChooseCharacter && ready(characters)) {
        const auto* tree = characters->progressComponent.get();
        if (tree && tree->growing())
            return true; // the player watches the tree grow
        // The first suitable row in list order wins; the character already chosen is passed over,
        // since the tour wants a different one.
        for (const auto& r : characters->characterRows) {
            auto* row = r.get();
            auto* panel = row && row->showsUnlocked() ? row->unlockedStatePanel.get() : nullptr;
            auto* button = panel ? panel->tweenButton.get() : nullptr;
            if (button && !panel->isChosen() && button->interactable()) {
                target = &button->gameObject();
                break;
            }
        }
        if (!target) {
            engine::Log::info(TAG, "tour: no other unlocked character");
            tour_ = TourStep::Done;
            return false;
        }
    } else {
        // An open characters screen that is not yet ready holds the frame, so no menu or chop key
        // goes out meanwhile. In every other case normal play continues.
        return tour_ == TourStep::ChooseCharacter && characters && manager->IsScreenOpen(characters);
    }
    if (!target)
        return false;
    // The wait also spaces out arrow presses, as each call to pressOn() sends at most one key.
    if ((idle_ += world().clock().unscaledDeltaTime()) <= TOUR_PRESS_INTERVAL)
        return true;
    idle_ = 0.0f;
    pressOn(*target);
    return true;
}

void Autoplayer::pressOn(engine::GameObject& target) {
    auto* events = engine::ui::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (selected == &target) {
        engine::Log::info(TAG, "tour: pressing {}", target.name());
        pushKey(true, SDL_SCANCODE_RETURN);
        moves_ = 0;
        // The step advances when Enter is sent, without waiting for the screen to react. In
        // ChooseCharacter a target other than the continue button is a character's button, which
        // ends the tour.
        tour_ = tour_ == TourStep::WatchVideo       ? TourStep::OpenCharacters
                : tour_ == TourStep::OpenCharacters ? TourStep::ChooseCharacter
                : target.name() == "ContinueButton" ? TourStep::ChooseCharacter
                                                    : TourStep::Done;
        return;
    }
    // Up to 24 arrow presses are sent; the 25th call that still finds another selection gives up.
    // Losing the video only skips that step, while losing a later target ends the tour.
    if (++moves_ > MAX_MOVES) {
        engine::Log::warn(TAG, "tour: cannot reach {} with the arrow keys; step left out", target.name());
        moves_ = 0;
        tour_ = tour_ == TourStep::WatchVideo ? TourStep::OpenCharacters : TourStep::Done;
        return;
    }
    // Nothing selected yet: the first arrow only brings the keyboard's selection.
    SDL_Scancode key = SDL_SCANCODE_DOWN;
    if (selected) {
        const glm::vec2 d = centreOf(target) - centreOf(*selected);
        // The longer axis is closed first, ties going to the vertical, and y grows upwards. From
        // (100, 200) to (130, 120) the difference is (30, -80), so the key is Down.
        key = std::abs(d.y) >= std::abs(d.x) ? (d.y > 0.0f ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN)
                                             : (d.x > 0.0f ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
    }
    engine::Log::debug(TAG, "tour: {} -> {}", selected ? selected->name() : "nothing selected", target.name());
    pushKey(true, key);
}

// The binding is looked up at each call, so remapping takes effect at once. A value outside the
// scancode range falls back to Space before the cast.
SDL_Scancode Autoplayer::chopKey() {
    const int key = accessibilityOf(world()).keyFor(engine::ACTION_CHOP);
    return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES ? static_cast<SDL_Scancode>(key) : SDL_SCANCODE_SPACE;
}

void Autoplayer::pushKey(bool down, SDL_Scancode key) {
    // A release ignores the key argument and reuses key_, so it matches the press even if the chop
    // key was remapped in between.
    if (down)
        key_ = key == SDL_SCANCODE_UNKNOWN ? chopKey() : key;
    // A press during a swing is ignored by the game: time only a press made with none outstanding.
    if (down && key_ == chopKey() && stats_ && !stats_->isGameOver && !swinging()) {
        pressedAt_ = world().clock().time();
        // The pace is kept from the press because it may have changed by the time struck() scales
        // the measured delay.
        paceAtPress_ = std::max(stats_->playerTimeScale, 0.1f);
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key_;
    e.key.keysym.sym = key_ == SDL_SCANCODE_RETURN ? SDLK_RETURN
                       : key_ == SDL_SCANCODE_UP   ? SDLK_UP
                       : key_ == SDL_SCANCODE_DOWN ? SDLK_DOWN
                       : key_ == SDL_SCANCODE_LEFT ? SDLK_LEFT
                       : key_ == SDL_SCANCODE_RIGHT ? SDLK_RIGHT
                                                    : SDLK_SPACE;
    if (auto* engine = engine::Engine::current())
        engine->pushEvent(e);
    keyDown_ = down;
}

bool Autoplayer::swinging() const {
    // A negative stamp means that no press is outstanding. The timeout keeps a strike that never
    // came from blocking centred presses for good.
    return pressedAt_ >= 0.0 && world().clock().time() - pressedAt_ < MAX_SWING_WAIT;
}

void Autoplayer::struck() {
    if (pressedAt_ < 0.0)
        return;
    // Multiplying by the pace stores the delay as if at pace 1. A strike 0.1 seconds after a press
    // at pace 1.5 gives 0.15, which update() turns into 0.075 at pace 2. Each timed strike
    // replaces the previous value, with no averaging.
    strikeDelay_ = static_cast<float>(world().clock().time() - pressedAt_) * paceAtPress_;
    pressedAt_ = -1.0;
}

} // namespace grove
