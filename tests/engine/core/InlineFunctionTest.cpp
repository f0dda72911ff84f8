#include "engine/core/InlineFunction.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

namespace engine {
namespace {

// Captures up to the capacity stay in place; bigger ones still work, from the heap; moving hands the callable
// over (its captures are not copied, and released once).
TEST(InlineFunctionTest, SmallCapturesStayInPlaceAndLargeOnesStillWork) {
    auto shared = std::make_shared<int>(5);
    std::array<char, 64> medium{};
    medium[63] = 2;
    std::array<char, 400> large{};
    large[399] = 3;

    const long before = grove::test::threadAllocationCount();
    InlineFunction<int(int)> small = [shared, medium](int x) { return x * *shared + medium[63]; };
    std::function<int()> wrapped = [] { return 7; }; // a std::function moved in fits too
    InlineFunction<int()> fromStd = std::move(wrapped);
    EXPECT_EQ(grove::test::threadAllocationCount(), before);
    EXPECT_EQ(small(3), 17);
    EXPECT_EQ(fromStd(), 7);

    InlineFunction<int()> big = [large] { return large[399]; };
    EXPECT_EQ(big(), 3);

    EXPECT_EQ(shared.use_count(), 2);
    InlineFunction<int(int)> moved = std::move(small);
    EXPECT_FALSE(small);
    EXPECT_EQ(moved(1), 7);
    EXPECT_EQ(shared.use_count(), 2);
    moved = nullptr;
    EXPECT_EQ(shared.use_count(), 1);

    InlineFunction<int()> bigMoved = std::move(big);
    EXPECT_EQ(bigMoved(), 3);
}

TEST(InlineFunctionTest, EmptyOnesSayEmptyAndThrowWhenCalled) {
    InlineFunction<void()> none;
    InlineFunction<void()> fromNull = nullptr;
    InlineFunction<void()> fromEmptyStd = std::function<void()>();
    void (*noPointer)() = nullptr;
    InlineFunction<void()> fromNullPointer = noPointer;
    for (const auto* f : {&none, &fromNull, &fromEmptyStd, &fromNullPointer}) {
        EXPECT_FALSE(*f);
        EXPECT_THROW((*f)(), std::bad_function_call);
    }
}

} // namespace
} // namespace engine
