// The random source of the game rules: MT19937 with the draw operations the generators and movements use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace grove {

// Equal seeds give equal sequences on every build: the 32-bit outputs match the reference MT19937, and every
// derived draw is computed in the stated precision. Also a UniformRandomBitGenerator, so it can feed <random>.
// Not thread-safe; each owner keeps its own instance.
class MersenneTwister {
public:
    using result_type = std::uint32_t;

    static constexpr int N = 624;
    static constexpr int M = 397;
    static constexpr std::uint32_t MatrixA = 2567483615u;
    static constexpr std::uint32_t UpperMask = 2147483648u;
    static constexpr std::uint32_t LowerMask = 2147483647u;
    static constexpr std::uint32_t TemperingMaskB = 2636928640u;
    static constexpr std::uint32_t TemperingMaskC = 4022730752u;

    // Carried by std::out_of_range from the ranged draws.
    static constexpr const char* kMaxNotAboveMinMessage = "Random range: max must be greater than min";
    static constexpr const char* kNegativeMaxMessage = "Random range: max must not be negative";
    // Carried by std::invalid_argument.
    static constexpr const char* kEmptyKeyMessage = "Random seed key must not be empty";
    static constexpr const char* kNullBufferMessage = "Random bytes: buffer must not be null";

    // Seeded from one fresh value of std::random_device: not reproducible.
    MersenneTwister();
    // The reference single-value seeding; the seed's bits are taken as unsigned.
    explicit MersenneTwister(int seed);
    // The reference key-array seeding, key words taken as unsigned; an empty key is rejected.
    explicit MersenneTwister(std::span<const std::int32_t> initKey);

    // The next tempered 32-bit output.
    std::uint32_t NextUInt32();
    // output / ((2^32 - 1) / max), truncated; 0..max (max itself only for the all-ones output).
    std::uint32_t NextUInt32(std::uint32_t max);
    // min + output / ((2^32 - 1) / (max - min)), truncated; throws std::out_of_range when max <= min.
    std::uint32_t NextUInt32(std::uint32_t min, std::uint32_t max);

    // [0, 1) with 53 random bits from two outputs.
    double NextDouble();
    // [0, 1] when includeOne, else NextDouble().
    double NextDouble(bool includeOne);
    // (0, 1).
    double NextDoublePositive();
    // The double draws narrowed to float; the open bounds stay open after narrowing.
    float NextSingle();
    float NextSingle(bool includeOne);
    float NextSinglePositive();

    // Next(2147483647).
    int Next();
    // 0..max-1; 0 without drawing when max is 0 or 1; throws std::out_of_range when max < 0.
    int Next(int max);
    // min..max-1 (max excluded); throws std::out_of_range when max <= min. Ranges wider than int are drawn
    // without overflow.
    int Next(int min, int max);

    // Every byte is Next(256).
    void NextBytes(std::span<std::uint8_t> buffer);
    // Throws std::invalid_argument for a null buffer.
    void NextBytes(std::uint8_t* buffer, std::size_t size);

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()() { return NextUInt32(); }

private:
    void initGenRand(std::uint32_t seed);
    void initByArray(std::span<const std::int32_t> initKey);
    void regenerate();
    // 53 bits from two consecutive outputs, as an exact integer value.
    double next53();

    std::array<std::uint32_t, N> _mt{};
    std::uint16_t _mti = N + 1;
    static constexpr std::array<std::uint32_t, 2> _mag01 = {0u, MatrixA};
};

} // namespace grove
