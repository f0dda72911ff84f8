// Puts the simulator's ads on the screen: each interstitial or rewarded video the simulated native side shows plays
// the game's own clip on the video screen.
#pragma once

#include "native/Other.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <memory>

namespace grove {

class UIVideoScreen;

// From its start until it is destroyed it is the presenter of the core's bridge when that bridge is the simulator
// (elsewhere it does nothing). An interstitial may be closed INTERSTITIAL_SKIP_AFTER seconds after it opens; a
// rewarded video at once, and it counts as watched only when the clip reached its end before the close. A clip that
// cannot play closes the screen at once, not watched. An ad asked for while one shows, or without a screen, is refused
// (the simulator then reports it closed, not watched).
class AdVideoPresenter : public engine::Behaviour {
public:
    static constexpr float INTERSTITIAL_SKIP_AFTER = 5.0f;

    engine::ComponentHandle<UIVideoScreen> videoScreen;

    bool present(Other::AdKind kind, Other::AdClosed closed);
    // Installs into this bridge instead of the core's (tests); null: the core's, when there is one.
    void attachTo(Other* bridge);

protected:
    void start() override;
    void onDestroy() override;

private:
    void detach();

    Other* bridge_ = nullptr;
    std::weak_ptr<void> bridgeAlive_;
    std::uint64_t token_ = 0;
};

} // namespace grove
