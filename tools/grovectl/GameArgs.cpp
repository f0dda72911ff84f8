/*
 * Turns command-line words into range-checked numbers and formats floats and usage errors for the
 * subcommands. The list and seed parsers go through parseInteger, so they share its syntax and its
 * UsageError messages.
 */
#include "GameArgs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace grovectl {

long long parseInteger(const std::string& text, const std::string& what, long long min, long long max) {
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    int base = 10;
    // A bare "0x" is too short to match, so it is read as decimal, stops at the x and is rejected.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        first += 2;
        base = 16;
    }
    const auto [end, ec] = std::from_chars(first, last, value, base);
    // from_chars accepts a minus sign, so "0x-5" has to be refused here. An overflowing number
    // still consumes its digits and falls through to the range message.
    if (text.empty() || ec == std::errc::invalid_argument || end != last || (base == 16 && *first == '-'))
        throw UsageError(what + " must be an integer, got '" + text + "'");
    if (ec == std::errc::result_out_of_range || value < min || value > max)
        throw UsageError(what + " must be between " + std::to_string(min) + " and " + std::to_string(max) + ", got '" +
                         text + "'");
    return value;
}

std::vector<long long> parseIntegerList(const std::string& text, const std::string& what, long long min,
                                        long long max) {
    std::vector<long long> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a comma the length is still larger than the rest, so substr takes the tail. An
        // empty piece, as in "1,,2", throws.
        values.push_back(parseInteger(text.substr(start, comma - start), what, min, max));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}

std::int32_t parseSeedWord(const std::string& text, const std::string& what) {
    // "-1" and "4294967295" both give the bits 0xFFFFFFFF, hence -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(parseInteger(text, what, -2147483648LL, 4294967295LL)));
}

const std::string& optionValue(const Args& args, std::size_t& i) {
    if (i + 1 >= args.size())
        throw UsageError(args[i] + " needs a value");
    // Leaves i on the value, so a caller's loop increment moves to the next word.
    return args[++i];
}

nlohmann::ordered_json jsonFloat(float value) {
    // Widening 1.825f directly would print as 1.8250000476837158; going through its shortest text
    // gives the double nearest 1.825.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

int usageFailure(const char* name, const std::string& message, const char* usage) {
    std::fprintf(stderr, "grovectl %s: %s\nusage: %s\n", name, message.c_str(), usage);
    return 1;
}

} // namespace grovectl
