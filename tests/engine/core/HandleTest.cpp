/*
 * Checks that object and component handles notice when their target goes away, whether by
 * destruction or with the whole world. Destruction has two stages: destroy() makes alive() false
 * at once, and flushDestroyed() then makes get() return null.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

namespace engine {
namespace {

struct Marker : Behaviour {};

TEST(HandleTest, HandlesDetectDestroyedTargets) {
    World w;
    GameObject& o = w.createObject("a");
    Marker& m = o.addComponent<Marker>();
    const ObjectHandle oh = o.handle();
    const ComponentHandle<Marker> mh = handleOf(m);
    EXPECT_EQ(oh.get(), &o);
    EXPECT_EQ(mh.get(), &m);

    w.destroy(o);
    // Until the end of the frame the object is still reachable but no longer alive.
    EXPECT_EQ(oh.get(), &o);
    EXPECT_FALSE(oh.alive());
    EXPECT_FALSE(mh.alive());
    w.flushDestroyed();
    EXPECT_EQ(oh.get(), nullptr);
    EXPECT_EQ(mh.get(), nullptr);

    // A new object reusing the slot does not revive the old handle.
    GameObject& again = w.createObject("b");
    // The equal index proves that the slot was reused, so the null below can't be explained by an
    // empty slot.
    EXPECT_EQ(again.handle().index, oh.index);
    EXPECT_EQ(oh.get(), nullptr);
    EXPECT_TRUE(again.handle().alive());
}

TEST(HandleTest, HandlesOutliveTheirWorld) {
    ObjectHandle h;
    {
        World w;
        h = w.createObject("a").handle();
        EXPECT_TRUE(h.alive());
    }
    EXPECT_EQ(h.get(), nullptr);
    World other; // may take the same registry slot
    other.createObject("b");
    EXPECT_EQ(h.get(), nullptr);
    // A default handle refers to nothing and counts as not alive.
    EXPECT_FALSE(ObjectHandle{}.alive());
}

TEST(HandleTest, HandlesAreHashableKeys) {
    World w;
    std::unordered_set<ObjectHandle> seen{w.createObject("a").handle(), w.createObject("b").handle()};
    EXPECT_EQ(seen.size(), 2u);
    // This handle is fetched anew, so finding it shows that equality and hash depend on the
    // target, not on the handle instance.
    EXPECT_TRUE(seen.count(w.rootObjects()[0]->handle()));
}

TEST(HandleTest, DestroyingOneComponentKeepsItsObject) {
    World w;
    GameObject& o = w.createObject("a");
    Marker& m = o.addComponent<Marker>();
    auto h = handleOf(m);
    w.destroy(m);
    // The lookup hides the component as soon as destruction is requested, before the flush.
    EXPECT_EQ(o.getComponent<Marker>(), nullptr);
    w.flushDestroyed();
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_TRUE(o.handle().alive());
    EXPECT_TRUE(o.components().empty());
}

} // namespace
} // namespace engine
