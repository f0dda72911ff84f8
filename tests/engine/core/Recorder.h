// A behaviour that writes each hook it receives into a shared journal, for lifecycle tests.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::test {

using Journal = std::vector<std::string>;

class Recorder : public Behaviour {
public:
    Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    // Optional actions run inside a hook, for re-entrant cases.
    std::function<void()> onAwake, onEnabled, onStart, onUpdate, onDisabled, onDestroyed;

protected:
    void awake() override { note("awake", onAwake); }
    void onEnable() override { note("onEnable", onEnabled); }
    void start() override { note("start", onStart); }
    void update() override { note("update", onUpdate); }
    void lateUpdate() override { journal_.push_back(name_ + ".lateUpdate"); }
    void fixedUpdate() override { journal_.push_back(name_ + ".fixedUpdate"); }
    void onDisable() override { note("onDisable", onDisabled); }
    void onDestroy() override { note("onDestroy", onDestroyed); }

private:
    void note(const char* hook, const std::function<void()>& action) {
        journal_.push_back(name_ + "." + hook);
        if (action)
            action();
    }
    Journal& journal_;
    std::string name_;
};

} // namespace engine::test
