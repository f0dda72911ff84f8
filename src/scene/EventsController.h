// The gameplay scene's static event bus: scene objects raise and follow named events instead of holding each other.
#pragma once

#include "engine/event/Event.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/GameTypes.h"

#include <string>

namespace grove {

class ThemeLogStats;

// Every event exists from the first use of the class for the life of the process and is never replaced, so a
// Subscription taken at any time stays meaningful. Raising calls every listener synchronously, on a snapshot:
// listeners may follow or stop following any event (this one included) while it is raised. Followers bind
// their listeners to their own handle (see EventFollowings), so a destroyed follower is never called.
// Main thread only.
class EventsController {
public:
    using ParameterlessEvent = engine::Event<>;

    static inline constexpr const char* DEFAULT_GAME_OVER_MESSAGE = "MISSED";
    static inline constexpr const char* TNT_GAME_OVER_MESSAGE = "FAILED";

    static inline ParameterlessEvent ChacheLogs{"ChacheLogs"};
    static inline ParameterlessEvent OnScreenManagerInitialConfig{"OnScreenManagerInitialConfig"};
    static inline ParameterlessEvent OnEmptySpaceClick{"OnEmptySpaceClick"};
    static inline ParameterlessEvent OnPlayerHit{"OnPlayerHit"};
    static inline ParameterlessEvent OnPlayerProperHit{"OnPlayerProperHit"};
    static inline ParameterlessEvent OnPlayerLateHit{"OnPlayerLateHit"};
    static inline engine::Event<LogDirection> OnLogGroupWarning{"OnLogGroupWarning"};
    static inline engine::Event<Character> OnPreChangeCharacter{"OnPreChangeCharacter"};
    static inline engine::Event<Character> OnChangeCharacter{"OnChangeCharacter"};
    // A chosen character's content could not be loaded: the shown character stays, no OnChangeCharacter follows.
    static inline engine::Event<Character> OnCharacterLoadFailed{"OnCharacterLoadFailed"};
    // The look outlives every raise: tuning records live for the process. Null means "no look".
    static inline engine::Event<ThemeLogStats*> OnChangeLogCharacter{"OnChangeLogCharacter"};
    static inline engine::Event<LogDirection, int> OnLogGroupEnd{"OnLogGroupEnd"};
    static inline engine::Event<LogDirection, int> OnLogHit{"OnLogHit"};
    static inline engine::Event<engine::physics::ColliderId> OnAxeHit{"OnAxeHit"};
    static inline engine::Event<const std::string&> OnPreGameOver{"OnPreGameOver"};
    static inline ParameterlessEvent OnGameOver{"OnGameOver"};
    static inline ParameterlessEvent OnGameStart{"OnGameStart"};
    static inline ParameterlessEvent OnPassiveGameOver{"OnPassiveGameOver"};
    static inline engine::Event<float> OnPlayerChangeTimeScale{"OnPlayerChangeTimeScale"};
    static inline ParameterlessEvent OnPointsChange{"OnPointsChange"};
    static inline engine::Event<int> OnTNTBonusHit{"OnTNTBonusHit"};
    static inline engine::Event<GameMode> OnGameplayModeChange{"OnGameplayModeChange"};
    static inline ParameterlessEvent OnChangeScreen{"OnChangeScreen"};
    static inline engine::Event<long long> OnUpdateTotalPoints{"OnUpdateTotalPoints"};

    static void TriggerChacheLogs() { ChacheLogs.raise(); }
    static void TriggerOnScreenManagerInitialConfig() { OnScreenManagerInitialConfig.raise(); }
    static void TriggerOnEmptySpaceClick() { OnEmptySpaceClick.raise(); }
    // The axe has struck (not Player::TriggerOnPlayerHitEvent, which asks for a swing).
    static void TriggerOnPlayerHitEvent() { OnPlayerHit.raise(); }
    static void TriggerOnPlayerProperHit() { OnPlayerProperHit.raise(); }
    static void TriggerOnPlayerLateHit() { OnPlayerLateHit.raise(); }
    static void TriggerOnLogGroupWarning(LogDirection direction) { OnLogGroupWarning.raise(direction); }
    static void TriggerOnPreChangeCharacter(Character character) { OnPreChangeCharacter.raise(character); }
    static void TriggerOnChangeCharacter(Character character) { OnChangeCharacter.raise(character); }
    static void TriggerOnCharacterLoadFailed(Character character) { OnCharacterLoadFailed.raise(character); }
    static void TriggerOnChangeLogCharacterEvent(ThemeLogStats* stats) { OnChangeLogCharacter.raise(stats); }
    static void TriggerOnLogGroupEnd(LogDirection direction, int count) { OnLogGroupEnd.raise(direction, count); }
    static void TriggerOnLogHit(LogDirection direction, int score) { OnLogHit.raise(direction, score); }
    static void TriggerOnAxeHit(engine::physics::ColliderId shape) { OnAxeHit.raise(shape); }
    static void TriggerOnPreGameOverEvent(const std::string& message = DEFAULT_GAME_OVER_MESSAGE) {
        OnPreGameOver.raise(message);
    }
    static void TriggerOnGameOver() { OnGameOver.raise(); }
    static void TriggerOnGameStart() { OnGameStart.raise(); }
    static void TriggerOnPassiveGameOver() { OnPassiveGameOver.raise(); }
    static void TriggerOnPlayerChangeTimeScale(float timeScale) { OnPlayerChangeTimeScale.raise(timeScale); }
    static void TriggerOnPointsChange() { OnPointsChange.raise(); }
    static void TriggerOnTNTBonusHit(int multiplier) { OnTNTBonusHit.raise(multiplier); }
    static void TriggerOnGameplayModeChange(GameMode mode) { OnGameplayModeChange.raise(mode); }
    static void TriggerOnChangeScreen() { OnChangeScreen.raise(); }
    static void TriggerOnUpdateTotalPoints(long long points) { OnUpdateTotalPoints.raise(points); }
};

} // namespace grove
