// grovectl groups: one seeded run of the log group generator, for tuning the difficulty curve.
#include "Commands.h"
#include "GameArgs.h"

#include "game/GenChar1.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace grovectl {
namespace {

constexpr const char* kUsage = "grovectl groups --seed N --multipliers M1,M2,... [--character 1..6]";

struct GroupsOptions {
    // Optional, because 0 is a seed like the others and could not stand for "not given".
    std::optional<std::int32_t> seed;
    // One group is generated for each entry, in this order.
    std::vector<int> multipliers;
    grove::Character character = grove::Character::Character1;
};

// Reads the options in whatever order they come and checks for the required ones after the loop.
// optionValue moves i onto the value, so the loop's own step then lands on the next option.
GroupsOptions parse(const Args& args) {
    GroupsOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seed") {
            o.seed = parseSeedWord(optionValue(args, i), "--seed");
        } else if (a == "--multipliers") {
            // Makes a repeated --multipliers replace the earlier list instead of adding to it, as
            // the other options do.
            o.multipliers.clear();
            // Values other than 1..3 are accepted: the generator treats them as 1, and this shows it.
            for (const long long m : parseIntegerList(optionValue(args, i), "--multipliers", -1000, 1000))
                o.multipliers.push_back(static_cast<int>(m));
        } else if (a == "--character") {
            // The range is checked before the cast, so no number outside 1 to 6 becomes a
            // Character.
            o.character = static_cast<grove::Character>(parseInteger(optionValue(args, i), "--character", 1, 6));
        } else {
            throw UsageError("unknown argument '" + a + "'");
        }
    }
    if (!o.seed)
        throw UsageError("--seed is required");
    if (o.multipliers.empty())
        throw UsageError("--multipliers is required");
    return o;
}

// Builds the object for one group. ordered_json keeps insertion order, so the keys print in the
// order they are set here.
nlohmann::ordered_json groupJson(int number, int multiplier, const grove::LogGroup& group) {
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (const auto& slot : group.getLogData()) {
        slots.push_back({{"type", grove::toString(slot.getLogType())},
                         {"dir", grove::toString(slot.getLogDirection())},
                         {"weight", slot.getWeightInGroup()},
                         {"last", slot.isLast()}});
    }
    nlohmann::ordered_json j;
    j["group"] = number;
    j["multiplier"] = multiplier;
    j["timeMultiplier"] = jsonFloat(group.getTimeMultiplier());
    j["characterTimeMultiplier"] = jsonFloat(group.getCharacterTimeMultiplier());
    j["showUdivitelna"] = group.mustShowUdivitelna();
    // The direction is asked for only when it has been set; otherwise the key stays, with null as
    // its value.
    j["udivitelnaDirection"] = group.isUdivitelnaDirectionSet()
                                   ? nlohmann::ordered_json(grove::toString(group.getUdivitelnaDirection()))
                                   : nlohmann::ordered_json(nullptr);
    j["canBeAwesome"] = group.getCanBeAwesome();
    j["scoreMultiplier"] = group.getScoreMultiplier();
    j["groupCount"] = group.getGroupCount();
    j["totalLogs"] = group.getTotalLogsInGroup();
    j["slots"] = std::move(slots);
    return j;
}

} // namespace

// Catches only UsageError, which means a bad command line; other exceptions go on to main().
int cmdGroups(const Args& args) {
    GroupsOptions o;
    try {
        o = parse(args);
    } catch (const UsageError& e) {
        return usageFailure("groups", e.what(), kUsage);
    }
    // The seed can be read without a test because parse throws when it is missing. One generator
    // serves the whole run, so its state carries over from group to group.
    grove::GenChar1 generator{grove::MersenneTwister(*o.seed)};
    generator.resetGen();
    // Streamed group by group: later groups are longer, so holding the whole array grows with the square of
    // the count.
    std::fputc('[', stdout);
    // Writing the comma before each group but the first keeps the streamed text a valid JSON
    // array.
    for (std::size_t i = 0; i < o.multipliers.size(); ++i) {
        const grove::LogGroup group = generator.generateGroup(o.multipliers[i], o.character);
        if (i > 0)
            std::fputc(',', stdout);
        // getGenCount is read after generateGroup has returned, so the number reflects the group
        // just made.
        std::fputs(groupJson(generator.getGenCount(), o.multipliers[i], group).dump().c_str(), stdout);
    }
    std::fputs("]\n", stdout);
    // The writes above are not checked one by one; the stream keeps its error flag, so one test
    // here covers them.
    return std::ferror(stdout) ? 1 : 0;
}

} // namespace grovectl
