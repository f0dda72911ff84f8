// Overrides what a UI object tells layout groups about its size, or takes it out of the layout.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine::ui {

// A negative preferred or flexible value means "not set" (the content's own size is used).
class LayoutElement : public Component {
public:
    glm::vec2 preferredSize() const { return preferred_; }
    void setPreferredSize(glm::vec2 s);
    glm::vec2 flexibleSize() const { return flexible_; }
    void setFlexibleSize(glm::vec2 f);
    bool ignoreLayout() const { return ignoreLayout_; }
    void setIgnoreLayout(bool on);

private:
    void changed();
    glm::vec2 preferred_{-1.0f};
    glm::vec2 flexible_{-1.0f};
    bool ignoreLayout_ = false;
};

} // namespace engine::ui
