/*
 * Checks the object pool, which files instances under their prefab's name and hands them out again
 * instead of creating new ones. An active instance sits at the scene root, a kept one is inactive
 * and parented to the pool's own object. The prefab here carries a component that counts its
 * lifecycle calls and pool notifications, so a test can tell a reused object from a new one. The
 * pool is reached through static calls and comes into being on first use, as the fixture adds
 * none.
 */
#include "SceneTestSupport.h"

#include "scene/PoolManager.h"

#include "engine/core/Behaviour.h"
#include "support/AllocationCounter.h"

#include <unordered_set>

namespace grove::test {
namespace {

using QMK::PoolManager;

// Records its lifecycle and pool notifications in counters shared by the test.
struct Counters {
    int enables = 0, disables = 0, spawns = 0, despawns = 0, awakes = 0;
};

class Pooled : public engine::Behaviour, public QMK::ISpawnable {
public:
    // The prefab's builder creates the component without arguments, so it finds its counters
    // through this static. The methods do not check it for null: it must be set before the first
    // spawn.
    static inline Counters* counters = nullptr;
    void OnSpawn() override { ++counters->spawns; }
    void OnDespawn() override { ++counters->despawns; }

protected:
    void awake() override { ++counters->awakes; }
    void onEnable() override { ++counters->enables; }
    void onDisable() override { ++counters->disables; }
};

class PoolManagerTest : public SceneTest {
protected:
    PoolManagerTest() { Pooled::counters = &counters; }
    Counters counters;
    engine::Prefab log = {"Log_1", [](engine::GameObject& o) { o.addComponent<Pooled>(); }};
};

TEST_F(PoolManagerTest, SpawnCreatesANamedInstanceAndDespawnKeepsItForReuse) {
    auto& first = PoolManager::Spawn(log, {3, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(first.name(), "Log_1");
    EXPECT_EQ(first.transform().parent(), nullptr);
    EXPECT_EQ(first.transform().position(), glm::vec3(3, 0, 0));
    EXPECT_EQ(counters.spawns, 1);
    EXPECT_EQ(PoolManager::GetActivePoolSize("Log_1"), 1);

    const auto handle = first.handle();
    PoolManager::Despawn(first);
    EXPECT_EQ(counters.despawns, 1);
    EXPECT_FALSE(first.activeSelf());
    // Kept instances hang under the pool's object; the spawn below has to detach and place them
    // anew.
    EXPECT_EQ(first.transform().parent(), &PoolManager::Instance().transform());
    EXPECT_EQ(PoolManager::GetInactivePoolSize("Log_1"), 1);
    EXPECT_EQ(PoolManager::PoolNames(), (std::vector<std::string>{"Log_1"}));

    auto& again = PoolManager::Spawn(log, {-3, 1, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again.handle(), handle);
    EXPECT_EQ(again.transform().position(), glm::vec3(-3, 1, 0));
    // One awake against two enables: the second spawn woke the same object again and built
    // nothing.
    EXPECT_EQ(counters.awakes, 1);
    EXPECT_EQ(counters.enables, 2);
    EXPECT_EQ(counters.disables, 1);
    EXPECT_EQ(counters.spawns, 2);
}

TEST_F(PoolManagerTest, SteadySpawnAndDespawnCreatesNothing) {
    // Warm up: ten logs out, all back.
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 10; ++i)
        out.push_back(&PoolManager::Spawn(log));
    // Remembers which ten objects the warm-up made, to show later that the same ones keep
    // circulating.
    std::unordered_set<engine::ObjectHandle> warm;
    for (auto* o : out) {
        warm.insert(o->handle());
        PoolManager::Despawn(*o);
    }
    const auto objects = world().objectCount();

    // The engine's own activation and reparenting reuse their walk lists, so the same moves done by hand
    // allocate nothing once warm; the pool must add nothing to that either.
    auto& parent = PoolManager::Instance().transform();
    const long engineBefore = allocationCount();
    // Each round starts and ends with the objects inactive under the pool, so the pool's own
    // records stay true although it is bypassed.
    for (int round = 0; round < 100; ++round)
        for (auto* o : out) {
            o->setActive(true);
            o->transform().setParent(nullptr);
            o->setActive(false);
            o->transform().setParent(&parent);
        }
    const long engineCost = allocationCount() - engineBefore;

    const long before = allocationCount();
    for (int round = 0; round < 100; ++round) {
        // The pointer is written back because the pool may hand the objects out in another order.
        for (auto*& o : out)
            o = &PoolManager::Spawn(log, {1, 2, 3}, glm::quat(1, 0, 0, 0));
        for (auto* o : out)
            PoolManager::Despawn(*o);
    }
    // Read before the checks and the set below, which may allocate themselves.
    const long allocations = allocationCount() - before;

    EXPECT_EQ(engineCost, 0);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(world().objectCount(), objects);
    std::unordered_set<engine::ObjectHandle> now;
    for (auto* o : out)
        now.insert(o->handle());
    EXPECT_EQ(now, warm);
    EXPECT_EQ(counters.awakes, 10);
}

// With no pool under its name the object cannot be kept, so it is destroyed at once, without a
// step in between.
TEST_F(PoolManagerTest, DespawningAnUnpooledNameDestroysTheObject) {
    auto& stray = world().createObject("Stray");
    const auto h = stray.handle();
    PoolManager::Despawn(stray);
    EXPECT_FALSE(h.alive());
    EXPECT_EQ(PoolManager::GetPoolSize("Stray"), 0);
}

TEST_F(PoolManagerTest, ADelayedDespawnRunsOnceAndDeactivationCancelsIt) {
    auto& o = PoolManager::Spawn(log);
    PoolManager::Despawn(o, 0.5f);
    PoolManager::Despawn(o, 0.1f); // ignored: one is already pending
    stepSeconds(0.2);
    // At 0.2 s the ignored 0.1 s request would already have fired. At 0.55 s the first one, set
    // for 0.5 s, has.
    EXPECT_TRUE(o.activeSelf());
    stepSeconds(0.35);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(counters.despawns, 1);

    // A pending despawn is cancelled when the object is despawned (deactivated) earlier.
    auto& again = PoolManager::Spawn(log);
    ASSERT_EQ(&again, &o);
    PoolManager::Despawn(again, 0.5f);
    PoolManager::Despawn(again);
    // The same object goes out again while the old deadline still lies ahead. Had the timer
    // survived, it would take the object away at 0.5 s, within the second stepped next.
    PoolManager::Spawn(log);
    stepSeconds(1.0);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(counters.despawns, 2);
}

// ExpandPoolToSize names a target, so asking for 2 when there are 4 does nothing;
// ExpandPoolWithSize adds, taking 4 to 6. Filling up is not spawning, so OnSpawn stays silent.
TEST_F(PoolManagerTest, ExpandingFillsUpToASizeAndNeverShrinks) {
    PoolManager::ExpandPoolToSize(log, 4);
    EXPECT_EQ(PoolManager::GetInactivePoolSize("Log_1"), 4);
    PoolManager::ExpandPoolToSize(log, 2);
    EXPECT_EQ(PoolManager::GetPoolSize("Log_1"), 4);
    PoolManager::ExpandPoolWithSize(log, 2);
    EXPECT_EQ(PoolManager::GetPoolSize("Log_1"), 6);
    EXPECT_EQ(counters.spawns, 0);
    EXPECT_EQ(PoolManager::GetPoolSize("Unknown"), 0);
}

TEST_F(PoolManagerTest, AddingALiveObjectAdoptsItAndTellsItIsSpawned) {
    auto& o = world().instantiate(log);
    // The object was instantiated past the pool; its name decides which pool takes it in.
    PoolManager::AddToPool(o);
    EXPECT_EQ(PoolManager::GetActivePoolSize("Log_1"), 1);
    EXPECT_EQ(counters.spawns, 1);
    PoolManager::Despawn(o);
    PoolManager::Despawn(o); // already kept: stays kept, told again
    EXPECT_EQ(counters.despawns, 2);
    EXPECT_EQ(PoolManager::GetInactivePoolSize("Log_1"), 1);
}

TEST_F(PoolManagerTest, ClearingDestroysAndForgets) {
    auto& a = PoolManager::Spawn(log);
    auto& b = PoolManager::Spawn(log);
    PoolManager::Despawn(b);
    const auto ha = a.handle(), hb = b.handle();
    PoolManager::ClearInactiveObjects();
    EXPECT_FALSE(hb.alive());
    EXPECT_TRUE(ha.alive());
    // The name is gone although one instance is still out, and ClearObjects below still finds that
    // one.
    EXPECT_TRUE(PoolManager::PoolNames().empty());
    PoolManager::ClearObjects();
    EXPECT_FALSE(ha.alive());
    EXPECT_EQ(PoolManager::GetPoolSize("Log_1"), 0);
}

TEST_F(PoolManagerTest, ObjectsDestroyedFromOutsideDropOut) {
    auto& a = PoolManager::Spawn(log);
    world().destroy(a);
    step();
    // The destroyed instance must leave the active count, and the next spawn must not return it.
    EXPECT_EQ(PoolManager::GetActivePoolSize("Log_1"), 0);
    auto& b = PoolManager::Spawn(log);
    EXPECT_TRUE(b.activeSelf());
}

TEST_F(PoolManagerTest, ASecondPoolDestroysItselfAndThePoolSurvivesSceneLoads) {
    auto& pool = PoolManager::Instance();
    EXPECT_EQ(pool.gameObject().name(), PoolManager::OBJECT_NAME);
    auto& second = world().createObject("Another pool").addComponent<PoolManager>();
    // Asked before any step: the newcomer marks itself for destruction while it is being added.
    EXPECT_TRUE(second.gameObject().isDestroying());
    EXPECT_EQ(&PoolManager::Instance(), &pool);

    auto& kept = PoolManager::Spawn(log);
    PoolManager::Despawn(kept);
    engine().scenes().registerScene("Vell", [](engine::World&) {});
    engine().scenes().loadSceneAsync("Vell");
    // The load is asynchronous, so it gets frames in which to replace the scene.
    step(2);
    // Asked before Instance(), which would create a pool if none were left.
    EXPECT_TRUE(PoolManager::HasInstance());
    EXPECT_EQ(&PoolManager::Instance(), &pool);
    EXPECT_EQ(PoolManager::GetInactivePoolSize("Log_1"), 1);
}

} // namespace
} // namespace grove::test
