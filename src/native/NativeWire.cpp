/*
 * Turns native messages into JSON text and back, without any state between calls. A reply read
 * from text goes through the bounded parser and then the field checks in readReply, which a reply
 * that is already parsed enters directly. Faults in a reply come back as nullopt with an error
 * text; narrow throws instead, and readReply turns that into the same kind of text.
 */
#include "native/NativeWire.h"

#include "engine/json/BoundedJson.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace grove {

std::optional<std::string> NativeWire::encodeData(const Json& data) {
    // Only null means no data: an empty object is still sent, as "{}".
    if (data.is_null())
        return std::nullopt;
    return data.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string NativeWire::encodeReply(const NativeMessage& m) {
    Json reply = {{"co", m.component}, {"c", m.command}, {"r", m.reqId}, {"a1", m.arg1}, {"a2", m.arg2}};
    // Written even when null, because readReply refuses a reply without "d".
    reply["d"] = m.data;
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::int32_t NativeWire::narrow(const Json& value) {
    // The library also counts unsigned values as integers, so they are tested first; a huge one
    // read as int64 would wrap. 3000000000 throws here, where a plain cast would give a negative
    // number, -5 takes the branch below, and 1.0 is a fraction kind and throws.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::invalid_argument("integer out of 32-bit range");
        return static_cast<std::int32_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            throw std::invalid_argument("integer out of 32-bit range");
        return static_cast<std::int32_t>(v);
    }
    throw std::invalid_argument("not an integer");
}

std::optional<NativeMessage> NativeWire::parseReply(std::string_view text, std::string& error) {
    // Parse without exceptions: a parse error's text quotes the input, which may hold tokens. The limits come
    // first: the message's payload is copied to wherever the reply goes.
    std::string why;
    Json root = engine::json::parseOrDiscard<Json>(text, &why);
    if (root.is_discarded()) {
        error = "component ?, command ?, request ?: " + why;
        return std::nullopt;
    }
    return readReply(root, error);
}

std::optional<NativeMessage> NativeWire::readReply(const Json& root, std::string& error) {
    if (!root.is_object()) {
        error = "component ?, command ?, request ?: not a JSON object";
        return std::nullopt;
    }
    // The order matters: the first three keys are the ones the error text names. With co 4 and c 7
    // read and "r" absent, the error is: component 4, command 7, request ?: "r" missing.
    static constexpr const char* KEYS[] = {"co", "c", "r", "a1", "a2"};
    std::int32_t values[5] = {};
    std::string known[3] = {"?", "?", "?"};
    const auto where = [&] {
        return fmt::format("component {}, command {}, request {}", known[0], known[1], known[2]);
    };
    for (int i = 0; i < 5; ++i) {
        auto it = root.find(KEYS[i]);
        if (it == root.end()) {
            error = fmt::format("{}: \"{}\" missing", where(), KEYS[i]);
            return std::nullopt;
        }
        try {
            values[i] = narrow(*it);
        } catch (const std::invalid_argument& e) {
            error = fmt::format("{}: \"{}\" {}", where(), KEYS[i], e.what());
            return std::nullopt;
        }
        if (i < 3)
            known[i] = std::to_string(values[i]);
    }
    auto d = root.find("d");
    if (d == root.end()) {
        error = fmt::format("{}: \"d\" missing", where());
        return std::nullopt;
    }
    if (!d->is_null() && !d->is_object()) {
        error = fmt::format("{}: \"d\" is neither an object nor null", where());
        return std::nullopt;
    }
    return NativeMessage{values[0], values[1], values[2], values[3], values[4], *d};
}

} // namespace grove
