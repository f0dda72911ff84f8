/*
 * Turns a seed into a block of 624 state words and serves every draw from it. Seeding leaves _mti
 * at N, so the first draw regenerates the whole block; after that NextUInt32 tempers one word per
 * call and regenerates again when the block is used up. The double draws take two outputs each
 * through next53, and the float and int draws are built on them. How many outputs a call uses is
 * therefore part of the sequence: adding, dropping or reordering a draw shifts everything after it
 * for the same seed.
 */
#include "game/MersenneTwister.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace grove {
namespace {

constexpr double kTwoPow53 = 9007199254740992.0;
constexpr double kTwoPow53Minus1 = 9007199254740991.0;
constexpr double kUInt32Max = 4294967295.0;

// The largest values below 1: what an open upper bound gives instead of a rounded-up 1.
const double kBelowOneDouble = std::nextafter(1.0, 0.0);
const float kBelowOneFloat = std::nextafter(1.0f, 0.0f);

} // namespace

MersenneTwister::MersenneTwister() {
    std::random_device device;
    initGenRand(static_cast<std::uint32_t>(device()));
}

MersenneTwister::MersenneTwister(int seed) {
    initGenRand(static_cast<std::uint32_t>(seed));
}

MersenneTwister::MersenneTwister(std::span<const std::int32_t> initKey) {
    // Checked before seeding because the first mixing step of initByArray already reads
    // initKey[0].
    if (initKey.empty())
        throw std::invalid_argument(kEmptyKeyMessage);
    initByArray(initKey);
}

void MersenneTwister::initGenRand(std::uint32_t seed) {
    _mt[0] = seed;
    // Each word depends on the one before it, and the unsigned product wraps modulo 2^32 as the
    // recurrence requires.
    for (std::uint32_t i = 1; i < static_cast<std::uint32_t>(N); ++i)
        _mt[i] = 1812433253u * (_mt[i - 1] ^ (_mt[i - 1] >> 30)) + i;
    _mti = N;
}

void MersenneTwister::initByArray(std::span<const std::int32_t> initKey) {
    initGenRand(19650218u);
    const std::size_t keyLength = initKey.size();
    std::size_t i = 1;
    std::size_t j = 0;
    // Runs long enough to use every key word and touch the whole state: 624 steps for a 3-word
    // key, with j cycling 0, 1, 2, and 1000 steps for a 1000-word key.
    for (std::size_t k = std::max<std::size_t>(N, keyLength); k > 0; --k) {
        _mt[i] = (_mt[i] ^ ((_mt[i - 1] ^ (_mt[i - 1] >> 30)) * 1664525u)) + static_cast<std::uint32_t>(initKey[j]) +
                 static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        // Past the end, the last word is copied to slot 0 so that the step at i = 1 still finds
        // its predecessor in _mt[i - 1].
        if (i >= static_cast<std::size_t>(N)) {
            _mt[0] = _mt[N - 1];
            i = 1;
        }
        if (j >= keyLength)
            j = 0;
    }
    // The second pass goes on from the i the first one left, which is 2 for keys of up to 624
    // words, so i must not be reset here.
    for (std::size_t k = N - 1; k > 0; --k) {
        _mt[i] = (_mt[i] ^ ((_mt[i - 1] ^ (_mt[i - 1] >> 30)) * 1566083941u)) - static_cast<std::uint32_t>(i);
        ++i;
        if (i >= static_cast<std::size_t>(N)) {
            _mt[0] = _mt[N - 1];
            i = 1;
        }
    }
    // Guarantees a state that is not all zero, from which the recurrence would produce nothing but
    // zeros.
    _mt[0] = 0x80000000u;
    _mti = N;
}

// Rebuilds the block in place. The loop is split so that the word M places ahead is found without
// a modulo, and the order matters because later words read ones already renewed.
void MersenneTwister::regenerate() {
    int kk = 0;
    // Words 0 to 226 read old words 397 to 623.
    for (; kk < N - M; ++kk) {
        const std::uint32_t y = (_mt[kk] & UpperMask) | (_mt[kk + 1] & LowerMask);
        _mt[kk] = _mt[kk + M] ^ (y >> 1) ^ _mag01[y & 1u];
    }
    // Words 227 to 622 take the partner from the start of the block, 0 to 395, which the first
    // loop has already renewed.
    for (; kk < N - 1; ++kk) {
        const std::uint32_t y = (_mt[kk] & UpperMask) | (_mt[kk + 1] & LowerMask);
        _mt[kk] = _mt[kk + (M - N)] ^ (y >> 1) ^ _mag01[y & 1u];
    }
    // The last word pairs with _mt[0], which is already new at this point.
    const std::uint32_t y = (_mt[N - 1] & UpperMask) | (_mt[0] & LowerMask);
    _mt[N - 1] = _mt[M - 1] ^ (y >> 1) ^ _mag01[y & 1u];
    _mti = 0;
}

