/*
 * Checks in which order the World calls component hooks when objects are created, switched,
 * reparented and destroyed, also from inside a running hook. Recorder components write lines such
 * as "a.awake" into the scene's Journal, and a test compares that list with the expected one. The
 * table tests go through runCases, which gives each Case a fresh Scene and journals its action
 * alone. The later tests drive a Scene directly to cover prefabs, throwing hooks, lookups and
 * scene changes.
 */
#include "Recorder.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::Journal;
using test::Recorder;
using Seq = std::vector<std::string>;

// One frame's script phases, without fixed steps.
void frame(World& w) {
    // The clock moves first, so hooks in the first frame see a frameCount of 1. The flush comes
    // last, which is why objects destroyed during the frame get onDisable and onDestroy after
    // lateUpdate.
    w.clock().beginFrame(1.0 / 60.0);
    w.update();
    w.lateUpdate();
    w.flushDestroyed();
}

struct Scene {
    Journal j; // declared first: the world's teardown still writes to it
    World world;

    // The object is active from the start, so under active parents awake and onEnable are
    // journaled before this returns. The world owns the component; the reference is good until the
    // object is destroyed.
    Recorder& make(const std::string& name, Transform* parent = nullptr) {
        return world.createObject(name, parent).addComponent<Recorder>(j, name);
    }
    Recorder& makeInactive(const std::string& name) {
        auto& o = world.createObject(name);
        // Must come before addComponent, or awake and onEnable would run at once.
        o.setActive(false);
        return o.addComponent<Recorder>(j, name);
    }
    // Finds inactive objects too.
    GameObject& obj(const std::string& name) {
        // Sees objects that carry a Recorder, and takes the first with a matching name. Objects
        // already marked for destruction are not found, even before the flush.
        for (auto* r : world.findObjectsOfType<Recorder>(true))
            if (r->gameObject().name() == name)
                return r->gameObject();
        throw std::runtime_error("no object " + name);
    }
};

struct Case {
    const char* what;
    std::function<void(Scene&)> setup; // not journaled
    std::function<void(Scene&)> action;
    Seq expected;
};

// Runs the cases one by one; a mismatch is reported with the case's text and the rest still run.
// The comparison comes before the Scene is torn down, so teardown hooks stay out of it.
void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        Scene s;
        if (c.setup)
            c.setup(s);
        // Drops what setup journaled, such as the awake and onEnable lines of make().
        s.j.clear();
        c.action(s);
        EXPECT_EQ(s.j, c.expected) << c.what;
    }
}

TEST(LifecycleTest, HookSequencesForCommonChanges) {
    runCases({
        {"add to an active object", {}, [](Scene& s) { s.make("a"); }, {"a.awake", "a.onEnable"}},
        {"first frame starts before update",
         [](Scene& s) { s.make("a"); },
         [](Scene& s) { frame(s.world); },
         {"a.start", "a.update", "a.lateUpdate"}},
        {"deactivate then activate does not start again",
         [](Scene& s) {
             s.make("a");
             frame(s.world);
         },
         [](Scene& s) {
             s.obj("a").setActive(false);
             s.obj("a").setActive(true);
             frame(s.world);
         },
         {"a.onDisable", "a.onEnable", "a.update", "a.lateUpdate"}},
        {"destroy is deferred to the end of the frame",
         [](Scene& s) {
             s.make("a");
             frame(s.world);
         },
         [](Scene& s) {
             s.world.destroy(s.obj("a"));
             // A marker between request and flush: hooks run by destroy() itself would land before
             // it. The frame that follows must also skip update for the doomed object.
             s.j.push_back("requested");
             frame(s.world);
         },
         {"requested", "a.onDisable", "a.onDestroy"}},
        {"parent deactivation reaches children, parents first",
         [](Scene& s) { s.make("c", &s.make("p").transform()); },
         [](Scene& s) { s.obj("p").setActive(false); },
         {"p.onDisable", "c.onDisable"}},
        {"destroying a parent destroys children, parents first",
         [](Scene& s) { s.make("c", &s.make("p").transform()); },
         [](Scene& s) {
             s.world.destroy(s.obj("p"));
             // The whole tree is disabled before the first onDestroy, hence p, c, p, c and not p,
             // p, c, c.
             s.world.flushDestroyed();
         },
         {"p.onDisable", "c.onDisable", "p.onDestroy", "c.onDestroy"}},
        {"a child under an inactive parent waits for awake",
         [](Scene& s) { s.makeInactive("p"); },
         [](Scene& s) {
             s.make("c", &s.obj("p").transform());
             // Shows that make() journaled nothing for c. On activation p gets both its hooks
             // before c gets its first.
             s.j.push_back("added");
             s.obj("p").setActive(true);
         },
         {"added", "p.awake", "p.onEnable", "c.awake", "c.onEnable"}},
        {"a disabled component is awake but not enabled",
         {},
         [](Scene& s) {
             auto& o = s.world.createObject("a");
             o.setActive(false);
             auto& r = o.addComponent<Recorder>(s.j, "a");
             // Done while the object is inactive, so the component is already disabled when it
             // wakes. Activation then gives awake alone, the first frame gives nothing, and
             // enabling brings onEnable, with start following in the second frame.
             r.setEnabled(false);
             o.setActive(true);
             frame(s.world);
             r.setEnabled(true);
             frame(s.world);
         },
         {"a.awake", "a.onEnable", "a.start", "a.update", "a.lateUpdate"}},
        {"reparenting under an inactive parent disables",
         [](Scene& s) {
             s.make("p").gameObject().setActive(false);
             s.make("c");
         },
         [](Scene& s) { s.obj("c").transform().setParent(&s.obj("p").transform()); },
         {"c.onDisable"}},
        {"a never awoken component gets no onDestroy",
         [](Scene& s) { s.makeInactive("p"); },
         [](Scene& s) {
             s.make("c", &s.obj("p").transform());
             // Neither object was ever awake, so the flush removes both without a single hook.
             s.world.destroy(s.obj("p"));
             s.world.flushDestroyed();
         },
         {}},
    });
}

