// What the bridge needs from the services core that owns it; the core implements this.
#pragma once

#include <cstdint>
#include <memory>

namespace grove {

class BaseComp;
class NComm;

class NCommCore {
public:
    virtual ~NCommCore() = default;
    // The game's custom component for id 6, or null when the game has none.
    virtual std::unique_ptr<BaseComp> getCustComponent(std::int32_t comp, NComm& nc) = 0;
    // Told by the driver when the application becomes active or inactive.
    virtual void setActiveState(bool state) = 0;
};

} // namespace grove
