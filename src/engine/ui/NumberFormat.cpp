/*
 * Turns numbers into grouped text and fills placeholders in patterns, using only the separators it
 * is given. Both number overloads first build unsigned digits with a plain '.', then add
 * separators, and put the minus sign on last so that it is never counted as a digit. The pattern
 * code scans left to right once and sends arguments with an N format through those overloads.
 * Nothing is kept between calls.
 */
#include "engine/ui/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <span>
#include <vector>

namespace engine::ui {
namespace {

// Digits "1234567.89" (no sign) with groups and the decimal separator of info.
std::string group(std::string_view digits, const NumberFormatInfo& info) {
    const auto dot = digits.find('.');
    const std::string_view whole = digits.substr(0, dot);
    std::string out;
    // A group size of zero or less falls back to 3, which also keeps the modulo below from
    // dividing by zero.
    const int size = info.groupSize > 0 ? info.groupSize : 3;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Counts the digits still to come, so groups line up from the right: with 7 digits and
        // size 3, separators go before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (whole.size() - i) % static_cast<std::size_t>(size) == 0)
            out += info.groupSeparator;
        out += whole[i];
    }
    if (dot != std::string_view::npos) {
        out += info.decimalSeparator;
        out += digits.substr(dot + 1);
    }
    return out;
}

// Appends rather than prepends: GCC 12 at -O3 mistakes "-" + text for an overflow.
std::string withSign(bool negative, const std::string& grouped) {
    std::string out;
    out.reserve(grouped.size() + 1);
    if (negative)
        out += '-';
    out += grouped;
    return out;
}

} // namespace

std::string formatNumber(long long value, int decimals, const NumberFormatInfo& info) {
    // Through unsigned so that the most negative value keeps its digits.
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (decimals > 0) {
        // The '.' is only a marker that group swaps for the real separator; 5 with 2 decimals
        // becomes "5.00".
        digits += '.';
        digits.append(static_cast<std::size_t>(decimals), '0');
    }
    return withSign(value < 0, group(digits, info));
}

std::string formatNumber(double value, int decimals, const NumberFormatInfo& info) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
    decimals = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, decimals);
    // Half away from zero, as money-like texts expect; fmt's own rounding is half to even.
    const double rounded = std::round(std::abs(value) * scale) / scale;
    const std::string digits = fmt::format("{:.{}f}", rounded, decimals);
    // Tested after rounding, so -0.4 with 0 decimals gives "0" and not "-0".
    const bool negative = value < 0 && rounded != 0.0;
    return withSign(negative, group(digits, info));
}

std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args, const NumberFormatInfo& info) {
    std::string out;
    formatTextInto(out, pattern, args, info);
    return out;
}

void formatTextInto(std::string& out, std::string_view pattern, std::initializer_list<FormatArg> args,
                    const NumberFormatInfo& info) {
    const std::span<const FormatArg> list(args.begin(), args.size());
    // Keeps the capacity for reuse. The pattern must not view out's own text, which is overwritten
    // from here on.
    out.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces are handled before placeholders, so "{{0}}" yields "{0}". A lone '}' is
        // copied as it is.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const auto close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            out += pattern.substr(i);
            break;
        }
        const std::string_view body = pattern.substr(i + 1, close - i - 1);
        const std::string_view whole = pattern.substr(i, close - i + 1);
        // Moved before the checks so that every continue below resumes after the closing brace.
        i = close;
        const auto colon = body.find(':');
        const std::string_view indexText = body.substr(0, colon);
        const std::string_view formatCode = colon == std::string_view::npos ? std::string_view{} : body.substr(colon + 1);
        std::size_t index = 0;
        const auto [p, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole index text must be digits: "{0x}" parses a 0 but stops early, so it stays as
        // written.
        if (indexText.empty() || ec != std::errc() || p != indexText.data() + indexText.size() ||
            index >= list.size()) {
            out += whole;
            continue;
        }
        // -1 means no format was given, so numbers are written ungrouped.
        int decimals = -1;
        if (!formatCode.empty()) {
            if (formatCode[0] != 'N' && formatCode[0] != 'n') {
                out += whole;
                continue;
            }
            decimals = 2;
            if (formatCode.size() > 1) {
                const auto [q, e2] = std::from_chars(formatCode.data() + 1, formatCode.data() + formatCode.size(), decimals);
                // A signed parse accepts "N-1", hence the lower bound; "N16" is also left as
                // written.
                if (e2 != std::errc() || q != formatCode.data() + formatCode.size() || decimals < 0 || decimals > 15) {
                    out += whole;
                    continue;
                }
            }
        }
        const FormatArg& a = list[index];
        // Strings ignore a valid N format.
        if (const auto* s = std::get_if<std::string>(&a)) {
            out += *s;
        } else if (const auto* n = std::get_if<long long>(&a)) {
            out += decimals >= 0 ? formatNumber(*n, decimals, info) : std::to_string(*n);
        } else {
            const double d = std::get<double>(a);
            out += decimals >= 0 ? formatNumber(d, decimals, info) : fmt::format("{}", d);
        }
    }
}

} // namespace engine::ui
