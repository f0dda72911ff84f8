/*
 * Keeps the stack of open screens and decides when a requested screen may open. A request either
 * opens at once or, under a popup, waits in three parallel queues; the end of an open or close
 * animation is reported back through the Trigger methods, which take the next request from them.
 * Closing removes the screen from the stack at once, but focus moves on only when the end of its
 * exit animation is reported. Input changes, selection changes and the back action go to whichever
 * screen is on top at that moment.
 */
#include "ui/UIScreenManagerBase.h"

#include "ui/UIScreenTweened.h"

#include "scene/GameplayLinks.h"
#include "scene/InputController.h"
#include "scene/NavigationController.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/NumberFormat.h"

#include <algorithm>

namespace grove {
namespace {

engine::ComponentHandle<UIScreenTweened> handleOfScreen(const UIScreenTweened& screen) {
    return engine::handleOf(screen);
}

// The input controller's player input comes first and the engine's own input is the fallback. The
// result is null when neither exists, so callers must test it.
const engine::Input* input() {
    if (auto* c = InputController::Instance(); c && c->InputPlayer())
        return c->InputPlayer();
    auto* e = engine::Engine::current();
    return e ? &e->input() : nullptr;
}

void clearSelection() {
    if (auto* events = engine::ui::EventSystem::current())
        events->setSelectedGameObject(nullptr);
}

} // namespace

// A duplicate destroys its whole object and returns before writing the static handle, so the
// earlier manager stays reachable through Instance.
void UIScreenManagerBase::awake() {
    if (auto* live = instance_.get(); live && live != this && instance_.alive()) {
        world().destroy(gameObject());
        return;
    }
    instance_ = engine::handleOf(*this);
}

void UIScreenManagerBase::onDestroy() {
    // A duplicate destroyed by awake must not clear the handle of the manager that is still live,
    // hence the comparison.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void UIScreenManagerBase::onEnable() {
    followings_.follow(
        *this, InputController::OnInputTypeChanged,
        [this](engine::InputType previous, engine::InputType current) { OnInputTypeChanged(previous, current); });
    followings_.follow(*this, NavigationController::OnSelectedObjectChanged,
                       [this](engine::ObjectHandle previous, engine::ObjectHandle current) {
                           OnSelectedObjectChanged(previous, current);
                       });
}

void UIScreenManagerBase::onDisable() {
    // Drops what onEnable followed, so a disabled manager reacts to neither event and enabling it
    // again does not follow them twice.
    followings_.clear();
}

void UIScreenManagerBase::start() {
    startRoutine(OpenDefaultScreen(), "open default screen");
}

void UIScreenManagerBase::update() {
    CheckForBackInput();
}

engine::Routine UIScreenManagerBase::OpenDefaultScreen() {
    co_await engine::nextFrame();
    // The handle is read after the wait, so a default screen set during that frame still counts.
    if (auto* screen = defaultScreen.get())
        OpenScreen(screen, {}, true);
}

void UIScreenManagerBase::SetHoveredObject(engine::GameObject* object) {
    hoveredObject_ = object ? object->handle() : engine::ObjectHandle{};
}

void UIScreenManagerBase::OpenScreen(UIScreenTweened* screen, std::any data, bool isAnimated) {
    if (!screen)
        return;
    // A popup on top holds back every new screen. The three pushes belong together, since the
    // entries are matched by position alone. This test runs before the already-open test, so a
    // duplicate request made under a popup is reported only once it leaves the queue.
    if (auto* top = GetScreenOnTop(); top && top->IsPopup()) {
        screensQueue.push_back(handleOfScreen(*screen));
        screensDataQueue.push_back(std::move(data));
        screensIsAnimatedQueue.push_back(isAnimated);
        return;
    }
    if (IsScreenOpen(screen)) {
        engine::Log::error(TAG, "{}", engine::ui::format(SCREEN_ALREADY_OPEN, screen->debugName()));
        return;
    }
    // The old top is made non-interactable and loses focus before the new screen is pushed, so it
    // is still the top while it handles both calls.
    if (auto* top = GetScreenOnTop()) {
        top->UpdateInteractableState(false, false);
        top->OnLostFocus();
    }
    // Stack, lookup and IsAnimated are set before OnEnter, so the screen already counts as open
    // and on top while its enter steps run, and PlayEnterAnimation reads the right flag.
    openScreens.push_back(handleOfScreen(*screen));
    openScreensLookup.insert(handleOfScreen(*screen));
    screen->IsAnimated = isAnimated;
    screen->OnEnter(std::move(data));
}

void UIScreenManagerBase::CloseScreen(UIScreenTweened* screen, bool isAnimated) {
    if (!screen)
        return;
    if (!IsScreenOpen(screen)) {
        engine::Log::error(TAG, "{}", engine::ui::format(SCREEN_NOT_OPEN, screen->debugName()));
        return;
    }
    const auto h = handleOfScreen(*screen);
    // The stack cannot be empty here, because the lookup holds the same screens. A screen below
    // the top can be closed too and is then searched for by handle: closing B in A, B, C leaves A,
    // C.
    if (openScreens.back() == h)
        openScreens.pop_back();
    else
        openScreens.erase(std::find(openScreens.begin(), openScreens.end(), h));
    openScreensLookup.erase(h);
    screen->IsAnimated = isAnimated;
    screen->OnExit();
}

void UIScreenManagerBase::ToggleScreen(UIScreenTweened* previousScreen, UIScreenTweened* newScreen, std::any data,
                                       bool isAnimated, bool /*isTemp*/) {
    if (!previousScreen || !newScreen)
        return;
    // The new screen must be queued before the close, because an exit without animation can finish
    // inside CloseScreen and has to find the request already waiting. With X queued and a toggle
    // from A to B, the queue reads B, X while A closes, so B opens first.
    screensQueue.push_front(handleOfScreen(*newScreen));
    screensDataQueue.push_front(std::move(data));
    screensIsAnimatedQueue.push_front(isAnimated);
    CloseScreen(previousScreen, isAnimated);
}

void UIScreenManagerBase::TriggerOnOpenScreenAnimationStarted(UIScreenBase* screen) {
    OnOpenScreenAnimationStarted.raise(screen);
}

void UIScreenManagerBase::TriggerOnOpenScreenAnimationEnded(UIScreenBase* screen) {
    OnOpenScreenAnimationEnded.raise(screen);
    TryOpenScreenFromQueue();
}

void UIScreenManagerBase::TriggerOnCloseScreenAnimationStarted(UIScreenBase* screen) {
    OnCloseScreenAnimationStarted.raise(screen);
}

void UIScreenManagerBase::TriggerOnCloseScreenAnimationEnded(UIScreenBase* screen) {
    // The order matters: listeners hear of the end first, then the old selection is dropped, and
    // only then does a queued screen open or the one below take over. Clearing later could wipe a
    // selection that UpdateInteractableState has just made.
    OnCloseScreenAnimationEnded.raise(screen);
    clearSelection();
    if (TryOpenScreenFromQueue())
        return;
    if (auto* top = GetScreenOnTop()) {
        top->UpdateInteractableState(true, true);
        top->OnGainedFocus();
    }
}

bool UIScreenManagerBase::IsScreenOpen(const UIScreenTweened* screen) const {
    return screen && openScreensLookup.count(handleOfScreen(*screen)) > 0;
}

UIScreenTweened* UIScreenManagerBase::GetScreenOnTop() const {
    return openScreens.empty() ? nullptr : openScreens.back().get();
}

bool UIScreenManagerBase::IsScreenOnTop(const UIScreenBase* screen) const {
    const auto* top = GetScreenOnTop();
    return top && screen && static_cast<const UIScreenBase*>(top) == screen;
}

bool UIScreenManagerBase::TryOpenScreenFromQueue() {
    if (screensQueue.empty())
        return false;
    // The entry is taken out of all three lists before OpenScreen runs, because OpenScreen appends
    // to the same lists when a popup is on top.
    auto* screen = screensQueue.front().get();
    std::any data = std::move(screensDataQueue.front());
    const bool isAnimated = screensIsAnimatedQueue.front();
    screensQueue.pop_front();
    screensDataQueue.pop_front();
    screensIsAnimatedQueue.pop_front();
    OpenScreen(screen, std::move(data), isAnimated);
    return true;
}

void UIScreenManagerBase::CheckForBackInput() {
    if (!world().services().get<CoreLink>().isBackActionEnabled())
        return;
    const auto* in = input();
    if (!in || !in->pressed(engine::ACTION_UI_CANCEL))
        return;
    if (auto* top = GetScreenOnTop(); top && top->IsInteractable())
        top->PerformBack();
}

void UIScreenManagerBase::OnInputTypeChanged(engine::InputType previousInputType, engine::InputType newInputType) {
    auto* top = GetScreenOnTop();
    if (!top)
        return;
    // Only a change between the two groups matters, so Touch to Mouse does nothing. A keyboard or
    // controller needs a selected button to start from, so the top screen is asked to restore one;
    // a return to touch or mouse drops the selection.
    if (IsTouchOrMouse(previousInputType) && IsKeyboardOrController(newInputType)) {
        if (top->IsInteractable())
            top->UpdateSelection(true, true);
    } else if (IsKeyboardOrController(previousInputType) && IsTouchOrMouse(newInputType)) {
        clearSelection();
    }
}

void UIScreenManagerBase::OnSelectedObjectChanged(engine::ObjectHandle /*previousSelectedObject*/,
                                                  engine::ObjectHandle newSelectedObject) {
    auto* top = GetScreenOnTop();
    auto* selected = newSelectedObject.get();
    // An empty new selection is ignored, so clearing the selection does not wipe what the top
    // screen remembers.
    if (top && selected)
        top->UpdatePreviousSelectable(selected);
}

engine::GameObject* UIScreenManagerBase::SelectedObject() const {
    auto* events = engine::ui::EventSystem::current();
    return events ? events->currentSelectedGameObject() : nullptr;
}

void UIScreenManagerBase::SetSelectedObject(engine::GameObject* value) {
    auto* top = GetScreenOnTop();
    if (!top)
        return;
    auto* events = engine::ui::EventSystem::current();
    // The value is also only remembered when there is no event system. A null value is passed on
    // in both branches.
    if (IsKeyboardOrController(CurrentInputType()) && top->IsInteractable() && events)
        events->setSelectedGameObject(value);
    else
        top->UpdatePreviousSelectable(value);
}

engine::InputType UIScreenManagerBase::CurrentInputType() {
    auto* c = InputController::Instance();
    return c ? c->InputType() : engine::InputType::Touch;
}

} // namespace grove
