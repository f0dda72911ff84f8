// Starts a run on a chop press while none is on, as a play button would, until the game's own screens exist.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace grove {

// Waits for a press from the end of the previous run's hand-over (or the scene's start) until a run starts. The
// start waits for the press's frame to end, so the press that starts a run is never also a swing. The flashing
// prompt is shown exactly while it waits.
class RunStarter : public engine::Behaviour {
public:
    bool waiting = true;
    engine::ObjectHandle prompt;

    void runEnded();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void showPrompt(bool shown);

    EventFollowings followings_;
    bool startRequested_ = false;
};

// The scene's run starter while it lives (a scene service, world.services().get<SceneRunStarter>()).
struct SceneRunStarter {
    engine::ComponentHandle<RunStarter> starter;
};

} // namespace grove
