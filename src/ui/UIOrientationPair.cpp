/*
 * Picks one of the pair's two variants by the orientation read at the moment of the call, treating
 * anything but Portrait as landscape.
 */
#include "ui/UIOrientationPair.h"

#include "scene/ScreenUtils.h"

namespace grove {

engine::GameObject* UIOrientationPair::SameOrientationObject() const {
    return ScreenUtils::ScreenOrientation() == ScreenOrientation::Portrait ? PortraitObject() : LandscapeObject();
}

engine::GameObject* UIOrientationPair::DifferentOrientationObject() const {
    return ScreenUtils::ScreenOrientation() == ScreenOrientation::Portrait ? LandscapeObject() : PortraitObject();
}

} // namespace grove
