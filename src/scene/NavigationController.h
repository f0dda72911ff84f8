// Announces when the focused user-interface element changes, for screens that follow keyboard/controller focus.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/event/Event.h"

#include <functional>

namespace grove {

// Instance is the first controller created until it is destroyed.
class NavigationController : public engine::Behaviour {
public:
    static NavigationController* Instance() { return instance_.get(); }
    // (previous, current); an empty handle is "nothing focused".
    static inline engine::Event<engine::ObjectHandle, engine::ObjectHandle> OnSelectedObjectChanged{
        "OnSelectedObjectChanged"};
    // The focused element of the user interface; set by the UI canvas (absent: nothing is ever focused).
    static inline std::function<engine::ObjectHandle()> CurrentSelection;

    engine::ObjectHandle previousSelectedObject;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    static engine::ObjectHandle selection();
    static inline engine::ComponentHandle<NavigationController> instance_{};
};

} // namespace grove
