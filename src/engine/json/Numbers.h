// Numbers read from outside JSON documents, converted with checks: nlohmann's get<int>() on 2e121 is undefined
// behaviour, on 2.5 a silent truncation.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace engine::json {

// A number that does not fit where it is read; the message names the fault, the caller adds file and field.
class NumberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr const char* ERR_NOT_A_NUMBER = "not a number";
constexpr const char* ERR_NOT_WHOLE = "not a whole number";
constexpr const char* ERR_OUT_OF_RANGE = "out of range";

// A JSON integer, or a fraction with nothing after the point (3.0), within Int's range; NumberError otherwise.
template <class Int, class Json> Int toInteger(const Json& v) {
    static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
    using Limits = std::numeric_limits<Int>;
    if (v.is_number_unsigned()) {
        const auto u = v.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max()))
            throw NumberError(ERR_OUT_OF_RANGE);
        return static_cast<Int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Int>) {
            if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max()))
                throw NumberError(ERR_OUT_OF_RANGE);
        } else if (i < static_cast<std::int64_t>(Limits::min()) || i > static_cast<std::int64_t>(Limits::max())) {
            throw NumberError(ERR_OUT_OF_RANGE);
        }
        return static_cast<Int>(i);
    }
    if (v.is_number_float()) {
        const double d = v.template get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d)
            throw NumberError(ERR_NOT_WHOLE);
        // [min, 2^digits): both ends are exact doubles, unlike max itself for 64-bit types.
        if (!(d >= static_cast<double>(Limits::min()) && d < std::ldexp(1.0, Limits::digits)))
            throw NumberError(ERR_OUT_OF_RANGE);
        return static_cast<Int>(d);
    }
    throw NumberError(ERR_NOT_A_NUMBER);
}

// A JSON number as a finite float; NumberError for another kind or a value beyond float's range.
template <class Json> float toFiniteFloat(const Json& v) {
    if (!v.is_number())
        throw NumberError(ERR_NOT_A_NUMBER);
    const double d = v.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw NumberError(ERR_OUT_OF_RANGE);
    return static_cast<float>(d);
}

// The member under key converted as above, or fallback when obj has none.
template <class Int, class Json> Int integerOr(const Json& obj, const char* key, Int fallback) {
    const auto it = obj.find(key);
    return it == obj.end() ? fallback : toInteger<Int>(*it);
}

} // namespace engine::json
