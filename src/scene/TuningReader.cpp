/*
 * Turns one JSON object into checked values and throws TuningError at the first problem. Reading a
 * field records its name in read_, and finish() compares the object's keys with that set, so it
 * belongs after the last read. The object is held by reference, and array() and object() return
 * references into it, so it must outlive the reader and those results.
 */
#include "scene/TuningReader.h"

#include "engine/json/BoundedJson.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace grove {

TuningReader::TuningReader(const nlohmann::json& json, std::string file) : json_(json), file_(std::move(file)) {
    if (!json_.is_object())
        throw TuningError(fmt::format("{}: {}", file_, NOT_AN_OBJECT));
}

nlohmann::json TuningReader::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw TuningError(fmt::format("{}: {}", path, CANNOT_READ));
    std::ostringstream text;
    text << in.rdbuf();
    auto json = engine::json::parseOrDiscard<nlohmann::json>(text.str());
    if (json.is_discarded())
        throw TuningError(fmt::format("{}: {}", path, BAD_JSON));
    return json;
}

void TuningReader::fail(const std::string& field, const std::string& problem) const {
    throw TuningError(fmt::format("{}: {}: {}", file_, field, problem));
}

const nlohmann::json& TuningReader::get(const std::string& field) const {
    // Recorded even when the field is absent: finish() walks only the keys that are present, so an
    // extra name does no harm.
    read_.insert(field);
    auto it = json_.find(field);
    if (it == json_.end())
        fail(field, MISSING);
    return *it;
}

float TuningReader::number(const std::string& field) const {
    const auto& v = get(field);
    if (!v.is_number())
        fail(field, NOT_A_NUMBER);
    const double d = v.get<double>();
    // 3.0e38 sits just under the largest float, about 3.4e38, so the cast below cannot overflow:
    // 1e39 is a finite double yet is refused here.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38)
        fail(field, NOT_FINITE);
    return static_cast<float>(d);
}

float TuningReader::number(const std::string& field, float fallback) const {
    read_.insert(field);
    // The fallback is for an absent field only; a present one of the wrong type, null included,
    // still fails.
    return json_.contains(field) ? number(field) : fallback;
}

bool TuningReader::boolean(const std::string& field, bool fallback) const {
    read_.insert(field);
    if (!json_.contains(field))
        return fallback;
    const auto& v = get(field);
    if (!v.is_boolean())
        fail(field, NOT_A_BOOL);
    return v.get<bool>();
}

std::string TuningReader::text(const std::string& field) const {
    const auto& v = get(field);
    if (!v.is_string())
        fail(field, NOT_A_STRING);
    auto s = v.get<std::string>();
    if (s.empty())
        fail(field, EMPTY_STRING);
    return s;
}

std::string TuningReader::text(const std::string& field, const std::string& fallback) const {
    read_.insert(field);
    return json_.contains(field) ? text(field) : fallback;
}

engine::AnimationCurve TuningReader::curve(const std::string& field) const {
    const auto& v = get(field);
    engine::AnimationCurve c;
    try {
        c = engine::AnimationCurve::fromJson(v);
    } catch (const engine::CurveError& e) {
        fail(field, e.what());
    }
    for (const auto& k : c.keys()) {
        // An infinite outgoing tangent passes; NaN there, or a non-finite value or incoming
        // tangent, is refused.
        if (!std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
            (!std::isfinite(k.outTangent) && !std::isinf(k.outTangent)))
            fail(field, NOT_FINITE);
        // A negated range, so that a NaN time, for which both comparisons are false, fails too.
        if (!(k.time >= 0.0f && k.time <= 1.0f))
            fail(field, CURVE_OUTSIDE_0_1);
    }
    return c;
}

Character TuningReader::character(const std::string& field) const {
    const auto& v = get(field);
    if (v.is_string()) {
        const auto name = v.get<std::string>();
        // The name must equal what toString gives for one of the values 1 to 6; otherwise control
        // reaches fail, which never returns.
        for (int i = 1; i <= 6; ++i)
            if (toString(static_cast<Character>(i)) == name)
                return static_cast<Character>(i);
    }
    fail(field, NOT_A_CHARACTER);
}

const nlohmann::json& TuningReader::array(const std::string& field) const {
    const auto& v = get(field);
    if (!v.is_array())
        fail(field, NOT_AN_ARRAY);
    return v;
}

std::string TuningReader::elementName(const std::string& field, std::size_t index) const {
    // Meant as the file name of the element's own reader: with a.json, logs and 2, a missing x
    // reads "a.json: logs[2]: x: is missing".
    return fmt::format("{}: {}[{}]", file_, field, index);
}

const nlohmann::json& TuningReader::object(const std::string& field) const {
    const auto& v = get(field);
    if (!v.is_object())
        fail(field, NOT_AN_OBJECT);
    return v;
}

std::string TuningReader::fieldName(const std::string& field) const {
    return fmt::format("{}: {}", file_, field);
}

void TuningReader::finish() const {
    // Covers this level only: a nested record needs finish() on its own reader.
    for (const auto& [key, value] : json_.items())
        if (!read_.contains(key))
            fail(key, UNKNOWN_FIELD);
}

} // namespace grove
