// One message of the native bridge, the same six fields in both directions.
#pragma once

#include "native/NativeTypes.h"

namespace grove {

struct NativeMessage {
    std::int32_t component = 0;
    std::int32_t command = 0;
    std::int32_t reqId = 0;
    std::int32_t arg1 = 0;
    std::int32_t arg2 = 0;
    Json data; // object or null

    bool operator==(const NativeMessage&) const = default;
};

} // namespace grove
