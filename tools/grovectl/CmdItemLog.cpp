// grovectl itemlog: encodes and decodes the item logs of the progress store.
#include "Commands.h"

#include "storage/CloudLogStorage2.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

namespace grovectl {
namespace {

constexpr const char* USAGE = "usage: grovectl itemlog encode T1:V1[,T2:V2...]   (times and values: signed 32-bit)\n"
                              "       grovectl itemlog decode TEXT\n"
                              "decode prints {\"valid\": bool, \"entries\": [[t, v], ...], \"sum\": n}.";

// Parses one half of a pair; entry is the whole pair and serves only the message.
std::int32_t parseInt(std::string_view text, const std::string& entry) {
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that does not fit, so the end must be compared too:
    // "12x" would otherwise pass as 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("not a signed 32-bit pair: \"" + entry + "\"");
    return v;
}

int encode(const std::string& list) {
    grove::CloudLogStorage2::Log log;
    std::size_t start = 0;
    // The <= gives the empty text after a final comma its own pass: "1:2," has size 4, start
    // becomes 4, and the empty entry is refused. For "1:2", start becomes 4 past size 3 and the
    // loop ends.
    while (start <= list.size()) {
        // min turns npos, for the last entry, into the end of the list.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string entry = list.substr(start, comma - start);
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error("an entry is TIME:VALUE, not \"" + entry + "\"");
        // Splits at the first colon only, so in "1:2:3" the second half is "2:3", which parseInt
        // refuses.
        log.emplace_back(parseInt(std::string_view(entry).substr(0, colon), entry),
                         parseInt(std::string_view(entry).substr(colon + 1), entry));
        start = comma + 1;
    }
    std::cout << grove::CloudLogStorage2::encodeLog(log) << "\n";
    return 0;
}

// Text that does not decode is a result, not a failure: it prints valid as false and returns 0.
int decode(const std::string& text) {
    grove::CloudLogStorage2::Log log;
    std::int64_t sum = 0;
    const bool valid = grove::CloudLogStorage2::readEncodedData(text, log, sum);
    nlohmann::ordered_json out;
    out["valid"] = valid;
    out["entries"] = nlohmann::ordered_json::array();
    // Two integers in braces become a JSON array, giving [t, v].
    for (const auto& e : log)
        out["entries"].push_back({e.getTime(), e.getValue()});
    // Whatever sum was reached before invalid text was noticed is not printed.
    out["sum"] = valid ? sum : 0;
    std::cout << out.dump() << "\n";
    return 0;
}

} // namespace

int cmdItemLog(const Args& args) {
    if (args.size() == 2 && args[0] == "encode")
        return encode(args[1]);
    if (args.size() == 2 && args[0] == "decode")
        return decode(args[1]);
    const bool asked = !args.empty() && (args[0] == "--help" || args[0] == "-h");
    std::fprintf(asked ? stdout : stderr, "%s\n", USAGE);
    return asked ? 0 : 1;
}

} // namespace grovectl
