// grovectl movement: chop movements a log slot draws, to tune how chopped halves fly per character and weight.
#include "Commands.h"
#include "GameArgs.h"

#include "game/LogData.h"
#include "game/MersenneTwister.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace grovectl {
namespace {

// Prints a series of chop movements for one log slot, one JSON object per line. parse insists on
// every option, then cmdMovement builds the random source and the slot once and asks that slot for
// each movement. Successive lines are therefore successive draws that follow from the seed. Only
// the left-hand movements are drawn, from the centre or the side.
constexpr const char* kUsage =
    "grovectl movement --seed N --character 1..6 --weight 0..100 (--center | --side) --count K";

// The optionals tell a missing option from a given one, which a plain default could not do for
// values such as weight 0 or seed 0. count uses -1 for the same purpose, as parse accepts only 0
// and above; a count of 0 is valid and prints nothing.
struct MovementOptions {
    std::optional<std::int32_t> seed;
    std::optional<grove::Character> character;
    std::optional<int> weight;
    std::optional<bool> center;
    long long count = -1;
};

MovementOptions parse(const Args& args) {
    MovementOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seed") {
            o.seed = parseSeedWord(optionValue(args, i), "--seed");
        } else if (a == "--character") {
            o.character = static_cast<grove::Character>(parseInteger(optionValue(args, i), "--character", 1, 6));
        } else if (a == "--weight") {
            o.weight = static_cast<int>(parseInteger(optionValue(args, i), "--weight", 0, 100));
        } else if (a == "--center" || a == "--side") {
            const bool center = a == "--center";
            // Repeating the same flag is harmless; only the opposite one is refused. Without this
            // test the later flag would silently win.
            if (o.center && *o.center != center)
                throw UsageError("give only one of --center and --side");
            o.center = center;
        } else if (a == "--count") {
            o.count = parseInteger(optionValue(args, i), "--count", 0, 100000000);
        } else {
            throw UsageError("unknown argument '" + a + "'");
        }
    }
    if (!o.seed)
        throw UsageError("--seed is required");
    if (!o.character)
        throw UsageError("--character is required");
    if (!o.weight)
        throw UsageError("--weight is required");
    if (!o.center)
        throw UsageError("give one of --center and --side");
    if (o.count < 0)
        throw UsageError("--count is required");
    return o;
}

nlohmann::ordered_json vectorJson(const grove::Vector3& v) {
    return nlohmann::ordered_json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)});
}

} // namespace

int cmdMovement(const Args& args) {
    MovementOptions o;
    try {
        o = parse(args);
    } catch (const UsageError& e) {
        return usageFailure("movement", e.what(), kUsage);
    }
    // The random source and the slot stay outside the loop. Rebuilding them from the seed for each
    // line would start the sequence again and print the same movement every time.
    grove::MersenneTwister rand(*o.seed);
    grove::LogData slot(*o.character, rand, grove::LogType::Log_1, grove::LogDirection::Left, *o.weight);
    for (long long i = 0; i < o.count; ++i) {
        const grove::LogMovement m = *o.center ? slot.getCenterMovementLeft() : slot.getSideMovementLeft();
        nlohmann::ordered_json j;
        j["moveAngle"] = jsonFloat(m.moveAngle);
        j["moveForce"] = jsonFloat(m.moveForce);
        j["rotation"] = vectorJson(m.rotation);
        j["rotationForce"] = vectorJson(m.rotationForce);
        std::printf("%s\n", j.dump().c_str());
    }
    return 0;
}

} // namespace grovectl
