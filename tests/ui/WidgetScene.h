// A headless UI scene for the widgets: canvas and event system, the screen manager, the input controller, and the
// audio manager on a real mixer (OpenAL loopback) whose only group is the button click.
#pragma once

#include "../engine/audio/AudioTestSupport.h"
#include "../engine/ui/UiEngine.h"

#include "scene/InputController.h"
#include "startup/AudioManager.h"
#include "ui/TweenButton.h"
#include "ui/UIScreenManagerBase.h"

#include "support/TempDir.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/RichText.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace grove::test {

using engine::ui::testing::screenOf;

// The raw pointers refer to components owned by the world and are good only until the destructor
// shuts the engine down.
struct WidgetScene {
    engine::ui::testing::UiEngine ui;
    TempDir dir{"grove-widgets"};
    std::unique_ptr<engine::AudioMixer> mixer;
    AudioManager* audio = nullptr;
    InputController* input = nullptr;
    UIScreenManagerBase* screens = nullptr;

    WidgetScene() {
        // The clip has to be on disk before loadGroups is given its name and folder below.
        engine::test::writeSineWav(dir / "click.wav", 3140, 0.3);
        auto device = engine::AudioDevice::openLoopback(44100);
        if (!device)
            throw std::runtime_error("OpenAL loopback unavailable");
        mixer = std::make_unique<engine::AudioMixer>(std::move(device));
        mixer->loadGroups({{"button_click", {"click.wav"}}}, dir.path());
        auto& world = ui.world();
        audio = &world.createObject("AudioManager").addComponent<AudioManager>();
        audio->setMixer(mixer.get());
        audio->names.buttonClick = "button_click";
        // A constant answer in place of a stored sound setting, so clicks are not muted.
        audio->soundStateSource = [] { return true; };
        input = &world.createObject("InputController").addComponent<InputController>();
        screens = &world.createObject("UIScreenManager").addComponent<UIScreenManagerBase>();
        // One frame passes here, so the managers have been through it before a test adds its first
        // button.
        ui.frame();
    }
    // Runs before the members are destroyed, so the engine shuts down while the mixer that
    // AudioManager points to still exists.
    ~WidgetScene() {
        ui.engine.shutdown();
    }
    WidgetScene(const WidgetScene&) = delete;
    WidgetScene& operator=(const WidgetScene&) = delete;

    // Clicks heard since the last call.
    int clicksHeard() {
        // Counts voices still playing, then stops them so the next call starts from zero. Ask soon
        // after the click, before the clip has ended by itself.
        const int n = mixer->activeVoices();
        mixer->stopAll();
        return n;
    }

    // A tween button with an image and a label, centred at canvas point `at` (bottom-left origin).
    TweenButton& button(const std::string& name, glm::vec2 at, glm::vec3 scale = glm::vec3(1.0f)) {
        using namespace engine::ui;
        engine::GameObject& o =
            engine::ui::testing::box(*ui.canvas, name, {0, 0}, {0, 0}, {0.5f, 0.5f}, at, {240, 120});
        // Set before the TweenButton is added, so the component never sees the object at another
        // scale.
        o.transform().setLocalScale(scale);
        o.addComponent<Image>();
        engine::GameObject& label = createUIObject(o, "Label");
        auto& text = label.addComponent<RichText>();
        // The label lies over the button and would otherwise take the pointer hits meant for it.
        text.setRaycastTarget(false);
        auto& b = o.addComponent<TweenButton>();
        b.textObjectColorScheme = labelColors();
        b.textObject = engine::handleOf(text);
        // Starts the label from the scheme's normal colour instead of RichText's own default, so
        // later colour changes have a known starting point.
        b.StartTextColorTween(b.textObjectColorScheme.normalColor, true);
        return b;
    }

    // All five colours differ, so a test can tell the state from the label's colour alone.
    static engine::ui::ColorBlock labelColors() {
        engine::ui::ColorBlock c;
        c.normalColor = {1, 1, 1, 1};
        c.highlightedColor = {1, 0.9f, 0.5f, 1};
        c.pressedColor = {0.6f, 0.4f, 0.2f, 1};
        c.selectedColor = {0.9f, 1, 0.6f, 1};
        c.disabledColor = {0.5f, 0.5f, 0.5f, 0.6f};
        return c;
    }
};

} // namespace grove::test
