// The automatic player: an attract mode and a test driver that plays through the engine's real input path.
#pragma once

#include "scene/AxeController.h"
#include "scene/EventFollowings.h"
#include "scene/PlayerStats.h"

#include "engine/core/Behaviour.h"

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <random>
#include <string>

namespace grove {

// What the automatic player aims at. Idle and Barrels reach the losses a player rarely makes on purpose.
enum class AutoplayPlan {
    Play,    // centred presses at the skill's rate, deliberate misses otherwise; barrels let through
    Idle,    // starts runs but never swings during one: every log passes
    Barrels, // centred presses on every log and every barrel
    Late,    // presses so that the strike comes at empty air just as the first log passes the chopper
    UntilGod, // plays as Play until god mode is on, then never swings again in that run: the next log passes
    Tour      // plays as Play; at the first game over that offers the bonus video it watches it, opens the characters
              // screen and chooses another unlocked character, then plays on
};

// Where a tour stands: each step is taken once, in this order.
enum class TourStep { WatchVideo, OpenCharacters, ChooseCharacter, Done };

// The plan of a command-line name ("idle", "barrels", "late", "god", "tour"); anything else plays.
AutoplayPlan autoplayPlanNamed(const std::string& name);

struct AutoplaySettings {
    // Chance that the press for a log is centred; otherwise the press misses on purpose and ends the run.
    double skill = 0.9;
    std::uint64_t seed = 1;
    AutoplayPlan plan = AutoplayPlan::Play;
};

// Presses the chop key when a log is under the axe: a centred press lands the strike inside the centre window; a
// deliberate miss swings at empty air. Barrels are let through. While the title screen or the game-over screen (once
// its count-up and mini logs have ended) is up it presses the submit key every MENU_PRESS_INTERVAL: the play button, selected for
// the keyboard, starts the next run. Put into the play
// scene once it is built; it finds the axe and the run state at its start.
// On the tour the menus are worked as a keyboard player works them: arrow keys move the selection to the button,
// Enter presses it.
class Autoplayer : public engine::Behaviour {
public:
    explicit Autoplayer(AutoplaySettings settings)
        : settings_(settings), random_(static_cast<std::uint32_t>(settings.seed)) {}

    TourStep tourStep() const { return tour_; }

protected:
    void start() override;
    void onDestroy() override;
    void update() override;

private:
    // Presses (or releases the key last pressed): the chop key by default.
    // Without a key: the chop key, as the player has it (it may be remapped).
    void pushKey(bool down, SDL_Scancode key = SDL_SCANCODE_UNKNOWN);
    SDL_Scancode chopKey();
    // The title screen, a game-over screen done counting or a video watched to its end is up and takes presses.
    bool atTitleScreen() const;
    // What a press takes to become a strike (input, swing start, the strike event's frame) is learnt from the
    // strikes themselves, in game seconds at pace 1, so the aim holds whatever the frame time or the skeleton.
    bool swinging() const;
    void struck();
    // The tour's step on the screen now; true when it took this frame's press.
    bool tourPress();
    // Moves the selection one key toward target, or presses Enter on it once it is selected.
    void pressOn(engine::GameObject& target);

    AutoplaySettings settings_;
    PlayerStats* stats_ = nullptr;
    engine::ComponentHandle<AxeController> axe_;
    std::mt19937 random_;
    EventFollowings followings_;
    bool keyDown_ = false;
    SDL_Scancode key_ = SDL_SCANCODE_SPACE;
    bool godMode_ = false;
    float idle_ = 0.0f;
    static constexpr float MENU_PRESS_INTERVAL = 0.5f;
    // A swing whose strike never came (the run ended under it) stops counting as on its way after this long.
    static constexpr double MAX_SWING_WAIT = 1.0;
    // Swing time from the press to the strike event, in animation seconds at pace 1, until the first strike is timed.
    static constexpr float STRIKE_TIME = 0.15f;
    float strikeDelay_ = STRIKE_TIME;
    double pressedAt_ = -1.0;
    float paceAtPress_ = 1.0f;
    TourStep tour_ = TourStep::WatchVideo;
    int runs_ = 0;
    // Runs played waiting for a game over that offers the bonus video before the tour goes on without it.
    static constexpr int TOUR_VIDEO_RUNS = 4;
    // Arrow presses spent on the current target; a target out of reach is given up.
    int moves_ = 0;
    static constexpr int MAX_MOVES = 24;
    static constexpr float TOUR_PRESS_INTERVAL = 0.25f;
};

} // namespace grove
