/*
 * Converts a JSON emitter description into an EmitterDef, stopping at the first value that breaks
 * a rule. Control runs from load through readFile to fromJson, which wraps the document in a
 * Fields object and hands each value to a helper together with its path. A helper returns the
 * converted value or throws EmitterDefError through Fields::fail, so a caller gets a whole
 * definition or none. Absent optional fields keep the defaults that EmitterDef and Burst start
 * with. Only load turns the exception into a log line and an empty result.
 */
#include "engine/particles/EmitterDefReader.h"

#include "engine/json/BoundedJson.h"

#include "engine/log/Log.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::particles {

namespace {

using Json = nlohmann::json;
using R = EmitterDefReader;

// Reads the fields of one JSON object, naming them by their path from the document's root.
class Fields {
public:
    // Keeps references to json and where, so both must outlive this object; the path is stored by
    // value because callers pass temporaries such as the result of element.
    Fields(const Json& json, const std::string& where, std::string path)
        : json_(json), where_(where), path_(std::move(path)) {
        if (!json_.is_object())
            fail(path_, path_.empty() ? R::NOT_AN_OBJECT : R::EXPECTED_OBJECT);
    }

    // Refuses whatever is not a known field, so a misspelt name cannot fall back to a default.
    void only(std::initializer_list<const char*> known) const {
        for (const auto& [key, value] : json_.items()) {
            bool found = false;
            for (const char* k : known)
                found = found || key == k;
            if (!found)
                fail(at(key), R::UNKNOWN_FIELD);
        }
    }

    // Null means the key is absent. A key whose value is JSON null still gives a pointer, so it
    // meets the type check instead of taking the default.
    const Json* find(const char* key) const {
        const auto it = json_.find(key);
        return it == json_.end() ? nullptr : &*it;
    }
    // At the root "duration" stays as it is; under "bursts[0]" the key "count" becomes
    // "bursts[0].count".
    std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

    [[noreturn]] void fail(const std::string& field, const char* problem) const {
        if (field.empty())
            throw EmitterDefError(fmt::format("{}: {}", where_, problem));
        throw EmitterDefError(fmt::format("{}: field '{}': {}", where_, field, problem));
    }

private:
    const Json& json_;
    const std::string& where_;
    std::string path_;
};

// Callers reading part of an array pass their own wrongType, so the message describes the whole
// expected shape instead of a lone number.
float number(const Fields& f, const std::string& field, const Json& v, const char* wrongType = R::EXPECTED_NUMBER) {
    if (!v.is_number())
        f.fail(field, wrongType);
    const double d = v.get<double>();
    // The value is checked as a double before narrowing: 1e39 is finite there but too large for a
    // float. The limit lies a little below the largest float, about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38)
        f.fail(field, R::NOT_FINITE);
    return static_cast<float>(d);
}

int wholeNumber(const Fields& f, const std::string& field, const Json& v) {
    // A number written with a fraction part, even 10.0, is stored as floating point and refused
    // here.
    if (!v.is_number_integer())
        f.fail(field, R::EXPECTED_WHOLE_NUMBER);
    // Unsigned values are compared as unsigned, since 18446744073709551615 read as int64_t would
    // become -1 and slip under the limit. Past both checks the value is in 0..MAX_COUNT and fits
    // an int.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > R::MAX_COUNT : v.get<std::int64_t>() > R::MAX_COUNT)
        f.fail(field, R::TOO_MANY);
    if (!v.is_number_unsigned() && v.get<std::int64_t>() < 0)
        f.fail(field, R::NEGATIVE);
    return static_cast<int>(v.get<std::int64_t>());
}

enum class Bound { Any, NotNegative, Positive };

void checkBound(const Fields& f, const std::string& field, float v, Bound b) {
    if (b == Bound::Positive && !(v > 0))
        f.fail(field, R::NOT_POSITIVE);
    if (b == Bound::NotNegative && v < 0)
        f.fail(field, R::NEGATIVE);
}

Range range(const Fields& f, const std::string& field, const Json& v, Bound b) {
    Range r;
    if (v.is_number()) {
        // A single number fills both ends: 2 becomes {2, 2}, from which ParticleRandom::range
        // yields 2 for every draw.
        r.min = r.max = number(f, field, v);
    } else {
        if (!v.is_array() || v.size() != 2)
            f.fail(field, R::EXPECTED_RANGE);
        r.min = number(f, field, v[0], R::EXPECTED_RANGE);
        r.max = number(f, field, v[1], R::EXPECTED_RANGE);
    }
    checkBound(f, field, r.min, b);
    checkBound(f, field, r.max, b);
    // Equal ends are allowed, so [3, 3] means the same as 3.
    if (r.min > r.max)
        f.fail(field, R::MIN_ABOVE_MAX);
    return r;
}

glm::vec3 vector(const Fields& f, const std::string& field, const Json& v) {
    if (!v.is_array() || v.size() != 3)
        f.fail(field, R::EXPECTED_VECTOR);
    return {number(f, field, v[0], R::EXPECTED_VECTOR), number(f, field, v[1], R::EXPECTED_VECTOR),
            number(f, field, v[2], R::EXPECTED_VECTOR)};
}

glm::vec4 color(const Fields& f, const std::string& field, const Json& v) {
    if (!v.is_array() || v.size() != 4)
        f.fail(field, R::EXPECTED_COLOR);
    glm::vec4 c;
    for (int i = 0; i < 4; ++i) {
        c[i] = number(f, field, v[static_cast<std::size_t>(i)], R::EXPECTED_COLOR);
        if (c[i] < 0 || c[i] > 1)
            f.fail(field, R::CHANNEL_OUT_OF_RANGE);
    }
    return c;
}

const Json& list(const Fields& f, const std::string& field, const Json& v) {
    if (!v.is_array())
        f.fail(field, R::EXPECTED_LIST);
    return v;
}

std::string element(const std::string& field, std::size_t i) {
    return fmt::format("{}[{}]", field, i);
}

// Keeps the sorted order that FloatCurve and ColorGradient state for their keys. Equal times pass,
// so 0.5 may follow 0.5, but 0.4 after 0.5 is refused.
void checkKeyTime(const Fields& f, const std::string& field, float t, float previous) {
    if (t < 0 || t > 1)
        f.fail(field, R::TIME_OUT_OF_RANGE);
    if (t < previous)
        f.fail(field, R::KEYS_OUT_OF_ORDER);
}

FloatCurve sizeCurve(const Fields& f, const std::string& field, const Json& v) {
    FloatCurve c;
    const Json& keys = list(f, field, v);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string name = element(field, i);
        const Json& k = keys[i];
        if (!k.is_array() || k.size() != 2)
            f.fail(name, R::EXPECTED_CURVE_KEY);
        const float t = number(f, name, k[0], R::EXPECTED_CURVE_KEY);
        const float value = number(f, name, k[1], R::EXPECTED_CURVE_KEY);
        // The first key has no predecessor and is compared with 0, which the 0..1 check already
        // guarantees. Keys are stored only after their checks, so back() is a valid one.
        checkKeyTime(f, name, t, c.keys.empty() ? 0.0f : c.keys.back().t);
        checkBound(f, name, value, Bound::NotNegative);
        c.keys.push_back({t, value});
    }
    return c;
}

