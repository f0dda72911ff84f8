// Reads one tuning record from JSON, field by field, with errors that name the file and the field.
#pragma once

#include "engine/curve/AnimationCurve.h"
#include "game/GameTypes.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>
#include <string>

namespace grove {

class TuningError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every message reads "<file>: <field>: <problem>" (the file alone for whole-document problems).
class TuningReader {
public:
    static constexpr const char* NOT_AN_OBJECT = "the record must be a JSON object";
    static constexpr const char* CANNOT_READ = "cannot be read";
    static constexpr const char* BAD_JSON = "is not valid JSON";
    static constexpr const char* MISSING = "is missing";
    static constexpr const char* NOT_A_NUMBER = "must be a number";
    static constexpr const char* NOT_FINITE = "must be finite";
    static constexpr const char* NOT_A_BOOL = "must be true or false";
    static constexpr const char* NOT_A_STRING = "must be a string";
    static constexpr const char* EMPTY_STRING = "must not be empty";
    static constexpr const char* NOT_AN_ARRAY = "must be an array";
    static constexpr const char* NOT_A_CHARACTER = "must name a character (Character1..Character6)";
    static constexpr const char* CURVE_OUTSIDE_0_1 = "curve keys must lie in 0..1";
    static constexpr const char* UNKNOWN_FIELD = "is not a field of this record";

    // Throws TuningError when json is not an object.
    TuningReader(const nlohmann::json& json, std::string file);

    // Reads a whole file as JSON; a missing file or bad JSON is a TuningError naming the file.
    static nlohmann::json readFile(const std::string& path);

    float number(const std::string& field) const;
    float number(const std::string& field, float fallback) const;
    bool boolean(const std::string& field, bool fallback) const;
    std::string text(const std::string& field) const;
    std::string text(const std::string& field, const std::string& fallback) const;
    // A curve over 0..1 (see AnimationCurve::fromJson for the key format).
    engine::AnimationCurve curve(const std::string& field) const;
    Character character(const std::string& field) const;
    // Each element read by a reader of its own, named "<field>[i]".
    const nlohmann::json& array(const std::string& field) const;
    std::string elementName(const std::string& field, std::size_t index) const;
    // A nested record, read by a reader of its own named "<field>".
    const nlohmann::json& object(const std::string& field) const;
    std::string fieldName(const std::string& field) const;

    // Fields present but never read are errors: a misspelt name must not fall back to a default silently.
    void finish() const;

    [[noreturn]] void fail(const std::string& field, const std::string& problem) const;
    const std::string& file() const { return file_; }

private:
    const nlohmann::json& get(const std::string& field) const;

    const nlohmann::json& json_;
    std::string file_;
    mutable std::set<std::string> read_;
};

} // namespace grove
