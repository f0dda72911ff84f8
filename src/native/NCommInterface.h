// The receiving side of the bridge, as the native plug-ins see it.
#pragma once

#include "native/NativeTypes.h"

namespace grove {

class NCommInterface {
public:
    virtual ~NCommInterface() = default;
    // Main thread only. `data` is an object or null.
    virtual void onNativeMessage(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                                 std::int32_t arg2, const Json& data) = 0;
};

} // namespace grove
