// Builds the scoreboard under a HUD rectangle and the game-over screen's mini logs, and links the board to the scene.
#pragma once

#include "ui/ScoreboardConfig.h"

#include "engine/core/Handle.h"
#include "engine/particles/ParticleTypes.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <optional>

namespace engine::ui {
class RectTransform;
}

namespace grove {

class MiniLogsContainer;
class ScoreboardContainer;
struct ScreensLink;
struct UiResources;

// The board's and the mini logs' particle effects, from the content's data/fx files. An effect left empty (its file
// missing or broken) is not built; the rest works without it. The tiles' chips take each theme's chipColor.
struct ScoreboardEffects {
    std::optional<engine::particles::EmitterDef> tileChips, tickSparks, miniLogSplinters, miniLogScoreSplinters;
    // Logs each file that cannot be used.
    static ScoreboardEffects load(const std::filesystem::path& contentDir);
};

// The scoreboard's own content; its atlases, fonts and number format come from the scene's UiResources.
struct ScoreboardContent {
    static constexpr const char* CONFIG_FILE = "data/ui/scoreboard.json";

    ScoreboardConfig config;
    ScoreboardEffects effects;
    // The board rests centred across its parent with its centre this many units below the parent's top edge
    // (in a 1080 x 1920 HUD: under the score, above the chopper).
    float topOffset = 470.0f;
};

struct ScoreboardView {
    engine::ComponentHandle<ScoreboardContainer> container;
    engine::ObjectHandle area;
};

// The board area (880 x 260 design units), its page and tile templates (pooled) and a theme per configured
// character. The container becomes ScoreboardContainer::Instance().
// resources must outlive the objects built.
ScoreboardView buildScoreboard(engine::ui::RectTransform& parent, const UiResources& resources,
                               const ScoreboardContent& content);

// Points showScoreboard, scoreboardAnimating and animateScoreboardItem at ScoreboardContainer::Instance() as it is
// at each call. A board that cannot be shown is logged, so the run goes on without one; without a scoreboard a
// chop's completion runs at once.
void linkScoreboard(ScreensLink& links);

struct MiniLogsView {
    engine::ComponentHandle<MiniLogsContainer> container;
    engine::ObjectHandle stump;
};

// The mini logs over the whole parent (positions are from the parent's centre), with the stump icon at
// stumpPosition: `logs` pictures, the white stump flash and both splinter effects.
MiniLogsView buildMiniLogs(engine::ui::RectTransform& parent, const UiResources& resources,
                           const ScoreboardContent& content, glm::vec2 stumpPosition, int logs = 6);

} // namespace grove
