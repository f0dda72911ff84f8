// Text form of native messages: request payloads out, whole replies in.
#pragma once

#include "native/NativeMessage.h"

#include <optional>
#include <string>
#include <string_view>

namespace grove {

class NativeWire {
public:
    // The payload of a request as one JSON text, or nullopt when the message has no data. Invalid
    // UTF-8 in texts (names from outside) is replaced, never thrown.
    static std::optional<std::string> encodeData(const Json& data);

    // The reply's text form {"co","c","r","a1","a2","d"}; used by tests and by hosts that relay replies.
    static std::string encodeReply(const NativeMessage& message);

    // Strict reading of a reply: the five numbers must be JSON integers within 32 bits, "d" must be
    // present and an object or null. On failure returns nullopt and sets `error` to a text that names
    // the component, command and request id read so far and the fault, never a payload value.
    static std::optional<NativeMessage> parseReply(std::string_view text, std::string& error);
    // The same checks on a reply that arrives already parsed (a host that hands over a map).
    static std::optional<NativeMessage> readReply(const Json& root, std::string& error);

    // Reads a 32-bit integer from a parsed JSON integer; throws std::invalid_argument for fractions,
    // other kinds and values outside the 32-bit range.
    static std::int32_t narrow(const Json& value);
};

} // namespace grove
