/*
 * Turns a raw form body into decoded fields and tests text for use elsewhere. parse() splits on
 * "&" and the first "=", then decodes both sides and stops at the first malformed pair. decode()
 * can yield arbitrary bytes, so a caller that needs proper text has to pass the value through
 * isCleanText() as well.
 */
#include "backend/FormBody.h"

#include <cstdint>

namespace grove::backend {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> FormBody::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must exist: "%41" gives 4 * 16 + 1 = 65, "A", while "%4" ends too early
            // and is refused.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<FormBody> FormBody::parse(std::string_view body, std::string& error) {
    FormBody form;
    if (body.empty()) {
        error = "empty body";
        return std::nullopt;
    }
    // Splitting comes before decoding, so "%26" and "%3D" inside a value stay data. With "a=1&"
    // pos reaches body.size(), which the loop still admits, and the empty pair is refused.
    std::size_t pos = 0;
    while (pos <= body.size()) {
        const auto amp = body.find('&', pos);
        const auto pair = body.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        const auto eq = pair.find('=');
        if (pair.empty() || eq == std::string_view::npos || eq == 0) {
            error = "a field is not name=value";
            return std::nullopt;
        }
        auto name = decode(pair.substr(0, eq));
        auto value = decode(pair.substr(eq + 1));
        if (!name || !value) {
            error = "bad percent escape";
            return std::nullopt;
        }
        // Compared after decoding, so "a=1&%61=2" counts as a repeat.
        if (!form.fields.emplace(std::move(*name), std::move(*value)).second) {
            error = "a field appears twice";
            return std::nullopt;
        }
        if (amp == std::string_view::npos)
            break;
        pos = amp + 1;
    }
    return form;
}

// Empty text passes, so callers that need content test for it themselves.
bool isCleanText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the loop below reads the continuation bytes, which a cut-off sequence
        // does not have.
        if (i + len > text.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Each character has one accepted spelling: C3 A9 gives 0xE9 and passes, while C0 AF gives
        // 0x2F, which fits in one byte, and is refused. Surrogates are refused too.
        const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace grove::backend
