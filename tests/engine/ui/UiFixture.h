// Helpers shared by the UI tests: synthetic SDL events and a canvas on a screen of a chosen size.
#pragma once

#include "engine/app/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include "support/SdlEvents.h"

#include <SDL2/SDL.h>

namespace engine::ui::testing {

using grove::test::finger;
using grove::test::key;
using grove::test::mouseButton;
using grove::test::mouseMove;
using grove::test::pad;
using grove::test::stick;

inline GameObject& box(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    GameObject& o = createUIObject(parent, name);
    RectTransform& r = rectOf(o);
    r.setAnchors(anchorMin, anchorMax);
    r.setPivot(pivot);
    r.setAnchoredPosition(position);
    r.setSizeDelta(size);
    return o;
}

} // namespace engine::ui::testing
