/*
 * Checks the random generator against known sequences, against std::mt19937 and against a second
 * instance with the same seed. The raw 32-bit outputs are pinned first; the double, float, int and
 * byte draws are then expressed through them, so the tests fix both the value of a draw and how
 * many outputs it uses. That number matters as much as the value, because one extra or missing
 * output shifts everything drawn afterwards from the same seed. Invalid ranges, keys and buffers
 * are checked by exception type and by message.
 */
#include "game/MersenneTwister.h"

#include "support/MessageOf.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <concepts>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove {
namespace {

// Lets the class be passed to the standard distributions and std::shuffle, which need an unsigned
// result type with constant min() and max().
static_assert(std::uniform_random_bit_generator<MersenneTwister>);

using test::messageOf;

// The reference program's init_genrand(5489) sequence, which std::mt19937's default seed also gives; the
// 10000th output is the value the C++ standard requires of std::mt19937.
TEST(MersenneTwisterTest, SingleValueSeedMatchesTheReferenceSequence) {
    MersenneTwister rand(5489);
    const std::uint32_t first[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (const std::uint32_t expected : first)
        EXPECT_EQ(rand.NextUInt32(), expected);
    // Five outputs are already used, so 9994 are thrown away here and the next one is the 10000th.
    for (int i = 5; i < 9999; ++i)
        rand.NextUInt32();
    EXPECT_EQ(rand.NextUInt32(), 4123659995u);
}

// The reference program's published output for init_by_array({0x123, 0x234, 0x345, 0x456}).
TEST(MersenneTwisterTest, KeyArraySeedMatchesTheReferenceSequence) {
    const std::array<std::int32_t, 4> key = {0x123, 0x234, 0x345, 0x456};
    MersenneTwister rand(key);
    const std::uint32_t expected[] = {
        1067595299u, 955945823u,  477289528u,  4107218783u, 4228976476u, 3344332714u, 3355579695u,
        227628506u,  810200273u,  2591290167u, 2560260675u, 3242736208u, 646746669u,  1479517882u,
        4245472273u, 1143372638u, 3863670494u, 3221021970u, 1773610557u, 1138697238u, 1421897700u,
        1269916527u, 2859934041u, 1764463362u, 3874892047u,
    };
    for (const std::uint32_t value : expected)
        EXPECT_EQ(rand.NextUInt32(), value);
}

// The generator produces its state in blocks of 624 words, so 2000 outputs cross several
// regenerations. Negative seeds are taken modulo 2^32: -1 seeds like 4294967295.
TEST(MersenneTwisterTest, SingleValueSeedsMatchStdMt19937AcrossRegenerations) {
    const int seeds[] = {0, 1, 42, 5489, 19650218, -1, INT_MIN, INT_MAX};
    for (const int seed : seeds) {
        MersenneTwister rand(seed);
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(rand.NextUInt32(), reference()) << "seed " << seed << " output " << i;
    }
}

TEST(MersenneTwisterTest, KeyWordsAreTakenAsUnsigned) {
    const std::array<std::int32_t, 2> negative = {-1, INT_MIN};
    MersenneTwister a(negative);
    MersenneTwister b(negative);
    EXPECT_EQ(a.NextUInt32(), b.NextUInt32());
    // A one-word key differs from the single-value seeding of the same word.
    const std::array<std::int32_t, 1> one = {5489};
    EXPECT_NE(MersenneTwister(one).NextUInt32(), MersenneTwister(5489).NextUInt32());
}

// Seeding from a key mixes its words into the state and needs at least one to read, so an empty
// span is refused at construction.
TEST(MersenneTwisterTest, EmptyKeyIsRejected) {
    EXPECT_EQ(messageOf([] { MersenneTwister rand(std::span<const std::int32_t>{}); }),
              MersenneTwister::kEmptyKeyMessage);
    EXPECT_THROW(MersenneTwister(std::span<const std::int32_t>{}), std::invalid_argument);
}

TEST(MersenneTwisterTest, DoubleDrawsTakeTheHighBitsOfTwoOutputsFirstOneFirst) {
    for (int seed = 0; seed < 50; ++seed) {
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        // Builds a 53-bit integer from 27 high bits of one output and 26 of the next; 67108864 is
        // 2^26 and makes room for the second part. The two draws are separate statements because
        // the order of calls inside one expression is not fixed, and swapping them would give
        // another number.
        const auto bits53 = [&reference] {
            const std::uint32_t a = reference() >> 5;
            const std::uint32_t b = reference() >> 6;
            return static_cast<double>(a) * 67108864.0 + static_cast<double>(b);
        };
        MersenneTwister rand(seed);
        // Both generators advance by two outputs per line, so the order of these lines is part of
        // the test. The plain draws divide by 2^53 and stay below 1. Passing true divides by 2^53
        // - 1, which lets the largest value reach exactly 1. The positive draws add 0.5 first, so
        // a draw of zero bits still gives more than 0. The float versions narrow the finished
        // double and use no fewer outputs.
        EXPECT_EQ(rand.NextDouble(), bits53() / 9007199254740992.0);
        EXPECT_EQ(rand.NextDouble(false), bits53() / 9007199254740992.0);
        EXPECT_EQ(rand.NextDouble(true), bits53() / 9007199254740991.0);
        EXPECT_EQ(rand.NextDoublePositive(), (bits53() + 0.5) / 9007199254740991.0);
        EXPECT_EQ(rand.NextSingle(), static_cast<float>(bits53() / 9007199254740992.0));
        EXPECT_EQ(rand.NextSingle(true), static_cast<float>(bits53() / 9007199254740991.0));
        EXPECT_EQ(rand.NextSinglePositive(), static_cast<float>((bits53() + 0.5) / 9007199254740991.0));
    }
}

TEST(MersenneTwisterTest, UnitDrawsStayInTheirIntervals) {
    MersenneTwister rand(7);
    for (int i = 0; i < 20000; ++i) {
        const double d = rand.NextDouble();
        ASSERT_TRUE(d >= 0.0 && d < 1.0);
        const double p = rand.NextDoublePositive();
        ASSERT_TRUE(p > 0.0 && p < 1.0);
        const float f = rand.NextSingle();
        ASSERT_TRUE(f >= 0.0f && f < 1.0f);
        const float fp = rand.NextSinglePositive();
        ASSERT_TRUE(fp > 0.0f && fp < 1.0f);
    }
}

// The twin has the same seed and supplies the double behind each int. A draw of 0.73 with a
// maximum of 10 gives 7, and with the range -5 to 5 gives -5 + 7 = 2. The maxima start at 2
// because smaller ones take no draw at all.
TEST(MersenneTwisterTest, IntDrawsTruncateTheDoubleDraw) {
    MersenneTwister rand(99);
    MersenneTwister twin(99);
    const int maxima[] = {2, 3, 10, 100, 256, 1000000, INT_MAX};
    for (const int max : maxima) {
        EXPECT_EQ(rand.Next(max), static_cast<int>(twin.NextDouble() * max)) << max;
        EXPECT_EQ(rand.Next(-5, max - 5), -5 + static_cast<int>(twin.NextDouble() * max)) << max;
    }
    // Without arguments INT_MAX is the exclusive upper bound.
    EXPECT_EQ(rand.Next(), static_cast<int>(twin.NextDouble() * INT_MAX));
}

TEST(MersenneTwisterTest, RangeEdgeCases) {
    struct Case {
        int min;
        int max;
        int lowest;  // expected smallest value seen
        int highest; // expected largest value seen
    };
    const Case cases[] = {
        {0, 1, 0, 0}, {1, 3, 1, 2}, {1, 100, 1, 99}, {0, 101, 0, 100}, {-5, -3, -5, -4}, {2, 5, 2, 4},
    };
    for (const auto& c : cases) {
        MersenneTwister rand(c.min * 31 + c.max);
        std::set<int> seen;
        // The widest range has 101 values, so 20000 draws hit a value about 200 times on average.
        // Lowest, highest and the number of distinct values together show that the upper bound is
        // left out and that no value in between is missing.
        for (int i = 0; i < 20000; ++i)
            seen.insert(rand.Next(c.min, c.max));
        EXPECT_EQ(*seen.begin(), c.lowest) << c.min << ".." << c.max;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.min << ".." << c.max;
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << c.min << ".." << c.max;
    }
}

TEST(MersenneTwisterTest, SingleValueRangesDoNotDraw) {
    MersenneTwister rand(3);
    MersenneTwister twin(3);
    EXPECT_EQ(rand.Next(0, 1), 0);
    EXPECT_EQ(rand.Next(41, 42), 41);
    // A maximum of 0 is accepted and gives 0, unlike an explicit range with equal bounds, which
    // throws.
    EXPECT_EQ(rand.Next(0), 0);
    EXPECT_EQ(rand.Next(1), 0);
    // The twin has drawn nothing yet, so equal outputs prove that the four calls above used none.
    EXPECT_EQ(rand.NextUInt32(), twin.NextUInt32());
}

TEST(MersenneTwisterTest, BadRangesThrowOutOfRangeWithAClearMessage) {
    MersenneTwister rand(1);
    struct Case {
        // The lambdas hold the generator by reference and run twice per case, once for the
        // exception type and once for its text.
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { rand.Next(3, 3); }, MersenneTwister::kMaxNotAboveMinMessage},
        {[&] { rand.Next(5, 5); }, MersenneTwister::kMaxNotAboveMinMessage},
        {[&] { rand.Next(5, 4); }, MersenneTwister::kMaxNotAboveMinMessage},
        {[&] { rand.Next(INT_MAX, INT_MIN); }, MersenneTwister::kMaxNotAboveMinMessage},
        {[&] { rand.Next(-1); }, MersenneTwister::kNegativeMaxMessage},
        {[&] { rand.Next(INT_MIN); }, MersenneTwister::kNegativeMaxMessage},
        {[&] { rand.NextUInt32(7u, 7u); }, MersenneTwister::kMaxNotAboveMinMessage},
        {[&] { rand.NextUInt32(8u, 7u); }, MersenneTwister::kMaxNotAboveMinMessage},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(c.call(), std::out_of_range);
        EXPECT_EQ(messageOf(c.call), c.message);
    }
}

// The width of this range is 2^32 - 1 and does not fit in an int, so the subtraction has to be
// done in a wider or unsigned type. INT_MAX itself stays excluded.
TEST(MersenneTwisterTest, FullIntRangeNeitherOverflowsNorFails) {
    MersenneTwister rand(11);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = rand.Next(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        ASSERT_LT(v, INT_MAX);
    }
    EXPECT_TRUE(negative && positive);
}

TEST(MersenneTwisterTest, UnsignedDrawsStayInRange) {
    MersenneTwister rand(5);
    for (int i = 0; i < 10000; ++i) {
        // Unlike the int draws, the unsigned ones count the upper bound as part of the range.
        ASSERT_LE(rand.NextUInt32(10u), 10u);
        const std::uint32_t v = rand.NextUInt32(100u, 200u);
        ASSERT_TRUE(v >= 100u && v <= 200u);
    }
    EXPECT_EQ(rand.NextUInt32(0u), 0u);
    MersenneTwister twin(5);
    MersenneTwister again(5);
    // The output is scaled by a division and then truncated: 2147483647 / 4294967.295 is just
    // under 500 and gives 499.
    EXPECT_EQ(twin.NextUInt32(1000u), static_cast<std::uint32_t>(again.NextUInt32() / (4294967295.0 / 1000.0)));
}

TEST(MersenneTwisterTest, BytesAreNext256Draws) {
    MersenneTwister rand(21);
    MersenneTwister twin(21);
    std::vector<std::uint8_t> buffer(100);
    rand.NextBytes(buffer.data(), buffer.size());
    for (const std::uint8_t b : buffer)
        EXPECT_EQ(b, twin.Next(256));
    EXPECT_EQ(messageOf([&] { rand.NextBytes(nullptr, 4); }), MersenneTwister::kNullBufferMessage);
    // A null buffer is refused even when no bytes are asked for.
    EXPECT_THROW(rand.NextBytes(nullptr, 0), std::invalid_argument);
}

TEST(MersenneTwisterTest, SameSeedGivesTheSameMixedSequenceAndCopiesContinueAlike) {
    MersenneTwister a(2024);
    MersenneTwister b(2024);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(a.Next(1, 100), b.Next(1, 100));
        ASSERT_EQ(a.NextDouble(), b.NextDouble());
    }
    // An iteration above uses four outputs, so the copy is taken after 2800, in the middle of a
    // block of 624. It must carry the position as well as the state words, and drawing from one
    // must not move the other.
    MersenneTwister copy = a;
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(copy.NextUInt32(), a.NextUInt32());
}

TEST(MersenneTwisterTest, DefaultSeedingGivesDifferentSources) {
    // Two fresh sources agree only when their 32-bit seeds collide (chance 2^-32).
    MersenneTwister a;
    MersenneTwister b;
    bool differs = false;
    for (int i = 0; i < 4; ++i)
        differs |= a.NextUInt32() != b.NextUInt32();
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace grove
