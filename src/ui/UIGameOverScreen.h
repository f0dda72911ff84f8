// The game-over screen: the run's score counted up, the logs flying into the all-time total, the bonus video or the
// newly unlocked character, and the way on (play, settings, characters).
#pragma once

#include "ui/GameModeInterface.h"
#include "ui/UIScreenTweened.h"

#include "scene/EventFollowings.h"

#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenScheduler.h"
#include "game/GameEndedResult.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class RichText;
} // namespace engine::ui

namespace grove {

class MiniLogsContainer;
class ScoreTextBump;
class TweenButton;
class UICharacters;
class UIScreenManager;
struct UISpriteRef;
struct ScreenContext;

// Shows one GameEndedResult from OnEnter to OnExit. Every delayed step (the populate wait, the title's and the
// buttons' tweens, the count-up, the video's answer) first checks that the result it was started for is still the
// one shown, so a step that outlives its result does nothing. Leaving stops the count-up, the opened notice, the
// screen's tweens and the pop-ups; the mini logs' arrivals do nothing once GameOverScreenOpened is cleared.
// The count-up runs on scaled time, one step a frame; the screen's panels animate on unscaled time.
class UIGameOverScreen : public UIScreenTweened {
public:
    static constexpr int GAMEOVER_LOGS_COUNT = 6;
    static constexpr int MIN_SCORE_BUMPY = 60;
    static constexpr float COUNTING_ANIM_DURATION = 1.6f;
    static constexpr float COUNTING_ANIM_SOUNDS_COUNT = 18.0f;
    static constexpr float COUNT_PERCENTAGE = 0.01f;
    static constexpr int BOUNCE_COUNT = 3;
    static constexpr float BOUNCE_ANIM_DURATION = 0.5f;
    static constexpr float GENERAL_DELAY = 0.3f;
    static constexpr int MIN_LOGS_FOR_ANIMATION = 10;

    static constexpr const char* SCORE_FORMAT = "{0:N0} <sprite=0>";
    static constexpr const char* REWARD_FORMAT = "+{0:N0}<sprite=0>";
    static constexpr const char* TOTAL_FORMAT = "{0:N0}";
    static constexpr float POPULATE_DELAY = 0.6f;
    static constexpr float TITLE_START_SCALE = 1.6f;
    static constexpr float BUTTON_START_SCALE = 1.4f;
    static constexpr float BONUS_COUNT_DURATION = 1.0f;
    static constexpr float BONUS_COUNT_DELAY = 0.5f;
    static constexpr float POP_FADE_OUT_DELAY = 0.7f;
    static constexpr int POP_POOL_SIZE = 5;

    // Raised GENERAL_DELAY after the screen gains focus (scaled time); the failure word hides on it.
    static inline engine::Event<> OnUIGameOverScreenOpened{"OnUIGameOverScreenOpened"};
    // A count-up has shown its final value (the event trace writes it).
    static inline engine::Event<int> OnCountUpEnded{"OnCountUpEnded"};
    // The bonus video has answered: watched to its end or not (the event trace writes it).
    static inline engine::Event<bool> OnBonusVideoEnded{"OnBonusVideoEnded"};

    engine::Prefab scoreTextBump;
    engine::ComponentHandle<engine::ui::RectTransform> scoreBumpParent;
    engine::ComponentHandle<MiniLogsContainer> miniLogsContainer;
    engine::ComponentHandle<engine::ui::Image> scoreImagePlaceholder;
    engine::ComponentHandle<engine::ui::RichText> scoreText;
    UISprite scoreTitleSprite;
    UISprite highscoreTitleSprite;
    engine::ComponentHandle<engine::ui::CanvasGroup> watchAdButtonCanvasGroup;
    engine::ComponentHandle<TweenButton> watchAdButton;
    engine::ComponentHandle<engine::ui::RichText> adRewardText;
    engine::ObjectHandle adOverlay;
    // The play view's score counter, hidden from entering until leaving (empty: none).
    engine::ObjectHandle hudCounter;
    engine::ComponentHandle<engine::ui::CanvasGroup> characterButtonCanvasGroup;
    std::shared_ptr<const UICharacters> characterData;
    // A display-data picture reference as a sprite (set by the builder).
    std::function<UISprite(const UISpriteRef&)> spriteOf;
    engine::ComponentHandle<TweenButton> newCharacterButton;
    engine::ComponentHandle<engine::ui::Image> newCharacterVisual;
    engine::ComponentHandle<engine::ui::RichText> newCharacterLabel;
    engine::ObjectHandle normalLogo;
    engine::ObjectHandle chinaLogo;
    engine::ComponentHandle<engine::ui::RichText> scoreTextPlaceholder;
    // The scene speaks Chinese (set by the builder from the resource set).
    bool localeChinese = false;
    // The exact all-time total shown on OnPointsChange; by default the core's.
    std::function<long long()> totalSource;
    // Lays the pieces out for an orientation (set by the builder).
    std::function<void(engine::ScreenOrientation)> layOut;

