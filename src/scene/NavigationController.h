// Announces when the focused user-interface element changes, for screens that follow keyboard/controller focus.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/event/Event.h"

namespace grove {

// Instance is the first controller created until it is destroyed.
class NavigationController : public engine::Behaviour {
public:
    static NavigationController* Instance() { return instance_.get(); }
    // (previous, current); an empty handle is "nothing focused".
    static inline engine::Event<engine::ObjectHandle, engine::ObjectHandle> OnSelectedObjectChanged{
        "OnSelectedObjectChanged"};

    engine::ObjectHandle previousSelectedObject;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The focused element, as the scene's InputLink tells it.
    engine::ObjectHandle selection() const;
    static inline engine::ComponentHandle<NavigationController> instance_{};
};

} // namespace grove
