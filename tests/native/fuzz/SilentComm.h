// The bridge for the native fuzz targets: sends go nowhere and no listener is started, so only the reading of
// replies runs.
#pragma once

#include "native/NComm.h"

#include <cstdint>

namespace grove::fuzz {

class SilentComm : public NComm {
public:
    void send(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const Json&) override {}

protected:
    friend class grove::NComm;
    using NComm::NComm;
    void initListener() override {}
};

} // namespace grove::fuzz
