// Builds the play view's HUD canvas: score, multiplier badge, mode banner, side warnings, rating and failure word.
#pragma once

#include "ui/HudConfig.h"
#include "ui/ScreenTweenAnimationInfo.h"

#include "engine/core/Handle.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class World;
namespace gfx {
class TextureAtlas;
}
namespace text {
class FontChain;
class GlyphAtlas;
} // namespace text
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

struct HudSettings {
    // Not owned; they must outlive the canvas. Null fonts leave the texts to RichText's defaults.
    const engine::gfx::TextureAtlas* atlas = nullptr;
    const engine::text::FontChain* fonts = nullptr;
    engine::text::GlyphAtlas* glyphs = nullptr;
    PlayerStats* playerStats = nullptr;
    // The rating also scores and releases the next group (see HitMessage::drivesRun).
    bool ratingDrivesRun = true;
    // The gameplay screen's panel timing; without it the score panel appears without animation.
    std::shared_ptr<const ScreenTweenAnimationInfo> screenAnimation;
    // Colours of the "+N" texts by character; none: one colour for all.
    std::shared_ptr<const UICharacters> characters;
    // The flashing call to play between runs, already localised; empty: no prompt.
    std::string promptText;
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

// A canvas of 1080 x 1920 design units matching width, so the HUD keeps its layout on every portrait screen.
Hud buildHud(engine::World& world, const HudConfig& config, const HudSettings& settings);

} // namespace grove
