// An object that exists in a portrait and a landscape variant, of which the current orientation's one counts.
#pragma once

#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace grove {

// A plain record set in the scene; either variant may be empty (then the pair answers null for it).
struct UIOrientationPair {
    engine::ObjectHandle portraitObject;
    engine::ObjectHandle landscapeObject;

    engine::GameObject* PortraitObject() const { return portraitObject.get(); }
    engine::GameObject* LandscapeObject() const { return landscapeObject.get(); }
    void SetPortraitObject(engine::ObjectHandle o) { portraitObject = o; }
    void SetLandscapeObject(engine::ObjectHandle o) { landscapeObject = o; }

    // The variant of the screen's current orientation (ScreenUtils::ScreenOrientation), and the other one.
    engine::GameObject* SameOrientationObject() const;
    engine::GameObject* DifferentOrientationObject() const;
};

} // namespace grove