// Needs where because every key is an object with its own Fields, which gives paths such as
// "colorOverLife[2].t". An empty list leaves no keys, the same as omitting the field.
ColorGradient gradient(const Fields& f, const std::string& field, const Json& v, const std::string& where) {
    ColorGradient g;
    const Json& keys = list(f, field, v);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Fields key(keys[i], where, element(field, i));
        key.only({"t", "color"});
        const Json* t = key.find("t");
        const Json* c = key.find("color");
        // Both pointers are tested before either is dereferenced; a key has no default for its
        // time or colour.
        if (!t)
            key.fail(key.at("t"), R::MISSING);
        if (!c)
            key.fail(key.at("color"), R::MISSING);
        const float time = number(key, key.at("t"), *t);
        checkKeyTime(key, key.at("t"), time, g.keys.empty() ? 0.0f : g.keys.back().t);
        g.keys.push_back({time, color(key, key.at("color"), *c)});
    }
    return g;
}

Burst burst(const Json& v, const std::string& where, const std::string& field) {
    const Fields f(v, where, field);
    f.only({"time", "count", "cycles", "interval"});
    Burst b;
    if (const Json* x = f.find("time")) {
        b.time = number(f, f.at("time"), *x);
        checkBound(f, f.at("time"), b.time, Bound::NotNegative);
    }
    const Json* count = f.find("count");
    if (!count)
        f.fail(f.at("count"), R::MISSING);
    // Zero is accepted for count and also for cycles, where Burst gives it a meaning of its own
    // with a looping emitter. Both share the MAX_COUNT limit.
    b.count = wholeNumber(f, f.at("count"), *count);
    if (const Json* x = f.find("cycles"))
        b.cycles = wholeNumber(f, f.at("cycles"), *x);
    if (const Json* x = f.find("interval")) {
        b.interval = number(f, f.at("interval"), *x);
        checkBound(f, f.at("interval"), b.interval, Bound::NotNegative);
    }
    return b;
}

} // namespace

