/*
 * Publishes the newest web system globally and updates its requests every frame.
 */
#include "engine/components/WebSystem.h"

namespace engine {
namespace {

WebSystem* g_current = nullptr;

} // namespace

WebSystem::WebSystem(std::unique_ptr<WebRequests> requests) : requests_(std::move(requests)) {
    g_current = this;
}

WebSystem::~WebSystem() {
    // A newer system may have taken over the pointer; it must stay registered.
    if (g_current == this)
        g_current = nullptr;
}

WebSystem* WebSystem::current() {
    return g_current;
}

void WebSystem::frameStart() {
    requests_->update();
}

} // namespace engine