TEST(LifecycleTest, ReentrantChangesInsideHooks) {
    runCases({
        {"disabling itself in onEnable pairs the hooks",
         {},
         [](Scene& s) {
             auto& o = s.world.createObject("a");
             o.setActive(false);
             auto& r = o.addComponent<Recorder>(s.j, "a");
             // Runs inside onEnable. The matching onDisable must follow, and the frame afterwards
             // must not start or update the object.
             r.onEnabled = [&o] { o.setActive(false); };
             o.setActive(true);
             frame(s.world);
         },
         {"a.awake", "a.onEnable", "a.onDisable"}},
        {"an object created in update starts next frame",
         [](Scene& s) {
             auto& a = s.make("a");
             a.onUpdate = [&s, &a] {
                 // True in the first frame. There b wakes at once but gets no start, update or
                 // lateUpdate; its start opens the second frame, ahead of a.update.
                 if (s.world.clock().frameCount() == 1)
                     s.make("b");
                 a.onUpdate = nullptr;
             };
         },
         [](Scene& s) {
             frame(s.world);
             frame(s.world);
         },
         {"a.start", "a.update", "b.awake", "b.onEnable", "a.lateUpdate", "b.start", "a.update", "b.update",
          "a.lateUpdate", "b.lateUpdate"}},
        {"an object created in start starts in the same frame",
         [](Scene& s) { s.make("a").onStart = [&s] { s.make("b"); }; },
         [](Scene& s) { frame(s.world); },
         {"a.start", "b.awake", "b.onEnable", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}},
        {"destroyed in update gets no more hooks this frame",
         [](Scene& s) {
             s.make("a");
             s.make("b");
             frame(s.world);
         },
         [](Scene& s) {
             // a was made first and updates first, so b is marked before its turn: it loses update
             // and lateUpdate and goes in the flush of the same frame.
             s.obj("a").getComponent<Recorder>()->onUpdate = [&s] { s.world.destroy(s.obj("b")); };
             frame(s.world);
         },
         {"a.update", "a.lateUpdate", "b.onDisable", "b.onDestroy"}},
        {"destroying another object in onDestroy flushes it in the same call",
         [](Scene& s) {
             // The name is looked up when the hook runs, so b may be made afterwards. The flush
             // has to pick up work added while it is running, leaving an object count of 0.
             s.make("a").onDestroyed = [&s] { s.world.destroy(s.obj("b")); };
             s.make("b");
         },
         [](Scene& s) {
             s.world.destroy(s.obj("a"));
             s.world.flushDestroyed();
             s.j.push_back(std::to_string(s.world.objectCount()));
         },
         {"a.onDisable", "a.onDestroy", "b.onDisable", "b.onDestroy", "0"}},
        {"disabling a sibling during update skips its update",
         [](Scene& s) {
             s.make("a");
             s.make("b");
             frame(s.world);
             s.obj("a").getComponent<Recorder>()->onUpdate = [&s] { s.obj("b").setActive(false); };
         },
         [](Scene& s) { frame(s.world); },
         {"a.update", "b.onDisable", "a.lateUpdate"}},
    });
}

