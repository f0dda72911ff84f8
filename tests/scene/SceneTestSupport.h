// A headless engine for scene tests, stepped by hand at a fixed 1/60 s; its world's services hold the scene links.
#pragma once

#include "scene/GameplayLinks.h"

#include "engine/app/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace grove::test {

class SceneTest : public ::testing::Test {
protected:
    ~SceneTest() override { engine_.reset(); }

    engine::World& world() { return engine_->world(); }
    engine::Engine& engine() { return *engine_; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->step();
    }
    // Steps until at least `seconds` of game time have passed.
    void stepSeconds(double seconds) {
        const double until = engine_->clock().time() + seconds - 1e-9;
        while (engine_->clock().time() < until)
            engine_->step();
    }

    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

} // namespace grove::test