    std::optional<GameEndedResult> result;
    int prevStoredScore = 0;
    int storedScore = 0;

    void OnEnter(std::any data) override;
    void OnExit() override;
    void OnGainedFocus() override;
    // While the video overlay is up the screen stays non-interactable whatever the manager asks, so keys and a
    // controller reach the video (a native ad, or the video screen above) and not the buttons under it.
    void UpdateInteractableState(bool isInteractable, bool updateSelection) override;
    // Quits the application.
    void PerformBack() override;
    void UpdateOrientation(engine::ScreenOrientation orientation) override;

    void OnPlayButtonPressed();
    void OnSettingsButtonPressed();
    void OnCharactersButtonPressed();
    void OnCharacterUnlockedButtonPressed();
    void OnWatchAdButtonPressed();

    void PreInitScoreData(const GameEndedResult& r);
    void InitializeScoreData(const GameEndedResult& r, bool skipCounter = false);
    void CountTo(int start = 0, int target = 0, float duration = 1.0f, float delay = 0.0f);
    void InitializeWatchAdButton(long long bonusScore);
    void InitializeCharacterUnlocked(Character character);

    // The populate sequence, the title's or an offer's entrance, or a count-up is running.
    bool IsCountingUp() const;
    // The mini logs are on their way into the total.
    bool logsFlying() const;
    // The score text's number as last shown.
    long long shownScore() const { return shownScore_; }
    // The pop-ups spawned since the screen was entered.
    int popUpsShown() const { return popUpsShown_; }

protected:
    void OnCreated() override;
    // Shows or hides the video overlay; hiding it gives back the interactivity the manager last asked for.
    void setAdOverlay(bool up);
    void onEnable() override;
    void onDisable() override;

private:
    // The interactivity the manager last asked for (the overlay may be holding it off).
    bool interactableWanted_ = false;
    // The new-character label's own size, before any fitting (0 until first read).
    int newCharacterLabelSize_ = 0;
    // Lays the new-character label out beside the unlock picture, fitted to the room left.
    void labelBesideVisual();
    engine::Routine populate(std::uint64_t shown);
    engine::Routine countUp(std::uint64_t shown, int start, int target, float duration, float delay);
    engine::Routine openedNotice();
    // The step's result is still the one shown.
    bool stillShown(std::uint64_t shown) const { return result && shown == shown_; }
    void showScore(long long value);
    void spawnPopUp(int value);
    void stopCountUp();
    void forgetTweens();
    void keep(engine::TweenRef tween);
    void showButton(engine::ComponentHandle<engine::ui::CanvasGroup> group, bool shown);
    void startCountingSound(int score);
    void chooseLogo();

    EventFollowings followings_;
    engine::RoutineHandle countUp_;
    engine::RoutineHandle notice_;
    std::vector<engine::TweenRef> tweens_;
    std::vector<engine::ComponentHandle<ScoreTextBump>> popUps_;
    // Counts results shown; a delayed step remembers the count it was started under.
    std::uint64_t shown_ = 0;
    long long shownScore_ = 0;
    int popUpsShown_ = 0;
};

// Its row of the screen table. Null without a canvas. The mini logs take the scene's ScoreboardContent service
// (the scene's scoreboard puts it there); without it they fly without pictures.
UIScreenTweened* buildGameOverScreen(ScreenContext& context);

// The run's end: the game-over screen opens over the gameplay screen with the result. A run left for the title
// screen (home from the pause screen: the pause or the title screen is up or on its way) gets none; without a
// game-over screen the title screen takes the run's place. Either way the mode ends with the run.
void openGameOverScreen(UIScreenManager& manager, const GameEndedResult& result);

// The whole-number value nearest x, a half going to the even neighbour.
int nearestEven(double x);

} // namespace grove
