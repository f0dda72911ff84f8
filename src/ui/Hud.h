// Builds the play view's HUD canvas: score, multiplier badge, mode banner, side warnings, rating and failure word.
#pragma once

#include "ui/HudConfig.h"

#include "engine/core/Handle.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class World;
namespace ui {
struct TextSpriteSet;
}
} // namespace engine

namespace grove {

class FailedTextController;
class GameModeInterface;
class HitMessage;
class ImageFlasher;
class MultiplierTextContainer;
class PlayerStats;
class ScoreCounter;
class ScoreTextContainer;
class UICharacters;
class UIGameplayScreen;
class WarningPanel;

struct UiResources;

// What one HUD does beyond drawing; its pictures, fonts, texts and timings come from the scene's UiResources.
struct HudOptions {
    // The hud atlas's name among the resource set's atlases.
    static constexpr const char* ATLAS = "hud";
    // The play prompt's text, in the scene's language.
    static constexpr const char* PROMPT_KEY = "TAP_TO_CHOP";
    // The gameplay screen's panel timing (a record of UiResources::screenAnimations); without it the score panel
    // appears without animation.
    static constexpr const char* SCREEN_ANIMATION = "panels";

    // Not owned; it must outlive the canvas.
    PlayerStats* playerStats = nullptr;
    // The rating also scores and releases the next group (see HitMessage::drivesRun).
    bool ratingDrivesRun = true;
    // Adds the flashing call to play between runs.
    bool prompt = false;
};

// The widgets of one HUD; handles, so a test or the scene may keep them past the canvas's life safely.
struct Hud {
    engine::ObjectHandle canvas;
    engine::ComponentHandle<ScoreCounter> score;
    // The screen-stack screen that holds the score panel; closed (inactive) until the screen manager opens it.
    engine::ComponentHandle<UIGameplayScreen> gameplayScreen;
    engine::ComponentHandle<ScoreTextContainer> scoreTexts;
    engine::ComponentHandle<MultiplierTextContainer> multiplier;
    engine::ComponentHandle<GameModeInterface> mode;
    engine::ComponentHandle<WarningPanel> warnings;
    engine::ComponentHandle<HitMessage> rating;
    engine::ComponentHandle<FailedTextController> failed;
    // Its object is shown while no run is on (the scene shows and hides it); invalid without a prompt text.
    engine::ComponentHandle<ImageFlasher> prompt;
    // The score's inline log icon; the texts share it.
    std::shared_ptr<const engine::ui::TextSpriteSet> spriteSet;
};

// The canvas the HUD, the scoreboard and the screens of a play view hang from: 1080 x 1920 design units matching
// width, so the HUD keeps its layout on every portrait screen.
engine::GameObject& createHudCanvas(engine::World& world);

// The HUD's widgets on canvas, from the hud atlas of resources. resources must outlive the canvas.
Hud buildHud(engine::GameObject& canvas, const HudConfig& config, const UiResources& resources,
             const HudOptions& options = {});
// The same on a canvas of its own (createHudCanvas).
Hud buildHud(engine::World& world, const HudConfig& config, const UiResources& resources,
             const HudOptions& options = {});

} // namespace grove
