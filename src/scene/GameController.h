// The gameplay scene's run controller: the game multiplier, the start of a run and the game-over screen.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"

#include "game/GameEndedResult.h"

namespace grove {

// One per gameplay scene. Instance is set from awake (when the core is ready) until the object is destroyed.
class GameController : public engine::Behaviour {
public:
    static constexpr const char* INITIAL_SCENE = "InitialScene";

    static GameController* Instance() { return instance_.get(); }

    bool isGameSessionActive = false;
    // 1 normal, 2 rage, 3 god; 1 outside a run.
    int Multiplier = 1;

    void OnGameStart();
    void OnGameOver(GameEndedResult result);
    void OnTNTBonusHit(int multiplier);
    void OnScreenManagerInitialConfig();

    void InitializeGCoreCallbacksOnStart();
    void InitSceneOnAwake();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;

private:
    static inline engine::ComponentHandle<GameController> instance_{};
    EventFollowings followings_;
};

} // namespace grove
