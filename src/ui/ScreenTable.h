// The play scene's screens as a table: one row per registry slot, {slot, builder}; the scene builds them in a loop.
#pragma once

#include "ui/UIScreens.h"

#include <optional>
#include <span>

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace grove {

class LoadReport;
class UIScreenManager;
struct Hud;
struct UiResources;

// What a screen's builder gets: the scene's world and resource set, the canvas the screens hang from (null when the
// scene has none) and the HUD built on it (its handles are empty when the HUD could not be built).
struct ScreenContext {
    engine::World& world;
    const UiResources& resources;
    engine::GameObject* canvas = nullptr;
    const Hud& hud;
    // Content problems a builder meets, with the file and field.
    LoadReport& report;
};

// Builds a screen's object (inactive, see docs/screens.md) and returns its screen, or null when it cannot be built
// (report why). Null leaves the slot empty, and every request for an empty slot does nothing.
using ScreenBuilder = UIScreenTweened* (*)(ScreenContext& context);

struct ScreenRow {
    ScreenSlot slot;
    ScreenBuilder build;
};

// The slot the screen manager opens at the start: none in the play scene, whose landing screen the scene transitioner
// opens when its fade has ended.
inline constexpr std::optional<ScreenSlot> DEFAULT_SCREEN = std::nullopt;

// The rows of the play scene, in registry order; a slot without a row stays empty.
std::span<const ScreenRow> screenTable();

// Builds every row into the manager's registry and makes the default slot's screen the default screen. A builder
// that throws or returns null, or a screen of the wrong class for its slot, is reported and leaves its slot empty;
// the other rows are built all the same.
void buildScreens(std::span<const ScreenRow> rows, ScreenContext& context, UIScreenManager& manager);

} // namespace grove
