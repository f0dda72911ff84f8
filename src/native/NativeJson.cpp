/*
 * Reads typed values out of reply payloads and converts between bytes and Base64. The readers
 * share find(), which treats a payload that is not an object like one without the key; they differ
 * in whether a missing or wrong value becomes nullopt, an empty text or an exception. optBytes
 * relies on base64Decode for text fields, so its strict rules apply to payloads too.
 */
#include "native/NativeJson.h"

#include <stdexcept>

namespace grove {

namespace {
// The pointer leads into data, so it is valid only while data lives unchanged. A key holding JSON
// null is found and gives a pointer to that null, not nullptr.
const Json* find(const Json& data, std::string_view key) {
    if (!data.is_object())
        return nullptr;
    auto it = data.find(key);
    return it == data.end() ? nullptr : &*it;
}
} // namespace

// True for a key whose value is null, although optBytes treats such a key as absent.
bool hasKey(const Json& data, std::string_view key) {
    return find(data, key) != nullptr;
}

std::optional<std::string> optText(const Json& data, std::string_view key) {
    const Json* v = find(data, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get<std::string>();
}

// The exception names the key but not the value, which keeps payload content out of error texts.
std::string reqText(const Json& data, std::string_view key) {
    const Json* v = find(data, key);
    if (!v || !v->is_string())
        throw std::invalid_argument("missing text " + std::string(key));
    return v->get<std::string>();
}

std::string textOr(const Json& data, std::string_view key) {
    return optText(data, key).value_or(std::string());
}

std::int64_t reqInt64(const Json& data, std::string_view key) {
    const Json* v = find(data, key);
    if (!v || !v->is_number_integer())
        throw std::invalid_argument("missing integer " + std::string(key));
    // The library stores large non-negative numbers as unsigned and also counts them as integers.
    // Without this check 9223372036854775808 would wrap to a negative value.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        throw std::invalid_argument("integer out of range " + std::string(key));
    return v->get<std::int64_t>();
}

std::optional<std::vector<std::string>> optTextList(const Json& data, std::string_view key) {
    const Json* v = find(data, key);
    if (!v || !v->is_array())
        return std::nullopt;
    std::vector<std::string> out;
    // Skipped entries close up, so positions can shift: ["a", 1, "b"] becomes ["a", "b"].
    for (const auto& e : *v)
        if (e.is_string())
            out.push_back(e.get<std::string>());
    return out;
}

std::optional<Bytes> optBytes(const Json& data, std::string_view key) {
    const Json* v = find(data, key);
    if (!v || v->is_null())
        return std::nullopt;
    // An empty text is a present value and gives empty Bytes, not nullopt.
    if (v->is_string())
        return base64Decode(v->get_ref<const std::string&>());
    // Parsed JSON text never yields a binary value; this serves payloads built in memory.
    if (v->is_binary())
        return Bytes(v->get_binary().begin(), v->get_binary().end());
    if (v->is_array()) {
        Bytes out;
        out.reserve(v->size());
        for (const auto& e : *v) {
            // Checked as 64 bits before narrowing, so 256 is refused instead of turning into 0.
            if (!e.is_number_integer() || e.get<std::int64_t>() < 0 || e.get<std::int64_t>() > 255)
                throw std::invalid_argument("not a byte array " + std::string(key));
            out.push_back(static_cast<std::uint8_t>(e.get<int>()));
        }
        return out;
    }
    throw std::invalid_argument("not bytes " + std::string(key));
}

namespace {
// A character's position is its 6-bit value, and decodeChar is the inverse of this table, so the
// two must change together.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

// Packs three bytes into 24 bits and writes them as four 6-bit characters. Missing bytes count as
// 0 and their characters become "=": the two bytes of "Hi" give 0x486900, the values 18, 6, 36 and
// 0, and so "SGk=".
std::string base64Encode(const Bytes& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? ALPHABET[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? ALPHABET[n & 63] : '=';
    }
    return out;
}

Bytes base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        throw std::invalid_argument("bad Base64 length");
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding counts only as the third or fourth character of the last group. Any other
            // "=" goes on to decodeChar, which returns -1 for it, or fails the padding check.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                v[j] = 0;
                ++pad;
                continue;
            }
            if (pad)
                throw std::invalid_argument("bad Base64 padding");
            v[j] = decodeChar(c);
            if (v[j] < 0)
                throw std::invalid_argument("bad Base64 character");
        }
        // Reverses the packing: "SGk=" gives 18, 6, 36 and 0, again 0x486900. With one pad, only
        // 0x48 and 0x69 are written.
        const std::uint32_t n = (std::uint32_t(v[0]) << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2)
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1)
            out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

} // namespace grove
