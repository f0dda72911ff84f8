// Argument parsing and JSON helpers shared by the game-rule subcommands of grovectl.
#pragma once

#include "Commands.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace grovectl {

// A bad command line; the message says which argument and why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole integer, decimal or 0x-prefixed hexadecimal, within [min, max]; `what` names the argument in the message.
long long parseInteger(const std::string& text, const std::string& what, long long min, long long max);
// Comma-separated integers within [min, max]; at least one.
std::vector<long long> parseIntegerList(const std::string& text, const std::string& what, long long min, long long max);
// A 32-bit seed word: signed or unsigned spelling, kept by its bits.
std::int32_t parseSeedWord(const std::string& text, const std::string& what);

// The value of option args[i] (its next word), advancing i; throws when it is missing.
const std::string& optionValue(const Args& args, std::size_t& i);

// A float as the shortest decimal that reads back to the same float, so 1.825f prints as 1.825.
nlohmann::ordered_json jsonFloat(float value);

// Prints "grovectl NAME: message" and the usage line to standard error; returns exit status 1.
int usageFailure(const char* name, const std::string& message, const char* usage);

} // namespace grovectl
