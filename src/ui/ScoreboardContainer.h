// The scoreboard of the play view: drops in with each group's number and one tile per log, ticks when full, leaves.
#pragma once

#include "ui/GameModeInterface.h"

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "game/GameTypes.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace grove {

class Scoreboard;
class ScoreboardThick;

// The look of one character's board: its background and the template of its tiles (a ScoreboardItem).
struct ScoreboardTheme {
    Character character = Character::None;
    UISprite boardImage;
    engine::Prefab logItem;
};

class ScoreboardError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One per scene; Instance() is the container from awake until it is destroyed.
// States: hidden -> shown (page 1, dropping in) -> further pages -> tick (ScoreboardAnimating) -> hiding -> hidden.
// scoreboardShown is true from ShowScoreboard until the hide has ended; ScoreboardAnimating from the last tile of
// the last page until the board has slid away. Page boards and tiles come from the object pool and go back to it.
// Runs on game time, like the logs it counts. While enabled it hides itself on OnPreGameOver.
class ScoreboardContainer : public engine::Behaviour {
public:
    static constexpr int MAX_SCOREBOARD_ITEMS = 16;
    static constexpr const char* ERR_ALREADY_SHOWN = "Already Shown Scoreboard";
    static constexpr const char* ERR_NO_LOG = "Character Log not defined";
    static constexpr const char* ERR_NO_BGR = "Character BGR not defined";

    static constexpr float TEXT_DELAY = 0.2f;
    static constexpr float TEXT_FADE = 0.2f;
    static constexpr float TEXT_SCALE_DURATION = 0.3f;
    static constexpr float FIRST_GROUP_TEXT_SCALE = 1.0f;
    static constexpr float LATER_GROUP_TEXT_SCALE = 1.3f;
    static constexpr float DROP_DELAY = 0.6f;
    static constexpr float DROP_DURATION = 0.4f;
    static constexpr float BOARD_FADE_IN = 0.2f;
    static constexpr float HIDE_DURATION = 0.3f;
    static constexpr float TICK_CALLBACK_DELAY = 1.0f;

    static ScoreboardContainer* Instance() { return instance_.get(); }

    engine::ComponentHandle<engine::ui::RectTransform> rectTransform; // its own when not set
    engine::ComponentHandle<engine::ui::CanvasGroup> scoreboardCanvasGroup;
    engine::ComponentHandle<engine::ui::RectTransform> scoreboardContainer;
    engine::Prefab scoreboardTemplate;
    engine::ComponentHandle<engine::ui::RichText> scoreboardText;
    engine::ComponentHandle<engine::ui::RichText> scoreboardTextShadow;
    float scoreboardOffset = 200.0f;
    engine::ComponentHandle<ScoreboardThick> scoreboardThick;
    std::vector<ScoreboardTheme> themes;
    engine::ComponentHandle<engine::ui::Image> backgroundImage;
    // The character whose look is wanted; absent: the core's current character through the gameplay links,
    // else Character1.
    std::function<Character()> characterSource;

    float initYPos = 0.0f;
    Character cacheCharacter = Character::None;
    bool scoreboardShown = false;
    int totalLogs = 0;
    int currentPage = 0;
    int totalPages = 0;
    engine::ComponentHandle<Scoreboard> activeScoreboard;
    engine::ComponentHandle<Scoreboard> animateDespawnScoreboard;

    bool ScoreboardAnimating() const { return animating_; }

    // Throws ScoreboardError(ERR_ALREADY_SHOWN) while a board is up, leaving it as it is; ERR_NO_LOG or ERR_NO_BGR
    // when the current character has no theme, in which case no board is left up.
    void ShowScoreboard(int scoreboardIx, int numberOfLogs = 6);
    // Lights the next tile of the page; completeCB runs when it has lit (for the last tile of the last page: when
    // the board has slid away). Without a page up it runs at once.
    void AnimateSingleItem(std::function<void()> completeCB);
    void OnScoreBoardComplete(std::function<void()> cb);
    void ShowScoreBoardPage();
    void HideScoreboard(std::function<void()> cb = {});
    void UpdateScoreBoardData();
    void UpdateScoreboardLogs(int logsCount);

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void init();
    Character currentCharacter() const;
    void despawnBoard(engine::ComponentHandle<Scoreboard>& board);
    void setTexts(float alpha, float scale);

    static inline engine::ComponentHandle<ScoreboardContainer> instance_{};
    EventFollowings followings_;
    engine::TweenRef showSequence_;
    engine::TweenRef hideSequence_;
    bool animating_ = false;
    bool initialised_ = false;
};

} // namespace grove
