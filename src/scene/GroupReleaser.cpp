/*
 * Clears the spawner's WaitForLastLog whenever a group end is raised while this component is
 * enabled, ignoring side and count.
 */
#include "scene/GroupReleaser.h"

#include "scene/EventsController.h"
#include "scene/LogSpawner.h"

namespace grove {

void GroupReleaser::onEnable() {
    followings_.follow(*this, EventsController::OnLogGroupEnd, [](LogDirection, int) {
        if (auto* spawner = LogSpawner::Instance())
            spawner->WaitForLastLog = false;
    });
}

void GroupReleaser::onDisable() {
    followings_.clear();
}

} // namespace grove
