// Number texts with a fixed format (decimal ".", group ","), whatever the machine's locale, and "{0}" placeholders.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine::ui {

struct NumberFormatInfo {
    char decimalSeparator = '.';
    char groupSeparator = ',';
    int groupSize = 3;
};

// The format of every number text of the interface.
inline constexpr NumberFormatInfo NUMBER_FORMAT_INFO{};

// "N<decimals>": grouped digits, rounded half away from zero: formatNumber(1234567) is "1,234,567".
std::string formatNumber(long long value, int decimals = 0, const NumberFormatInfo& info = NUMBER_FORMAT_INFO);
std::string formatNumber(double value, int decimals = 0, const NumberFormatInfo& info = NUMBER_FORMAT_INFO);

using FormatArg = std::variant<long long, double, std::string>;

// Replaces "{i}" and "{i:Nd}" (grouped, d decimals; "N" alone is N2) with argument i; "{{" and "}}" are
// braces. A placeholder with a bad index or an unknown format stays as written, so a broken localised
// pattern still shows something. Never uses the C or C++ locale.
std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args,
                       const NumberFormatInfo& info = NUMBER_FORMAT_INFO);

// The same into out, reusing its buffer: a text formatted every frame allocates nothing once it has grown.
void formatTextInto(std::string& out, std::string_view pattern, std::initializer_list<FormatArg> args,
                    const NumberFormatInfo& info = NUMBER_FORMAT_INFO);

namespace detail {
template <class T> FormatArg formatArg(const T& a) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<long long>(a);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(a);
    else
        return std::string(a);
}
} // namespace detail

// format("{0:N0} <sprite=0>", score): any integers, floating-point values and strings; formatInto reuses out.
template <class... A> void formatInto(std::string& out, std::string_view pattern, const A&... args) {
    formatTextInto(out, pattern, {detail::formatArg(args)...});
}

template <class... A> std::string format(std::string_view pattern, const A&... args) {
    return formatText(pattern, {detail::formatArg(args)...});
}

} // namespace engine::ui
