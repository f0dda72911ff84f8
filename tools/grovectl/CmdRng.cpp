// grovectl rng: raw outputs or ranged draws of the game's random source, to check a seed by hand.
#include "Commands.h"
#include "GameArgs.h"

#include "game/MersenneTwister.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace grovectl {
namespace {

// Prints numbers from a MersenneTwister, one per line, so that a sequence can be compared by hand.
// parse settles how the generator is seeded, how many numbers to draw and whether they are ranged;
// cmdRng then draws them from a single generator. Without --next the lines are unsigned 32-bit
// outputs.
constexpr const char* kUsage = "grovectl rng (--seed N | --key A,B,C) --count K [--next MIN MAX]";

struct RngOptions {
    std::optional<std::int32_t> seed;
    std::vector<std::int32_t> key;
    long long count = -1;
    std::optional<std::pair<int, int>> range;
};

RngOptions parse(const Args& args) {
    RngOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seed") {
            o.seed = parseSeedWord(optionValue(args, i), "--seed");
        } else if (a == "--key") {
            o.key.clear();
            // Key words may be written signed or unsigned. The cast through uint32_t keeps the low
            // 32 bits, so -1 and 4294967295 give the same word.
            for (const long long word : parseIntegerList(optionValue(args, i), "--key", -2147483648LL, 4294967295LL))
                o.key.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(word)));
        } else if (a == "--count") {
            o.count = parseInteger(optionValue(args, i), "--count", 0, 100000000);
        } else if (a == "--next") {
            // Takes two values from one option: each optionValue call moves i on, so MIN must be
            // read before MAX.
            const int min = static_cast<int>(parseInteger(optionValue(args, i), "--next MIN", INT32_MIN, INT32_MAX));
            const int max = static_cast<int>(parseInteger(optionValue(args, i), "--next MAX", INT32_MIN, INT32_MAX));
            if (max <= min)
                throw UsageError("--next needs MAX greater than MIN");
            o.range = {min, max};
        } else {
            throw UsageError("unknown argument '" + a + "'");
        }
    }
    // The two sides are equal when both sources are given or neither is, which covers both
    // mistakes in one test.
    if (o.seed.has_value() == !o.key.empty())
        throw UsageError("give exactly one of --seed and --key");
    if (o.count < 0)
        throw UsageError("--count is required");
    return o;
}

} // namespace

int cmdRng(const Args& args) {
    RngOptions o;
    try {
        o = parse(args);
    } catch (const UsageError& e) {
        return usageFailure("rng", e.what(), kUsage);
    }
    grove::MersenneTwister rand = o.seed ? grove::MersenneTwister(*o.seed) : grove::MersenneTwister(o.key);
    for (long long i = 0; i < o.count; ++i) {
        if (o.range)
            std::printf("%d\n", rand.Next(o.range->first, o.range->second));
        else
            std::printf("%u\n", rand.NextUInt32());
    }
    return 0;
}

} // namespace grovectl
