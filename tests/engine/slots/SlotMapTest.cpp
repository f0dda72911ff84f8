/*
 * Pins down the handle rules of SlotMap, which owns its values, and SlotPool, which only points at
 * them. An id pairs a slot index with a generation; a lookup succeeds while both match, and
 * removal makes the old id stale even after the slot is filled again.
 */
#include "engine/slots/SlotMap.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// A facility's own id type: the slot map only needs the two fields.
struct ThingId {
    // Zero in both fields is the null id, so a default id must match nothing.
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

TEST(SlotMapTest, IdIsStaleAfterRemove) {
    SlotMap<std::string> map;
    const SlotId id = map.emplace("log");
    ASSERT_NE(map.get(id), nullptr);
    EXPECT_EQ(*map.get(id), "log");

    // Removal hands ownership back to the caller, so the value outlives its slot.
    std::unique_ptr<std::string> removed = map.remove(id);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(*removed, "log");
    EXPECT_EQ(map.get(id), nullptr);
    EXPECT_FALSE(map.contains(id));
    EXPECT_EQ(map.remove(id), nullptr); // a second remove of the same id does nothing
    EXPECT_EQ(map.size(), 0u);
}

// The freed slot 0 goes from generation 1 to 2, so the first id still points at a used slot but no
// longer matches. The neighbour is untouched.
TEST(SlotMapTest, ReuseBumpsGenerationAndOldIdStaysStale) {
    SlotMap<int, ThingId> map;
    const ThingId first = map.emplace(1);
    const ThingId keep = map.emplace(2);
    map.remove(first);

    const ThingId second = map.emplace(3);
    EXPECT_EQ(second.index, first.index); // the freed slot is reused
    EXPECT_EQ(second.generation, first.generation + 1);
    EXPECT_EQ(map.get(first), nullptr);
    ASSERT_NE(map.get(second), nullptr);
    EXPECT_EQ(*map.get(second), 3);
    EXPECT_EQ(*map.get(keep), 2);
    EXPECT_EQ(map.size(), 2u);
}

TEST(SlotMapTest, ZeroAndOutOfRangeIdsNeverMatch) {
    SlotMap<int> map;
    EXPECT_EQ(map.get(SlotId{}), nullptr); // nothing stored yet
    const SlotId id = map.emplace(7);
    EXPECT_EQ(id.index, 0u);
    EXPECT_EQ(id.generation, 1u);
    EXPECT_TRUE(static_cast<bool>(id));
    EXPECT_EQ(map.get(SlotId{0, 0}), nullptr); // a zeroed id names slot 0 but never its generation
    // Index 5 lies past the single slot in use, so the lookup must check the range before it
    // compares generations.
    EXPECT_EQ(map.get(SlotId{5, 1}), nullptr);
    EXPECT_EQ(map.remove(SlotId{0, 0}), nullptr);
    EXPECT_EQ(*map.get(id), 7);
}

// Code may keep a pointer to a value while others are added. A thousand inserts are enough to make
// plain contiguous storage move.
TEST(SlotMapTest, ValueAddressIsStableWhileTheMapGrows) {
    SlotMap<int> map;
    const SlotId id = map.emplace(1);
    const int* before = map.get(id);
    for (int i = 0; i < 1000; ++i)
        map.emplace(i);
    EXPECT_EQ(map.get(id), before);
}

TEST(SlotPoolTest, DoesNotOwnAndGoesStaleOnRemove) {
    int a = 1, b = 2;
    SlotPool<int> pool;
    const SlotId ia = pool.add(&a);
    EXPECT_EQ(pool.get(ia), &a);
    // Forgets the pointer and leaves the pointee alone; the caller must keep it alive while it is
    // in the pool.
    pool.remove(ia);
    EXPECT_EQ(pool.get(ia), nullptr);
    EXPECT_EQ(a, 1);

    const SlotId ib = pool.add(&b);
    EXPECT_EQ(ib.index, ia.index);
    EXPECT_NE(ib.generation, ia.generation);
    EXPECT_EQ(pool.get(ia), nullptr);
    EXPECT_EQ(pool.get(ib), &b);
}

} // namespace
} // namespace engine
