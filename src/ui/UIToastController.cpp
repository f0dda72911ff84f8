/*
 * Keeps one controller registered as the scene's instance and passes messages on to the generic
 * toast, using its standard duration when none is given.
 */
#include "ui/UIToastController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void UIToastController::awake() {
    if (instance_.alive() && instance_.get() != this) {
        world().destroy(gameObject());
        return;
    }
    instance_ = engine::handleOf(*this);
}

void UIToastController::onDestroy() {
    // A duplicate destroyed by awake also comes through here; the comparison keeps it from
    // clearing the first controller's registration.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

std::shared_ptr<ToastData> UIToastController::OpenGenericToast(const std::string& message) {
    return OpenGenericToast(message, UIToastGeneric::STAY_DURATION);
}

std::shared_ptr<ToastData> UIToastController::OpenGenericToast(const std::string& message, float duration) {
    UIToastGeneric* toast = toastGeneric.get();
    return toast ? toast->Enqueue(message, duration) : nullptr;
}

void UIToastController::ForceHideGenericToast(const std::shared_ptr<ToastData>& data) {
    if (UIToastGeneric* toast = toastGeneric.get())
        toast->ForceHideToast(data);
}

} // namespace grove
