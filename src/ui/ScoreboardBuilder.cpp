/*
 * Assembles the object trees of the scoreboard and of the mini logs from a parsed config, and
 * wires their components together by handles. Both builders bundle their inputs in Parts, find
 * pictures through lookUp and leave out an effect that has no definition. Pages and tiles are not
 * built at once: they are described as prefabs and handed to the container, which spawns pages as
 * groups are shown. linkScoreboard then lets gameplay reach whichever container is current at the
 * time of a call.
 */
#include "ui/ScoreboardBuilder.h"

#include "ui/MiniLog.h"
#include "ui/MiniLogsContainer.h"
#include "ui/Scoreboard.h"
#include "ui/ScoreboardContainer.h"
#include "ui/ScoreboardItem.h"
#include "ui/ScoreboardThick.h"
#include "ui/UiResources.h"

#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/log/Log.h"
#include "engine/particles/EmitterDefReader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIParticleSystem.h"

#include <memory>

namespace grove {
namespace {

using engine::GameObject;
using namespace engine::ui;

constexpr const char* TAG = "Scoreboard";

// The board's art: the number's disc centred 130 units from the left edge, the tiles' recess from 246 to 842
// across and 46 to 216 up.
constexpr glm::vec2 AREA_SIZE{880, 260};
constexpr float DISC_CENTRE_X = 130.0f;
// Right and top are distances from the far edges: 880 - 38 = 842 and 260 - 44 = 216. The recess is
// therefore 596 wide and 170 high.
constexpr glm::vec4 PAGES_INSETS{246, 46, 38, 44}; // left, bottom, right, top
constexpr glm::vec2 GRID_SPACING{10, 8};
constexpr float GRID_MARGIN = 20.0f; // top and bottom, while the tiles fit in one row
constexpr int NUMBER_FONT_SIZE = 120;
constexpr glm::vec2 SHADOW_OFFSET{5, -7};

// What a build reads: the scene's resources and the scoreboard's own content.
struct Parts {
    // Both are references, so a Parts must not be kept beyond the build call that made it.
    const UiResources& resources;
    const ScoreboardContent& content;
};

UISprite lookUp(const Parts& s, const AtlasSprite& ref) {
    return s.resources.sprite(ref.atlas, ref.region);
}

// With stretch the picture fills its parent but keeps its proportions; without it the object takes
// the sprite's own size. Raycasts are off so that these pictures do not catch pointer input.
Image& image(GameObject& parent, const char* name, const UISprite& s, bool stretch = true) {
    auto& o = createUIObject(parent, name);
    auto& img = o.addComponent<Image>();
    img.setSprite(s.sprite, s.size);
    img.setRaycastTarget(false);
    if (stretch) {
        rectOf(o).stretch();
        img.setPreserveAspect(true);
    } else {
        img.setNativeSize();
    }
    return img;
}

// Null, building nothing, without a definition.
UIParticleSystem* particles(GameObject& parent, const char* name, std::optional<engine::particles::EmitterDef> def,
                            std::uint64_t seed, const UISprite& sprite) {
    if (!def)
        return nullptr;
    auto& o = createUIObject(parent, name);
    rectOf(o).setSize({10, 10});
    // def is this function's own copy, so moving it leaves the caller's definition intact for
    // further tiles.
    auto& p = o.addComponent<UIParticleSystem>(std::move(*def), seed);
    p.sprite = sprite.sprite;
    return &p;
}

// Turns the null that particles() gives for an absent effect into an empty handle, so callers need
// no check of their own.
engine::ComponentHandle<UIParticleSystem> handleOf(UIParticleSystem* p) {
    return p ? engine::handleOf(*p) : engine::ComponentHandle<UIParticleSystem>{};
}

// Sprites are looked up once here and captured by value. The builder can therefore run long after
// s and theme are gone, and making a tile costs no lookup.
engine::Prefab tileTemplate(const Parts& s, const ScoreboardThemeData& theme) {
    const UISprite active = lookUp(s, theme.activeImage);
    const UISprite inactive = lookUp(s, theme.inactiveImage);
    const UISprite flash = lookUp(s, theme.animateImage);
    const UISprite chip = lookUp(s, s.content.config.chip);
    std::optional<engine::particles::EmitterDef> chips = s.content.effects.tileChips;
    // chips is a copy of the shared definition, so one theme's colour does not reach the other
    // themes' tiles.
    if (chips)
        chips->startColor = theme.chipColor;
    // Every tile gets its own seed, in the order tiles are first made, so a seeded run draws the same chips.
    auto made = std::make_shared<std::uint64_t>(0);
    engine::Prefab p;
    p.name = "ScoreboardItem " + toString(theme.character);
    p.build = [=](GameObject& o) {
        rectOf(o).setSize({100, 100});
        auto& off = image(o, "Inactive", inactive);
        auto& on = image(o, "Active", active);
        // The lit picture, the flash and the chips start inactive, so a new tile shows just its
        // unlit picture.
        on.gameObject().setActive(false);
        auto& white = image(o, "Flash", flash);
        white.gameObject().setActive(false);
        // The counter sits behind a shared pointer, so copies of the builder go on counting
        // together: the first tile gets seed 1001, the second 1002. Each theme's template has its
        // own counter and starts at 1001 again.
        auto* burst = particles(o, "Chips", chips, 1000 + ++*made, chip);
        if (burst)
            burst->gameObject().setActive(false);
        auto& item = o.addComponent<ScoreboardItem>();
        item.activeImage = engine::handleOf(on);
        item.inactiveImage = engine::handleOf(off);
        item.animateImage = engine::handleOf(white);
        item.succParticleSystem = handleOf(burst);
    };
    return p;
}

// A page fills the recess it is parented to. With both margins a single row has 170 - 2 * 20 = 130
// units of height; Scoreboard keeps the built padding in initGridPadding to go back to it.
engine::Prefab pageTemplate() {
    engine::Prefab p;
    p.name = "Scoreboard Page";
    p.build = [](GameObject& o) {
        rectOf(o).stretch();
        auto& group = o.addComponent<CanvasGroup>();
        // A page lies over the HUD without blocking touches meant for what is under it.
        group.setBlocksRaycasts(false);
        auto& grid = o.addComponent<GridLayoutGroup>();
        grid.setSpacing(GRID_SPACING);
        grid.setPadding({0, 0, GRID_MARGIN, GRID_MARGIN});
        grid.setChildAlignment(TextAnchor::UpperCenter);
        o.addComponent<Scoreboard>();
    };
    return p;
}

RichText& numberText(GameObject& parent, const char* name, const Parts& s, glm::vec4 color, glm::vec2 offset,
                     bool outline) {
    auto& o = createUIObject(parent, name);
    auto& rt = rectOf(o);
    rt.setSize({220, 220});
    // Anchored positions count from the area's centre, so the disc's 130 from the left edge
    // becomes 130 - 440 = -310. The shadow's offset moves it on to (-305, -7).
    rt.setAnchoredPosition(glm::vec2(DISC_CENTRE_X - AREA_SIZE.x * 0.5f, 0.0f) + offset);
    auto& t = o.addComponent<RichText>();
    s.resources.setFonts(t);
    t.setFontSize(NUMBER_FONT_SIZE);
    t.setAlignment(TextAnchor::MiddleCenter);
    t.setColor(color);
    if (outline)
        t.setOutline(9, s.content.config.numberOutline);
    return t;
}

} // namespace

// The four files are read independently, so one that fails leaves just its own effect empty.
ScoreboardEffects ScoreboardEffects::load(const std::filesystem::path& contentDir) {
    using engine::particles::EmitterDefReader;
    const auto fx = contentDir / "data" / "fx";
    ScoreboardEffects e;
    e.tileChips = EmitterDefReader::load(fx / "scoreboard_chips.json");
    e.tickSparks = EmitterDefReader::load(fx / "scoreboard_sparks.json");
    e.miniLogSplinters = EmitterDefReader::load(fx / "mini_log_splinters.json");
    e.miniLogScoreSplinters = EmitterDefReader::load(fx / "mini_log_score_splinters.json");
    return e;
}

// The area holds the board and, beside it, the number with its shadow. The container sits on the
// area itself, whose rectangle it moves, so sliding it carries board and number together, while
// the board's CanvasGroup fades the board alone.
ScoreboardView buildScoreboard(RectTransform& parent, const UiResources& resources, const ScoreboardContent& content) {
    const Parts parts{resources, content};
    auto& area = createUIObject(parent.gameObject(), "Scoreboard");
    auto& areaRT = rectOf(area);
    areaRT.setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    areaRT.setPivot({0.5f, 0.5f});
    areaRT.setSize(AREA_SIZE);
    // This is the rest height. ScoreboardContainer::init reads it back as initYPos, so it has to
    // be in place before the container starts.
    areaRT.setAnchoredPosition({0.0f, -content.topOffset});

    auto& board = createUIObject(area, "Board");
    rectOf(board).stretch();
    auto& group = board.addComponent<CanvasGroup>();
    group.setBlocksRaycasts(false);
    const auto& config = content.config;
    // The first theme's picture is a stand-by until the container sets the one for the current
    // character. An empty theme list gives an empty sprite instead of reading past the list.
    auto& background =
        image(board, "Background", config.themes.empty() ? UISprite{} : lookUp(parts, config.themes[0].boardImage));
    // Undoes what image() set: the background has to cover the whole area, whatever the picture's
    // proportions.
    background.setPreserveAspect(false);
    auto& pages = createUIObject(board, "Pages");
    rectOf(pages).stretch(PAGES_INSETS);

    auto& tickObject = createUIObject(board, "Tick");
    auto& tickRT = rectOf(tickObject);
    tickRT.setSize({160, 160});
    // Middle of the recess measured from the area's centre: (246 + 842) / 2 - 440 = 104 units to
    // the right.
    const float recessCentre = (PAGES_INSETS.x + (AREA_SIZE.x - PAGES_INSETS.z)) * 0.5f - AREA_SIZE.x * 0.5f;
    tickRT.setAnchoredPosition({recessCentre, 0.0f});
    auto& tick = image(tickObject, "Tick", lookUp(parts, config.thick));
    auto& whiteTick = image(tickObject, "White", lookUp(parts, config.whiteThick));
    auto* tickParticles = particles(tickObject, "Sparks", content.effects.tickSparks, 77, lookUp(parts, config.spark));
    auto& thick = tickObject.addComponent<ScoreboardThick>();
    thick.thick = engine::handleOf(tick);
    thick.whiteThick = engine::handleOf(whiteTick);
    thick.thickParticleSystem = handleOf(tickParticles);

    // The number stands outside the board's group so that it can pop in before the board drops.
    auto& shadow = numberText(area, "Number Shadow", parts, {0.1f, 0.06f, 0.04f, 0.45f}, SHADOW_OFFSET, false);
    auto& number = numberText(area, "Number", parts, config.numberColor, glm::vec2(0.0f), true);

    // These handles must be set before the container starts: its init hides the group and the
    // texts through them and skips any that is still empty.
    auto& container = area.addComponent<ScoreboardContainer>();
    container.scoreboardCanvasGroup = engine::handleOf(group);
    container.scoreboardContainer = engine::handleOf(rectOf(pages));
    container.scoreboardTemplate = pageTemplate();
    container.scoreboardText = engine::handleOf(number);
    container.scoreboardTextShadow = engine::handleOf(shadow);
    container.scoreboardThick = engine::handleOf(thick);
    container.backgroundImage = engine::handleOf(background);
    // Order is kept because the container takes the last theme that matches a character, so a
    // later entry overrides an earlier one.
    for (const auto& t : config.themes)
        container.themes.push_back({t.character, lookUp(parts, t.boardImage), tileTemplate(parts, t)});
    return {engine::handleOf(container), area.handle()};
}

void linkScoreboard(ScreensLink& links) {
    links.showScoreboard = [](int groupCount, int totalLogs) {
        auto* c = ScoreboardContainer::Instance();
        if (!c)
            return;
        // ShowScoreboard throws when a board is still up or the current character has no theme.
        // Catching here keeps that from reaching the gameplay code that called the link.
        try {
            c->ShowScoreboard(groupCount, totalLogs);
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "group {}: {}", groupCount, e.what());
        }
    };
    links.scoreboardAnimating = [] {
        // With no container the answer is false, so a caller waiting for the animation to end is
        // not held up.
        const auto* c = ScoreboardContainer::Instance();
        return c && c->ScoreboardAnimating();
    };
    links.animateScoreboardItem = [](std::function<void()> done) {
        // done takes one path or the other: it is handed to the container, or run here when there
        // is none, so the chop waiting on it can finish.
        if (auto* c = ScoreboardContainer::Instance())
            c->AnimateSingleItem(std::move(done));
        else if (done)
            done();
    };
}

