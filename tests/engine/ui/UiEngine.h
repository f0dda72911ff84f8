// A headless engine with a canvas, an event system and the UI layout pass, stepped one frame at a time.
#pragma once

#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPass.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace engine::ui::testing {

// A button that records every state it is shown in.
class RecordingButton : public Button {
public:
    std::vector<std::string> states;
    int clicks = 0;

protected:
    void awake() override {
        Button::awake();
        onClick.subscribe([this] { ++clicks; }).release();
    }
    void doStateTransition(SelectionState s, bool instant) override {
        Button::doStateTransition(s, instant);
        states.push_back(selectionStateName(s));
    }
};

struct UiEngine {
    Engine engine;
    UIPass pass{engine.world()};
    GameObject* canvas = nullptr;
    EventSystem* events = nullptr;

    UiEngine() {
        engine.platform().setScreenSize(1080, 1920);
        engine.addHook(pass);
        canvas = &createCanvas(engine.world(), "Canvas");
        events = &engine.world().createObject("EventSystem").addComponent<EventSystem>();
        UIPass::layout(engine.world());
    }
    ~UiEngine() { engine.removeHook(pass); }
    UiEngine(const UiEngine&) = delete;
    UiEngine& operator=(const UiEngine&) = delete;

    World& world() { return engine.world(); }

    void frame(std::initializer_list<SDL_Event> events = {}) {
        for (const SDL_Event& e : events)
            engine.pushEvent(e);
        engine.step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // A recording button with an image, centred at canvas point (x, y) from the bottom-left.
    RecordingButton& button(const std::string& name, glm::vec2 at, glm::vec2 size = {200, 100},
                            GameObject* parent = nullptr) {
        GameObject& o = box(parent ? *parent : *canvas, name, {0, 0}, {0, 0}, {0.5f, 0.5f}, at, size);
        o.addComponent<Image>();
        auto& b = o.addComponent<RecordingButton>();
        b.states.clear();
        return b;
    }
};

// Screen pixel (top-left origin) of a canvas point (bottom-left origin) on the 1080 x 1920 design screen.
inline glm::vec2 screenOf(glm::vec2 canvasPoint) {
    return {canvasPoint.x, 1920.0f - canvasPoint.y};
}

} // namespace engine::ui::testing
