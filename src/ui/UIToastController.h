// The scene's way to show a short message: queues it on the generic toast.
#pragma once

#include "ui/UIToastGeneric.h"

#include "engine/core/Behaviour.h"

#include <memory>
#include <string>

namespace grove {

// Instance is the first live controller of the scene, from its awake until it is destroyed; a later one destroys
// its own object when created. Without a toast every call does nothing and returns null.
class UIToastController : public engine::Behaviour {
public:
    static UIToastController* Instance() { return instance_.get(); }

    engine::ComponentHandle<UIToastGeneric> toastGeneric;

    std::shared_ptr<ToastData> OpenGenericToast(const std::string& message);
    std::shared_ptr<ToastData> OpenGenericToast(const std::string& message, float duration);
    void ForceHideGenericToast(const std::shared_ptr<ToastData>& data);

protected:
    void awake() override;
    void onDestroy() override;

private:
    static inline engine::ComponentHandle<UIToastController> instance_{};
};

} // namespace grove
