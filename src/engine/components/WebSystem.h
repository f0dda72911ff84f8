// The frame hook that hands finished web requests back to the game at the start of each frame.
#pragma once

#include "engine/app/FrameHook.h"
#include "engine/web/WebRequests.h"

#include <memory>

namespace engine {

// Owns the requests; frameStart delivers the callbacks of finished ones (WebRequests::update).
class WebSystem : public FrameHook {
public:
    explicit WebSystem(std::unique_ptr<WebRequests> requests = std::make_unique<WebRequests>());
    ~WebSystem() override;
    WebSystem(const WebSystem&) = delete;
    WebSystem& operator=(const WebSystem&) = delete;

    // The most recently created live web system, or nullptr.
    static WebSystem* current();
    WebRequests& requests() { return *requests_; }

    void frameStart() override;

private:
    std::unique_ptr<WebRequests> requests_;
};

} // namespace engine