// The root fills the parent and has its pivot in the centre. The stump is an empty holder carrying
// the plain and the white picture at the same size, so moving the holder moves both.
MiniLogsView buildMiniLogs(RectTransform& parent, const UiResources& resources, const ScoreboardContent& content,
                           glm::vec2 stumpPosition, int logs) {
    const Parts parts{resources, content};
    const auto& config = content.config;
    auto& root = createUIObject(parent.gameObject(), "Mini Logs");
    auto& rootRT = rectOf(root);
    rootRT.stretch();
    rootRT.setPivot({0.5f, 0.5f});

    auto& stump = createUIObject(root, "Stump");
    const UISprite stumpSprite = lookUp(parts, config.stump);
    // A sprite without a size would make an invisible stump, so 140 x 120 stands in for it.
    rectOf(stump).setSize(stumpSprite.size.x > 0 ? stumpSprite.size : glm::vec2(140, 120));
    rectOf(stump).setAnchoredPosition(stumpPosition);
    auto& stumpImage = image(stump, "Stump", stumpSprite);
    auto& whiteStump = image(stump, "White", lookUp(parts, config.whiteStump));

    auto& container = root.addComponent<MiniLogsContainer>();
    const UISprite chip = lookUp(parts, config.chip);
    auto* start = particles(root, "Splinters", content.effects.miniLogSplinters, 31, chip);
    // Runs this effect on unscaled time, so slowing or stopping the game's clock does not hold it
    // back.
    if (start)
        start->unscaledTime = true;
    // Its bursts are set at each arrival.
    auto* target = particles(root, "Score Splinters", content.effects.miniLogScoreSplinters, 32, chip);
    if (target)
        target->unscaledTime = true;
    const UISprite logSprite = lookUp(parts, config.miniLog);
    for (int i = 0; i < logs; ++i) {
        // No stretching here: a log keeps its sprite's own size instead of filling the root, which
        // is as large as the whole parent.
        auto& img = image(root, "Mini Log", logSprite, false);
        auto& log = img.gameObject().addComponent<MiniLog>();
        log.image = engine::handleOf(img);
        log.imageRT = engine::handleOf(img.rectTransform());
        // logImages is in build order; a count of zero or less leaves it empty.
        container.logImages.push_back(engine::handleOf(log));
    }
    container.endPosImage = engine::handleOf(rectOf(stump));
    container.stumpImage = engine::handleOf(stumpImage);
    container.whiteStumpImage = engine::handleOf(whiteStump);
    container.splitersParticleSystem = handleOf(start);
    container.bigScoreSplitersParticleSystem = handleOf(target);
    return {engine::handleOf(container), stump.handle()};
}

} // namespace grove
