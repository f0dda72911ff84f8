/*
 * Tests the services that belong to one scene and are found by their type. The fixture registers
 * two scenes that write their name into their own Tally, then swaps them, while a TallyReader
 * records which tally it still sees on its way out. The plain tests use SceneServices alone, with
 * Goodbye objects logging the order in which services are destroyed.
 */
#include "engine/core/Behaviour.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A scene's shared record: which scene made it, and a log of the order services go.
struct Tally {
    std::string scene;
    int chops = 0;
};
// Says its name when it goes; N makes distinct service types.
template <int N> struct Goodbye {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Goodbye() = default;
    Goodbye(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    // A copy would log the same name a second time when destroyed and spoil the order checks.
    Goodbye(const Goodbye&) = delete;
    Goodbye& operator=(const Goodbye&) = delete;
    ~Goodbye() {
        if (log)
            log->push_back(name);
    }
};

// Reads its scene's tally when it is destroyed, as a follower that unsubscribes in onDestroy would.
struct TallyReader : Behaviour {
    std::string* seen;
    explicit TallyReader(std::string* s) : seen(s) {}
    void onDestroy() override {
        // Uses find(), not get(): get() would make a fresh, empty tally if the scene's own were
        // already gone, and hide the mistake.
        if (auto* t = world().services().find<Tally>())
            *seen = t->scene;
    }
};

struct SceneServicesTest : ::testing::Test {
    World world;
    SceneManager scenes{world};
    std::string seenAtDestroy;

    void SetUp() override {
        for (const char* name : {"InitialScene", "Vell"})
            scenes.registerScene(name, [this, name](World& w) {
                w.services().get<Tally>().scene = name;
                w.createObject("reader").addComponent<TallyReader>(&seenAtDestroy);
            });
    }
    // Runs one whole frame in order. A load asked for beforehand is finished when this returns, so
    // the tests read the new scene's services straight after.
    void frame() {
        world.clock().beginFrame(1.0 / 60.0);
        world.update();
        world.flushDestroyed();
        scenes.endOfFrame();
    }
};

TEST_F(SceneServicesTest, EachSceneHasItsOwnAndTheOldOnesObjectsSeeTheirsUntilTheyAreGone) {
    scenes.loadSceneAsync("InitialScene");
    frame();
    // Marks the first scene's tally; a count of 0 after the switch proves the second scene got a
    // new one.
    world.services().get<Tally>().chops = 7;

    scenes.loadSceneAsync("Vell");
    frame();
    // The old reader found its own scene's name, so the old services outlived the old objects.
    EXPECT_EQ(seenAtDestroy, "InitialScene");
    EXPECT_EQ(world.services().get<Tally>().scene, "Vell");
    EXPECT_EQ(world.services().get<Tally>().chops, 0);
}

TEST(SceneServices, GetMakesOneFindDoesNotAndTheyGoInReverseOrder) {
    std::vector<std::string> log;
    {
        SceneServices services;
        EXPECT_EQ(services.find<Tally>(), nullptr);
        Tally& first = services.get<Tally>();
        EXPECT_EQ(&services.get<Tally>(), &first);
        EXPECT_EQ(services.find<Tally>(), &first);
        services.emplace<Goodbye<1>>(&log, "made first");
        services.emplace<Goodbye<2>>(&log, "made second");
        // The arguments reach the constructor as in parentheses: three elements of value 1, not
        // the two elements 3 and 1.
        services.emplace<std::vector<int>>(3, 1);
        EXPECT_EQ(services.get<std::vector<int>>().size(), 3u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"made second", "made first"}));
}

TEST(SceneServices, EmplaceReplacesTheOldServiceAtOnce) {
    std::vector<std::string> log;
    SceneServices services;
    services.emplace<Goodbye<1>>(&log, "old");
    services.emplace<Goodbye<1>>(&log, "new");
    // Checked while services is still alive: only the replaced object has gone.
    EXPECT_EQ(log, std::vector<std::string>{"old"});
    EXPECT_EQ(services.get<Goodbye<1>>().name, "new");
}

} // namespace
} // namespace engine