TEST(LifecycleTest, InstantiateBuildsTheWholeTemplateBeforeAwake) {
    Scene s;
    Prefab prefab{"Log", [&s](GameObject& o) {
                      o.addComponent<Recorder>(s.j, "root");
                      // Written between adding the root's component and creating the child. Since
                      // it comes first in the journal, awake is held back until this function
                      // returns, and hooks can rely on the children being there.
                      s.j.push_back("built root");
                      s.world.createObject("child", &o.transform()).addComponent<Recorder>(s.j, "child");
                  }};
    prefab.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    GameObject& a = s.world.instantiate(prefab, glm::vec3(1, 2, 3), prefab.rotation);
    EXPECT_EQ(s.j, (Seq{"built root", "root.awake", "root.onEnable", "child.awake", "child.onEnable"}));
    EXPECT_EQ(a.name(), "Log");
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 2, 3));
    GameObject& b = s.world.instantiate(prefab);
    EXPECT_NE(a.instanceId(), b.instanceId());
    EXPECT_EQ(b.transform().childCount(), 1u);
}

TEST(LifecycleTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        // Throws in every frame. The two log lines expected for two frames show that the component
        // is neither switched off nor silenced after its first failure.
        void update() override { throw std::runtime_error("boom"); }
    };
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    Scene s;
    s.world.createObject("bad").addComponent<Thrower>();
    s.make("good");
    frame(s.world);
    frame(s.world);
    // The sink refers to the local vector, so it is replaced before that goes out of scope.
    Log::setSink({});
    EXPECT_EQ(std::count(s.j.begin(), s.j.end(), "good.update"), 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "update of bad failed: boom");
}

TEST(LifecycleTest, FindObjectOfTypeSkipsInactiveAndDestroyed) {
    Scene s;
    auto& a = s.make("a");
    auto& b = s.make("b");
    EXPECT_EQ(s.world.findObjectOfType<Recorder>(), &a);
    a.gameObject().setActive(false);
    EXPECT_EQ(s.world.findObjectOfType<Recorder>(), &b);
    EXPECT_EQ(s.world.findObjectOfType<Recorder>(true), &a);
    s.world.destroy(b.gameObject());
    // b is marked but not flushed, and a is inactive, so nothing qualifies. With inactive ones
    // included, the next search finds a alone.
    EXPECT_EQ(s.world.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(s.world.findObjectsOfType<Recorder>(true).size(), 1u);
}

TEST(LifecycleTest, FindActiveSkipsAnInactiveNamesakeAndLooksDeeper) {
    Scene s;
    auto& root = s.make("root");
    auto& panel = s.make("panel", &root.transform());
    auto& hidden = s.make("Button", &panel.transform());
    auto& deeper = s.make("row", &panel.transform());
    auto& shown = s.make("Button", &deeper.transform());
    EXPECT_EQ(root.transform().findActive("Button"), &hidden.transform());
    hidden.gameObject().setActive(false);
    EXPECT_EQ(root.transform().findActive("Button"), &shown.transform());
    // The shown button is still active itself; its inactive parent is enough to rule it out.
    deeper.gameObject().setActive(false);
    EXPECT_EQ(root.transform().findActive("Button"), nullptr);
    EXPECT_EQ(root.transform().findActive("root"), &root.transform());
}

TEST(LifecycleTest, SceneObjectsGoWhilePersistentOnesStay) {
    Scene s;
    // Set before the objects are made, so that they belong to scene 1 and destroySceneObjects(1)
    // applies to them.
    s.world.setActiveScene(1);
    auto& keep = s.make("keep");
    s.make("child", &keep.transform());
    s.make("drop");
    s.world.dontDestroyOnLoad(s.obj("child")); // applies to its root
    s.world.destroySceneObjects(1);
    s.world.flushDestroyed();
    EXPECT_EQ(s.world.objectCount(), 2u);
    // Keeping the child moved its root out of scene 1, which is how both escaped; "drop" was the
    // one object removed.
    EXPECT_EQ(keep.gameObject().scene(), World::DONT_DESTROY_ON_LOAD);
}

} // namespace
} // namespace engine
