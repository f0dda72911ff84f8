// The full-screen overlay that covers the scene while a newly chosen character is loaded.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenScheduler.h"

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
}
} // namespace engine

namespace grove {

struct UiResources;

// Instance: the newest loader (it destroys an earlier one). From OnPreChangeCharacter the overlay fades in and
// holds the pointer; OnChangeCharacter, or OnCharacterLoadFailed (the old character stays), takes it away HOLD
// seconds later, so it never stays up. The loader's own object stays active; the overlay is its child.
class ChangeCharacterLoader : public engine::Behaviour {
public:
    static constexpr float FADE = 0.3f;
    static constexpr float HOLD = 0.5f;

    static ChangeCharacterLoader* Instance() { return instance_.get(); }

    engine::ComponentHandle<engine::ui::CanvasGroup> loadingBackgroundImage;

    void OnPreChangeCharacter();
    void OnChangeCharacter();
    // The overlay is up (fading in, shown or fading out).
    bool covering() const;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine hideLater();

    static inline engine::ComponentHandle<ChangeCharacterLoader> instance_{};
    EventFollowings always_;
    EventFollowings waiting_;
    engine::TweenRef fade_;
    engine::RoutineHandle hide_;
};

// The loader over the given canvas: a dimmed wood-tone cover with a turning log and "LOADING".
ChangeCharacterLoader& buildChangeCharacterLoader(engine::GameObject& canvas, const UiResources& ui);

} // namespace grove