std::uint32_t MersenneTwister::NextUInt32() {
    if (_mti >= N)
        regenerate();
    std::uint32_t y = _mt[_mti++];
    // Tempering works on the copy in y; the stored word stays untouched for the next regenerate.
    y ^= y >> 11;
    y ^= (y << 7) & TemperingMaskB;
    y ^= (y << 15) & TemperingMaskC;
    y ^= y >> 18;
    return y;
}

std::uint32_t MersenneTwister::NextUInt32(std::uint32_t max) {
    // A max of 0 divides by infinity and yields 0, which is the only value in range anyway.
    return static_cast<std::uint32_t>(static_cast<double>(NextUInt32()) / (kUInt32Max / static_cast<double>(max)));
}

std::uint32_t MersenneTwister::NextUInt32(std::uint32_t min, std::uint32_t max) {
    // Also keeps the unsigned max - min below from wrapping.
    if (max <= min)
        throw std::out_of_range(kMaxNotAboveMinMessage);
    // Unlike the int ranges, max can be returned: for 10 and 20, output 0 gives 10 and the
    // all-ones output gives 20.
    return min + static_cast<std::uint32_t>(static_cast<double>(NextUInt32()) /
                                            (kUInt32Max / static_cast<double>(max - min)));
}

double MersenneTwister::next53() {
    // Two statements, so that the first output is always the high part. a keeps 27 bits and b 26;
    // multiplying a by 2^26 makes room for b, and the sum stays below 2^53, where a double is
    // exact.
    const std::uint32_t a = NextUInt32() >> 5;
    const std::uint32_t b = NextUInt32() >> 6;
    return static_cast<double>(a) * 67108864.0 + static_cast<double>(b);
}

double MersenneTwister::NextDouble() {
    return next53() * (1.0 / kTwoPow53);
}

double MersenneTwister::NextDouble(bool includeOne) {
    if (!includeOne)
        return NextDouble();
    // The largest 53-bit value is 2^53 - 1, so this divisor makes it exactly 1.
    return next53() / kTwoPow53Minus1;
}

double MersenneTwister::NextDoublePositive() {
    // For the top 53-bit value the sum rounds to 2^53 and the quotient would exceed 1.
    const double value = (next53() + 0.5) / kTwoPow53Minus1;
    return value < 1.0 ? value : kBelowOneDouble;
}

float MersenneTwister::NextSingle() {
    // Doubles within 2^-25 of 1 round up to 1.0f when narrowed.
    const float value = static_cast<float>(NextDouble());
    return value < 1.0f ? value : kBelowOneFloat;
}

float MersenneTwister::NextSingle(bool includeOne) {
    if (!includeOne)
        return NextSingle();
    // Needs no clamp, as rounding up to 1 is allowed here.
    return static_cast<float>(NextDouble(true));
}

float MersenneTwister::NextSinglePositive() {
    const float value = static_cast<float>(NextDoublePositive());
    return value < 1.0f ? value : kBelowOneFloat;
}

int MersenneTwister::Next() {
    return Next(2147483647);
}

int MersenneTwister::Next(int max) {
    if (max < 0)
        throw std::out_of_range(kNegativeMaxMessage);
    if (max <= 1)
        return 0;
    // Uses two outputs; a draw of 0.5 with max 6 gives 3.
    return static_cast<int>(NextDouble() * static_cast<double>(max));
}

int MersenneTwister::Next(int min, int max) {
    // Widened so that min = INT_MIN, max = INT_MAX neither overflows nor is mistaken for an empty range.
    const std::int64_t range = static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min);
    if (range <= 0)
        throw std::out_of_range(kMaxNotAboveMinMessage);
    // Uses no output, so a one-value range leaves the sequence where it was.
    if (range == 1)
        return min;
    // The offset is truncated before min is added, so negative ranges stay even: for -2 and 3 a
    // draw of 0.1 gives offset 0 and result -2, where truncating -1.5 would give -1.
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(NextDouble() * static_cast<double>(range)));
}

void MersenneTwister::NextBytes(std::span<std::uint8_t> buffer) {
    for (auto& byte : buffer)
        byte = static_cast<std::uint8_t>(Next(256));
}

void MersenneTwister::NextBytes(std::uint8_t* buffer, std::size_t size) {
    // A null pointer is rejected even when size is 0.
    if (buffer == nullptr)
        throw std::invalid_argument(kNullBufferMessage);
    NextBytes(std::span<std::uint8_t>(buffer, size));
}

} // namespace grove
