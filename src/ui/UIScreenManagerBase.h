// The screen stack of a scene: opens, closes and swaps screens, queues requests behind popups, routes back.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/event/Event.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"

#include <any>
#include <list>
#include <unordered_set>

namespace engine {
class GameObject;
}

namespace grove {

class UIScreenBase;
class UIScreenTweened;

// One per scene: the first live manager is Instance; a later one destroys its own object when created.
//
// openScreens is the stack (back = top) and openScreensLookup the same screens as a set. The three queue
// lists hold pending open requests and always have the same length: they are pushed and popped together.
// A screen leaves the stack when its close is asked for; the screens below get focus back only when its exit
// animation has ended (TriggerOnCloseScreenAnimationEnded), unless a queued request opens instead.
//
// A null screen (a registry slot not filled) makes every operation given it do nothing.
// Main thread only; driven by frames and tween callbacks.
class UIScreenManagerBase : public engine::Behaviour {
public:
    using OnScreenEvent = engine::Event<UIScreenBase*>;

    static constexpr const char* SCREEN_ALREADY_OPEN = "Screen {0} is already open";
    static constexpr const char* SCREEN_NOT_OPEN = "Screen {0} is not open";
    static constexpr const char* TAG = "UIScreenManager";

    static UIScreenManagerBase* Instance() { return instance_.get(); }

    static inline OnScreenEvent OnOpenScreenAnimationStarted{"OnOpenScreenAnimationStarted"};
    static inline OnScreenEvent OnOpenScreenAnimationEnded{"OnOpenScreenAnimationEnded"};
    static inline OnScreenEvent OnCloseScreenAnimationStarted{"OnCloseScreenAnimationStarted"};
    static inline OnScreenEvent OnCloseScreenAnimationEnded{"OnCloseScreenAnimationEnded"};
    // A screen gained (true) or lost (false) the focus; raised on a change only, so a focus handed back to a screen
    // that kept it is not told again.
    static inline engine::Event<UIScreenBase*, bool> OnScreenFocusChanged{"OnScreenFocusChanged"};

    // Opened (no data, animated) one frame after the manager starts; may be empty.
    engine::ComponentHandle<UIScreenTweened> defaultScreen;
    std::list<engine::ComponentHandle<UIScreenTweened>> openScreens;
    std::unordered_set<engine::ComponentHandle<UIScreenTweened>> openScreensLookup;
    std::list<engine::ComponentHandle<UIScreenTweened>> screensQueue;
    std::list<std::any> screensDataQueue;
    std::list<bool> screensIsAnimatedQueue;

    // The button under the pointer, written by the buttons.
    engine::GameObject* HoveredObject() const { return hoveredObject_.get(); }
    void SetHoveredObject(engine::GameObject* object);

    virtual void OpenScreen(UIScreenTweened* screen, std::any data = {}, bool isAnimated = true);
    virtual void CloseScreen(UIScreenTweened* screen, bool isAnimated = true);
    // newScreen goes to the front of the queue (ahead of requests waiting behind a popup) and opens when
    // previousScreen's exit animation ends. isTemp has no effect.
    virtual void ToggleScreen(UIScreenTweened* previousScreen, UIScreenTweened* newScreen, std::any data = {},
                              bool isAnimated = true, bool isTemp = false);
    virtual void TriggerOnOpenScreenAnimationStarted(UIScreenBase* screen);
    virtual void TriggerOnOpenScreenAnimationEnded(UIScreenBase* screen);
    virtual void TriggerOnCloseScreenAnimationStarted(UIScreenBase* screen);
    virtual void TriggerOnCloseScreenAnimationEnded(UIScreenBase* screen);
    virtual bool IsScreenOpen(const UIScreenTweened* screen) const;
    virtual UIScreenTweened* GetScreenOnTop() const;
    virtual bool IsScreenOnTop(const UIScreenBase* screen) const;
    // Opens the first queued request; true whenever the queue was not empty (also when the request went back
    // to the end of the queue because a popup is on top).
    virtual bool TryOpenScreenFromQueue();
    // Every frame: "UICancel" pressed, the core allows the back action and the top screen is interactable.
    virtual void CheckForBackInput();
    virtual void OnInputTypeChanged(engine::InputType previousInputType, engine::InputType newInputType);
    virtual void OnSelectedObjectChanged(engine::ObjectHandle previousSelectedObject,
                                         engine::ObjectHandle newSelectedObject);

    // The UI system's selection. Writing selects only while a keyboard or controller drives an interactable
    // top screen; otherwise the value is remembered as that screen's previous selectable.
    engine::GameObject* SelectedObject() const;
    void SetSelectedObject(engine::GameObject* value);

    // The input controller's kind of input (Touch without one).
    static engine::InputType CurrentInputType();
    static bool IsTouchOrMouse(engine::InputType t) {
        return t == engine::InputType::Touch || t == engine::InputType::Mouse;
    }
    static bool IsKeyboardOrController(engine::InputType t) { return !IsTouchOrMouse(t); }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Waits one frame, then opens defaultScreen when it is set.
    engine::Routine OpenDefaultScreen();

private:
    static inline engine::ComponentHandle<UIScreenManagerBase> instance_{};
    EventFollowings followings_;
    engine::ObjectHandle hoveredObject_;
};

} // namespace grove
