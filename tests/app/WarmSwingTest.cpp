// The game played by the automatic player: once the pools are warm, the frame of a swing (the strike probe, the
// chop, the score and the scoreboard tile it lights, the pool's delayed despawn) allocates nothing.
#include "app/GameSession.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/PoolManager.h"

#include "../support/TempDir.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace grove {
namespace {

int pooledObjects() {
    int n = 0;
    for (const std::string& name : QMK::PoolManager::PoolNames())
        n += QMK::PoolManager::GetPoolSize(name);
    return n;
}

bool inRun() {
    const auto* gc = GameController::Instance();
    return gc && gc->isGameSessionActive;
}

TEST(WarmSwingTest, ASwingInWarmPlayAllocatesNothing) {
    test::TempDir dir;
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.autoplaySkill = 1.0;
    o.seed = 7;
    o.dataDir = dir.path().string();
    GameSession session(o);

    // Warm: twelve minutes of play (the score's text has grown, every kind of log has split) and a pool that has
    // kept its size for a minute. A headless run draws nothing, so this takes a few seconds.
    int pooled = pooledObjects(), stable = 0;
    for (int i = 0; i < 60 * 60 * 60 && (i < 60 * 60 * 12 || stable < 3600); ++i) {
        session.step();
        const int now = pooledObjects();
        stable = now == pooled ? stable + 1 : 0;
        pooled = now;
    }

    int swings = 0;
    const engine::Subscription counting = EventsController::OnPlayerHit.subscribe([&swings] { ++swings; });
    int checked = 0;
    std::string allocating;
    for (int frame = 0; frame < 60 * 60 * 20 && checked < 40; ++frame) {
        if (!inRun()) {
            session.step();
            continue;
        }
        const int swingsBefore = swings, pooledBefore = pooledObjects();
        const long before = test::threadAllocationCount();
        session.step();
        const long made = test::threadAllocationCount() - before;
        // A pool that had to grow is not warm yet: that frame builds a whole prefab.
        if (swings == swingsBefore || pooledObjects() != pooledBefore)
            continue;
        ++checked;
        if (made > 0)
            allocating += " swing " + std::to_string(checked) + ": " + std::to_string(made);
    }
    EXPECT_GE(checked, 20) << "too few warm swings were played";
    EXPECT_EQ(allocating, "") << "warm swings that allocated (count of allocations)";
}

} // namespace
} // namespace grove
