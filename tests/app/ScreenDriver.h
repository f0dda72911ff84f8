// Drives the built game's screens in process through the engine's real input: pointer clicks on buttons, keys and
// controller buttons pushed as SDL events, stepped frame by frame.
#pragma once

#include "app/GameSession.h"
#include "game/GCore.h"
#include "ui/UIScreenManager.h"

#include "support/SdlEvents.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace grove::test {

class ScreenDriver {
public:
    explicit ScreenDriver(GameSession& session) : session_(session) {}

    engine::World& world() { return session_.engine().world(); }
    UIScreenManager* manager() { return UIScreenManager::Instance(); }
    const UIScreens& screens() { return manager()->Screens(); }

    // Steps until done() holds; false after `frames` frames without it.
    bool stepUntil(const std::function<bool()>& done, int frames = 1200) {
        for (int i = 0; i < frames; ++i) {
            if (UIScreenManager::Instance() && done())
                return true;
            session_.step();
        }
        return UIScreenManager::Instance() && done();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            session_.step();
    }

    // The screen is on top and takes input (its enter animation has ended).
    bool ready(UIScreenTweened* screen) {
        return screen && manager()->IsScreenOnTop(screen) && screen->IsInteractable();
    }
    bool runOn() { return GCore::hasInstance() && GCore::get().isGamePlaying(); }

    void push(const SDL_Event& e) { session_.engine().pushEvent(e); }
    // A press and, a few frames later, its release.
    void tap(const SDL_Event& down, const SDL_Event& up) {
        push(down);
        steps(3);
        push(up);
        steps(3);
    }
    void key(SDL_Scancode k) { tap(test::key(k, true), test::key(k, false)); }
    void pad(SDL_GameControllerButton b) { tap(test::pad(b, true), test::pad(b, false)); }

    // A left click in the middle of the object's rectangle, in window pixels.
    void click(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        const auto box = engine::ui::rectOf(*object).worldBounds();
        const int height = session_.engine().platform().screenSize().y;
        const int x = static_cast<int>(box.center().x), y = height - static_cast<int>(box.center().y);
        push(test::mouseMove(x, y));
        steps(2);
        tap(test::mouseButton(true, x, y), test::mouseButton(false, x, y));
    }

    // Presses k every 20 frames until done() holds (the first press of a new kind of input only selects).
    bool pressUntil(const std::function<void()>& press, const std::function<bool()>& done, int tries = 6) {
        for (int i = 0; i < tries; ++i) {
            press();
            if (stepUntil(done, 20))
                return true;
        }
        return false;
    }

    // The same-orientation object of the named child of a screen ("PlayButton").
    engine::GameObject* button(UIScreenTweened* screen, const std::string& name) {
        return screen ? findActive(screen->gameObject(), name) : nullptr;
    }
    static engine::GameObject* findActive(engine::GameObject& from, const std::string& name) {
        engine::Transform* found = from.transform().findActive(name);
        return found ? &found->gameObject() : nullptr;
    }

private:
    GameSession& session_;
};

} // namespace grove::test
