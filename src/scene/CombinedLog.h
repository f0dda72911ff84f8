// A log or barrel in flight: travels from one side of the view to the other, hops at every strike, freezes at a loss.
#pragma once

#include "scene/EventFollowings.h"
#include "scene/ISpawnable.h"
#include "scene/LaunchedLog.h"

#include <glm/glm.hpp>

#include <string>

namespace grove {

class BounceMovementStats;
class LogBreakDownMovement;
class LogMovementStats;

// Pooled. From the spawner's StartMovement until it is chopped (movementStoppedFromHit), frozen by a loss or
// back in the pool, it flies: progress t rises by frame time / duration, x follows t clamped to 0..1, depth and
// height follow the depth curve, and the hop curve lifts it while a hop runs. It returns itself to the pool when
// its rounded x reaches the rounded target x. Follows OnPlayerHit and OnPreGameOver while enabled.
class CombinedLog : public LaunchedLog, public QMK::ISpawnable {
public:
    std::string logID;
    bool isTNTBox = false;
    const LogMovementStats* logMovementStats = nullptr;
    BounceMovementStats* bounceStats = nullptr; // shared strike intensity, written by chops
    engine::ComponentHandle<LogBreakDownMovement> logBreakDownMovement;
    float yOffset = -6.09f;
    float zOffsetFinal = -1.2f;
    bool movementStoppedFromHit = true;
    bool movementStopedForGameOver = false;
    bool logHit = false;
    bool logHitWithAxe = false;
    float t = 0.0f;
    glm::vec3 startPosition{0.0f};
    glm::vec3 target{0.0f};
    float duration = 1.0f;
    bool hitMovementActive = false;
    float hitT = 0.0f;
    engine::ComponentHandle<AxeController> axeController;
    float logMultiplier = 1.0f;
    ThemeLogStats* currentLogStats = nullptr;
    bool initialized = false;

    const std::string& LogID() const { return logID; }

    void StartMovement(float dur, glm::vec3 endPoint, ThemeLogStats* stats, float logMultiplier,
                       engine::ComponentHandle<AxeController> axeController, const LogData& logData) override;
    // Keeps the look and has every LogLookRenderer of the object show it.
    void UpdateWoodTexture(ThemeLogStats* stats);
    void ResetValues();
    void OnPlayerHit();
    void OnPreGameOver(const std::string& message);
    void OnSpawn() override {}
    void OnDespawn() override { ResetValues(); }

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    LogBreakDownMovement* breakdown();

    EventFollowings followings_;
};

} // namespace grove
