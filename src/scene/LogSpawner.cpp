/*
 * Drives a run from start to game-over screen. StartLogMovement fetches a group from the core,
 * launches its slots one by one through SpawnObject and ends by starting itself again for the next
 * group. Taps become swings, and the swing's strike probes for logs under the axe; an empty probe
 * or a log let through leads to the same loss path. That path stops the group routine and hands
 * over to GameOverAfterDelay and endRun, where the core's answer opens the closing screens. The
 * group routine, the taps and the loss path all check playerStats->isGameOver before acting.
 */
#include "scene/LogSpawner.h"

#include "scene/AxeController.h"
#include "scene/CameraView.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/LaunchedLog.h"
#include "scene/LogView.h"
#include "scene/Player.h"
#include "scene/PlayerStats.h"
#include "scene/PoolManager.h"
#include "scene/ScreenUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {

namespace {
constexpr const char* TAG = "LogSpawner";
// Pairs by index with logs: logs[5] serves TNT_1. A new template must be added at the same place
// in both lists.
constexpr LogType TEMPLATE_ORDER[] = {LogType::Log_1, LogType::Log_2, LogType::Log_3, LogType::Log_4,
                                      LogType::Log_5, LogType::TNT_1, LogType::TNT_2};
} // namespace

// [SECTION] Set-up

void LogSpawner::awake() {
    // Without a ready core this spawner never becomes the Instance, and an older one is left
    // alone.
    if (!world().services().get<CoreLink>().coreInited())
        return;
    if (auto* previous = instance_.get(); previous && previous != this && instance_.alive())
        world().destroy(*previous);
    instance_ = engine::handleOf(*this);
}

void LogSpawner::start() {
    // The table points into logs, so that vector must not grow or shrink once this has run. A
    // template missing at the end of the list becomes nullptr, which SpawnObject reports.
    for (std::size_t i = 0; i < std::size(TEMPLATE_ORDER); ++i)
        logTypeToObject_[static_cast<std::size_t>(TEMPLATE_ORDER[i])] = i < logs.size() ? &logs[i] : nullptr;
    if (const auto* camera = CameraView::main()) {
        const auto b = OrthographicBounds(*camera);
        // With the camera at x = 0, a view 6 wide and a padding of 10, logs start at -3 - 10 = -13
        // on the left and at 13 on the right.
        leftSpawnPos = {b.center.x - b.size.x / 2.0f - offScreenPadding, 0.0f, 0.0f};
        rightSpawnPos = {b.center.x + b.size.x / 2.0f + offScreenPadding, 0.0f, 0.0f};
    } else {
        engine::Log::warn(TAG, "no main camera: logs start at the origin");
    }
    followings_.follow(*this, EventsController::OnEmptySpaceClick, [this] { OnEmptySpaceClick(); });
    followings_.follow(*this, EventsController::OnChangeLogCharacter,
                       [this](ThemeLogStats* s) { OnChangeLogCharacter(s); });
    followings_.follow(*this, EventsController::OnGameStart, [this] { OnGameStart(); });
    followings_.follow(*this, EventsController::OnLogGroupEnd,
                       [this](LogDirection d, int score) { OnLogGroupEnd(d, score); });
    followings_.follow(*this, EventsController::OnPassiveGameOver, [this] { OnPassiveMissedGameOver(); });
    followings_.follow(*this, EventsController::OnPlayerProperHit, [this] { OnProperHitAction(); });
    // Kept apart from followings_ so that ChacheLogs can drop this one subscription after the
    // warm-up has begun.
    warmUpSubscription_ = EventsController::ChacheLogs.subscribe(handle(), [this] { ChacheLogs(); });
}