EmitterDef EmitterDefReader::fromJson(const nlohmann::json& json, const std::string& where) {
    const Fields f(json, where, "");
    // Runs before any field is read, so a misspelt name is reported ahead of a bad value elsewhere
    // in the root object.
    f.only({"duration", "looping", "rateOverTime", "bursts", "lifetime", "startSpeed", "direction", "coneAngle",
            "spawnRadius", "gravity", "startSize", "sizeOverLife", "startColor", "colorOverLife", "startRotation",
            "angularVelocity", "maxParticles", "space"});
    EmitterDef d;
    // The lambda writes to out before checking the bound; that does no harm, as a failure throws
    // and d is discarded.
    const auto scalar = [&](const char* key, float& out, Bound b) {
        if (const Json* v = f.find(key)) {
            out = number(f, key, *v);
            checkBound(f, key, out, b);
        }
    };
    const auto rangeField = [&](const char* key, Range& out, Bound b) {
        if (const Json* v = f.find(key))
            out = range(f, key, *v, b);
    };
    scalar("duration", d.duration, Bound::Positive);
    if (const Json* v = f.find("looping")) {
        if (!v->is_boolean())
            f.fail("looping", EXPECTED_BOOL);
        d.looping = v->get<bool>();
    }
    scalar("rateOverTime", d.rateOverTime, Bound::NotNegative);
    if (const Json* v = f.find("bursts")) {
        const Json& bursts = list(f, "bursts", *v);
        for (std::size_t i = 0; i < bursts.size(); ++i)
            d.bursts.push_back(burst(bursts[i], where, element("bursts", i)));
    }
    rangeField("lifetime", d.lifetime, Bound::Positive);
    rangeField("startSpeed", d.startSpeed, Bound::NotNegative);
    if (const Json* v = f.find("direction")) {
        // The vector is stored as written, without normalising: [0, 2, 0] keeps its length of 2.
        // Only an exact zero, which points nowhere, is refused.
        d.direction = vector(f, "direction", *v);
        if (d.direction == glm::vec3(0.0f))
            f.fail("direction", ZERO_DIRECTION);
    }
    if (const Json* v = f.find("coneAngle")) {
        d.coneAngle = number(f, "coneAngle", *v);
        if (d.coneAngle < 0 || d.coneAngle > 180)
            f.fail("coneAngle", CONE_OUT_OF_RANGE);
    }
    scalar("spawnRadius", d.spawnRadius, Bound::NotNegative);
    if (const Json* v = f.find("gravity"))
        d.gravity = vector(f, "gravity", *v);
    rangeField("startSize", d.startSize, Bound::NotNegative);
    if (const Json* v = f.find("sizeOverLife"))
        d.sizeOverLife = sizeCurve(f, "sizeOverLife", *v);
    if (const Json* v = f.find("startColor"))
        d.startColor = color(f, "startColor", *v);
    if (const Json* v = f.find("colorOverLife"))
        d.colorOverLife = gradient(f, "colorOverLife", *v, where);
    rangeField("startRotation", d.startRotation, Bound::Any);
    rangeField("angularVelocity", d.angularVelocity, Bound::Any);
    if (const Json* v = f.find("maxParticles")) {
        d.maxParticles = wholeNumber(f, "maxParticles", *v);
        // wholeNumber lets 0 through, so the lower limit is tightened here and the accepted values
        // are 1..100000.
        if (d.maxParticles == 0)
            f.fail("maxParticles", NOT_POSITIVE);
    }
    if (const Json* v = f.find("space")) {
        // Comparing the JSON value directly needs no type check: a number or list is unequal to
        // both names and ends in the error. Case matters, so "world" is refused.
        if (*v == "World")
            d.space = SimulationSpace::World;
        else if (*v == "Local")
            d.space = SimulationSpace::Local;
        else
            f.fail("space", EXPECTED_SPACE);
    }
    return d;
}

EmitterDef EmitterDefReader::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EmitterDefError(fmt::format("{}: {}", path.string(), CANNOT_READ));
    std::ostringstream text;
    text << in.rdbuf();
    const auto json = engine::json::parseOrDiscard<nlohmann::json>(text.str());
    // Has to come before fromJson: a discarded value is not an object either, and would be
    // reported as a wrong document type instead of bad JSON.
    if (json.is_discarded())
        throw EmitterDefError(fmt::format("{}: {}", path.string(), BAD_JSON));
    return fromJson(json, path.string());
}

std::optional<EmitterDef> EmitterDefReader::load(const std::filesystem::path& path) {
    try {
        return readFile(path);
    } catch (const std::exception& e) {
        engine::Log::error("particles", "{}; going on without this effect", e.what());
        return std::nullopt;
    }
}

} // namespace engine::particles
