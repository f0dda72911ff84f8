// Reads an emitter definition from a content file, refusing unknown fields and values the emitter cannot use.
#pragma once

#include "engine/particles/ParticleTypes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine::particles {

class EmitterDefError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every field is optional and defaults to EmitterDef's value. Ranges are a number or [min, max]; vectors
// [x, y, z]; colours [r, g, b, a] in 0..1; sizeOverLife is a list of [t, value] keys, colorOverLife of
// {"t", "color"} keys, t in 0..1 and not decreasing; bursts are {"time", "count", "cycles", "interval"} with
// count required. Messages read "<where>: field '<path>': <problem>" ("<where>: <problem>" for the document).
class EmitterDefReader {
public:
    static constexpr const char* CANNOT_READ = "cannot be read";
    static constexpr const char* BAD_JSON = "is not valid JSON";
    static constexpr const char* NOT_AN_OBJECT = "an emitter must be a JSON object";
    static constexpr const char* UNKNOWN_FIELD = "unknown field";
    static constexpr const char* MISSING = "missing";
    static constexpr const char* EXPECTED_NUMBER = "expected a number";
    static constexpr const char* EXPECTED_WHOLE_NUMBER = "expected a whole number";
    static constexpr const char* EXPECTED_BOOL = "expected true or false";
    static constexpr const char* EXPECTED_RANGE = "expected a number or [min, max]";
    static constexpr const char* EXPECTED_VECTOR = "expected [x, y, z]";
    static constexpr const char* EXPECTED_COLOR = "expected [r, g, b, a]";
    static constexpr const char* EXPECTED_LIST = "expected a list";
    static constexpr const char* EXPECTED_OBJECT = "expected an object";
    static constexpr const char* EXPECTED_CURVE_KEY = "expected [t, value]";
    static constexpr const char* EXPECTED_SPACE = "expected \"World\" or \"Local\"";
    static constexpr const char* NOT_FINITE = "must be finite";
    static constexpr const char* NOT_POSITIVE = "must be above 0";
    static constexpr const char* NEGATIVE = "must not be negative";
    static constexpr const char* MIN_ABOVE_MAX = "min is above max";
    static constexpr const char* CONE_OUT_OF_RANGE = "must be in 0..180 degrees";
    static constexpr const char* ZERO_DIRECTION = "must not be zero";
    static constexpr const char* CHANNEL_OUT_OF_RANGE = "channels must be in 0..1";
    static constexpr const char* TIME_OUT_OF_RANGE = "key times must be in 0..1";
    static constexpr const char* KEYS_OUT_OF_ORDER = "key times must not decrease";
    static constexpr const char* TOO_MANY = "must be at most 100000";
    static constexpr int MAX_COUNT = 100000; // of particles alive or emitted at once: a typo must not eat memory

    // where names the source in messages (a file path). Throws EmitterDefError.
    static EmitterDef fromJson(const nlohmann::json& json, const std::string& where);
    // Throws EmitterDefError naming the path when it cannot be read or parsed, or holds a bad definition.
    static EmitterDef readFile(const std::filesystem::path& path);
    // readFile that logs the error and returns nothing: a burst whose file is missing or broken is left out.
    static std::optional<EmitterDef> load(const std::filesystem::path& path);
};

} // namespace engine::particles