void LogSpawner::onDestroy() {
    followings_.clear();
    // A spawner that has already been replaced must not clear its successor's registration.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

const engine::Prefab* LogSpawner::templateFor(LogType type) const {
    const auto i = static_cast<std::size_t>(type);
    return i < logTypeToObject_.size() ? logTypeToObject_[i] : nullptr;
}

LogSpawner::Bounds LogSpawner::OrthographicBounds(const CameraView& camera) {
    const float size = camera.orthographicSize();
    return {camera.position(), {ScreenUtils::AspectRatio() * 2.0f * size, 2.0f * size, 0.0f}};
}

int LogSpawner::currentMultiplier() const {
    const auto* gc = GameController::Instance();
    return gc ? gc->Multiplier : 1;
}

bool LogSpawner::scoreboardAnimating() const {
    return world().services().get<ScreensLink>().scoreboardAnimating();
}

// [SECTION] The run

void LogSpawner::OnGameStart() {
    // Both flags are cleared before the routine starts, because StartLogMovement gives up at once
    // while isGameOver is set.
    if (playerStats) {
        playerStats->isGameOver = false;
        playerStats->isGameOverFromTNT = false;
    }
    WaitForLastLog = false;
    world().services().get<CoreLink>().onGameStarted();
    // A second start while a run is on must not leave two group routines launching side by side.
    stopRoutine(logMovementRoutine);
    logMovementRoutine = startRoutine(StartLogMovement(), "StartLogMovement");
}

// Plays one group, then starts a fresh routine for the next. The end of a run, an unset
// playerStats or a core with no group to give ends the chain.
engine::Routine LogSpawner::StartLogMovement() {
    // The previous group left WaitForLastLog set, and within this class only OnGameStart clears
    // it, so the next group is held here until its release. Setting it again below holds back the
    // group after this one.
    while (WaitForLastLog || scoreboardAnimating())
        co_await engine::nextFrame();
    WaitForLastLog = true;
    if (!playerStats || playerStats->isGameOver)
        co_return;

    auto& services = world().services();
    // Remembered so that a mode change during the group shows up in the comparison after the last
    // slot.
    const int multiplier = currentMultiplier();
    std::optional<LogGroup> next = services.get<CoreLink>().getNewLogGroup(multiplier);
    if (!next) {
        engine::Log::error(TAG, "{}", NO_GROUPS);
        co_return;
    }
    LogGroup group = std::move(*next);
    playerStats->playerTimeScale = group.getCharacterTimeMultiplier();
    const float timeMultiplier = group.getTimeMultiplier();

    if (ExtraDelay > 0.0f) {
        co_await engine::waitSeconds(ExtraDelay);
        // The extra delay serves one group only, so it is cleared once waited out.
        ExtraDelay = 0.0f;
    }
    services.get<ScreensLink>().showScoreboard(group.getGroupCount(), group.getTotalLogsInGroup());
    // With logGroupStartDelay at 0.3 the warning comes 0.15 s after the scoreboard call, and the
    // first slot follows 0.3 s plus messageTimeDelay later.
    co_await engine::waitSeconds(logGroupStartDelay * 0.5f);
    if (group.mustShowUdivitelna())
        EventsController::TriggerOnLogGroupWarning(group.getUdivitelnaDirection());
    co_await engine::waitSeconds(logGroupStartDelay + playerStats->messageTimeDelay);

    CenterLogCounter = 0;
    CurrentLogGroup = std::move(group);
    // From here misses count again; the counter and the group are already in place for the first
    // log.
    discountGameOver = false;
    services.get<SoundLink>().startBackgroundMusic();

    // The group stays in CurrentLogGroup for the chopped logs to read; walk a copy of its slots so that a
    // group replaced meanwhile cannot pull the list from under the loop.
    const std::vector<LogData> slots = CurrentLogGroup->getLogData();
    for (const LogData& slot : slots) {
        // An Empty slot launches nothing but still takes its beat, which leaves a gap in the
        // rhythm. A weight of 50 becomes a bounce multiplier of 0.5.
        if (slot.getLogType() != LogType::Empty)
            SpawnObject(slot, timeMultiplier, static_cast<float>(slot.getWeightInGroup()) / 100.0f, slot.isLast());
        // A faster group shortens both the gaps and the flights: at a multiplier of 1.5, a
        // spawnTimeDiff of 1.5 s becomes 1 s.
        co_await engine::waitSeconds(spawnTimeDiff / timeMultiplier);
    }
    while (scoreboardAnimating())
        co_await engine::nextFrame();
    if (currentMultiplier() != multiplier) {
        // Forgives misses by logs still in flight through the pause and on until the next group's
        // first slot.
        discountGameOver = true;
        co_await engine::waitSeconds(MODE_CHANGE_PAUSE);
    }
    // The handle now names the new routine, so a loss stops the group that is really running.
    logMovementRoutine = startRoutine(StartLogMovement(), "StartLogMovement");
}

// Takes a pooled object for the slot and sends it from its own side's spawn point to the opposite
// one. A missing template or flight component is logged and the slot passes without a log.
void LogSpawner::SpawnObject(const LogData& logData, float timeMultiplier, float bounceMultiplier,
                             bool isLatestObject) {
    const engine::Prefab* prefab = templateFor(logData.getLogType());
    if (!prefab) {
        engine::Log::error(TAG, "no template for {}", toString(logData.getLogType()));
        return;
    }
    const bool fromLeft = logData.getLogDirection() == LogDirection::Left;
    const float startX = fromLeft ? leftSpawnPos.x : rightSpawnPos.x;
    const float endX = fromLeft ? rightSpawnPos.x : leftSpawnPos.x;
    auto& object = QMK::PoolManager::Spawn(*prefab, {startX, 0.0f, 0.0f}, prefab->rotation);
    auto* log = object.getComponent<LaunchedLog>();
    if (!log) {
        engine::Log::error(TAG, "template {} has no flight", prefab->name);
        QMK::PoolManager::Despawn(object);
        return;
    }
    // Set before StartMovement, so the flight begins with its spawner and last-log mark already in
    // place.
    log->LogSpawner = engine::handleOf(*this);
    log->IsLatestObject = isLatestObject;
    object.transform().setPosition({startX, SPAWN_Y, SPAWN_Z});
    // A duration of 5 s at a time multiplier of 1.25 gives a flight of 4 s.
    log->StartMovement(duration / timeMultiplier, {endX, 0.0f, 0.0f}, currentLogStats, bounceMultiplier, axeObj,
                       logData);
}

// [SECTION] Swings and strikes

void LogSpawner::OnEmptySpaceClick() {
    // A swing in progress swallows further taps until OnProperHitAction clears the flag at the
    // strike.
    if (isCurrentlyHitting || !playerStats || playerStats->isGameOver)
        return;
    isCurrentlyHitting = true;
    Player::TriggerOnPlayerHitEvent();
}

// The moment the swing lands. One sphere probe at the axe decides: nothing found counts as a miss
// with sound, otherwise each shape found is announced and the logs act on their own.
void LogSpawner::OnProperHitAction() {
    isCurrentlyHitting = false;
    EventsController::TriggerOnPlayerHitEvent();
    const auto* axe = axeObj.get();
    std::vector<engine::physics::ColliderId>& shapes = probeShapes_;
    world().services().get<PhysicsProbe>().overlapSphere(axe ? axe->transform().position() : glm::vec3(0.0f),
                                                         AXE_PROBE_RADIUS, targetLayerMask, shapes);
    if (shapes.empty()) {
        OnPassiveMissedGameOverWithSound(true);
        return;
    }
    for (const auto& shape : shapes)
        EventsController::TriggerOnAxeHit(shape);
}

// [SECTION] Losing

void LogSpawner::OnPassiveMissedGameOver() {
    OnPassiveMissedGameOverWithSound(false);
}

void LogSpawner::OnPassiveMissedGameOverWithSound(bool playSound) {
    // isGameOver also makes the loss happen once: a second log passing after the first finds it
    // set and returns.
    if (discountGameOver || !playerStats || playerStats->isGameOver)
        return;
    // The routine is stopped before the loss is announced, so no further slot is launched.
    stopRoutine(logMovementRoutine);
    logMovementRoutine = {};
    playerStats->isGameOver = true;
    const bool fromTNT = playerStats->isGameOverFromTNT;
    EventsController::TriggerOnPreGameOverEvent(fromTNT ? EventsController::TNT_GAME_OVER_MESSAGE
                                                        : EventsController::DEFAULT_GAME_OVER_MESSAGE);
    if (playSound)
        world().services().get<SoundLink>().playGameOverSound(fromTNT);
    startRoutine(GameOverAfterDelay(GAME_OVER_DELAY), "GameOverAfterDelay");
}

void LogSpawner::abandonRun() {
    if (!playerStats || playerStats->isGameOver)
        return;
    stopRoutine(logMovementRoutine);
    logMovementRoutine = {};
    playerStats->isGameOver = true;
    // isGameOver is already set, so nothing the clearing sets off can start a second loss.
    // Inactive logs are skipped because only those in flight are to go back to the pool.
    for (const auto& h : world().services().get<LogViews>().all)
        if (auto* view = h.get(); view && view->log.get() && view->log.get()->gameObject().activeInHierarchy())
            QMK::PoolManager::Despawn(view->log.get()->gameObject());
    EventsController::TriggerOnGameOver();
    world().services().get<SoundLink>().stopBackgroundMusic({});
    // Called directly instead of through the music callback, so the core hears of the end before
    // this returns.
    endRun();
}

// OnGameOver goes out at once; only the music stop and the end of the run wait for the delay. The
// callback holds a handle, not this, because the spawner may be destroyed before it is called.
engine::Routine LogSpawner::GameOverAfterDelay(float delay) {
    EventsController::TriggerOnGameOver();
    co_await engine::waitSeconds(delay);
    const auto self = engine::handleOf(*this);
    world().services().get<SoundLink>().stopBackgroundMusic([self] {
        if (auto* spawner = self.get(); spawner && self.alive())
            spawner->endRun();
    });
}

void LogSpawner::endRun() {
    // The flow answers later (after ads, stores, requests); by then this spawner may be gone.
    const auto self = engine::handleOf(*this);
    world().services().get<CoreLink>().onGameEnded(
        [self](GameEndedResult result) {
            auto* spawner = self.get();
            if (!spawner || !self.alive())
                return;
            // After an ad the result waits a second in a routine; otherwise the game controller
            // gets it straight away.
            if (result.playedAd) {
                spawner->startRoutine(
                    spawner->OpenGameOverScreenWithDelay(GAME_OVER_SCREEN_DELAY_AFTER_AD, std::move(result)),
                    "OpenGameOverScreenWithDelay");
            } else if (auto* gc = GameController::Instance()) {
                gc->OnGameOver(std::move(result));
            }
        },
        [self](std::any rater) {
            if (auto* spawner = self.get(); spawner && self.alive())
                spawner->startRoutine(spawner->OpenReviewScreenWithDelay(REVIEW_SCREEN_DELAY, std::move(rater)),
                                      "OpenReviewScreenWithDelay");
        });
}

engine::Routine LogSpawner::OpenGameOverScreenWithDelay(float delay, GameEndedResult result) {
    co_await engine::waitSeconds(delay);
    if (auto* gc = GameController::Instance())
        gc->OnGameOver(std::move(result));
}

engine::Routine LogSpawner::OpenReviewScreenWithDelay(float delay, std::any rater) {
    co_await engine::waitSeconds(delay);
    world().services().get<ScreensLink>().openReviewScreen(std::move(rater));
}

void LogSpawner::OnLogGroupEnd(LogDirection, int) {
    discountGameOver = true;
}

void LogSpawner::OnChangeLogCharacter(ThemeLogStats* logStats) {
    currentLogStats = logStats;
}

// [SECTION] Pool warm-up

void LogSpawner::ChacheLogs() {
    if (!world().services().get<CoreLink>().coreInited())
        return;
    // Dropped only once the core is ready, so an earlier call leaves the warm-up open for a later
    // event.
    warmUpSubscription_.reset();
    startRoutine(CacheLogs(), "CacheLogs");
}

// All copies are spawned before the first goes back, otherwise the pool could hand out the same
// object again. Seven templates at 10 copies give 70 objects, which exist for one frame before
// they are despawned.
engine::Routine LogSpawner::CacheLogs() {
    combinedLogs.clear();
    for (const auto& prefab : logs)
        for (int i = 0; i < CACHED_LOGS_PER_TEMPLATE; ++i)
            combinedLogs.push_back(
                QMK::PoolManager::Spawn(prefab, {rightSpawnPos.x, SPAWN_Y, SPAWN_Z}, prefab.rotation).handle());
    co_await engine::nextFrame();
    for (const auto h : combinedLogs)
        if (auto* o = h.get(); o && h.alive())
            QMK::PoolManager::Despawn(*o);
}

} // namespace grove
