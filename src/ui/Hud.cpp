/*
 * Builds the HUD's object tree under one canvas and wires its controllers to the pictures, texts
 * and groups they drive. buildHud adds the parts in drawing order, from the rating at the bottom
 * to the score screen on top, and returns handles to the widgets. The rating, mode and failure
 * controllers sit on full-canvas layers while the objects they show and hide are children, so
 * hiding a picture does not switch off the component that has to show it again.
 */
#include "ui/Hud.h"

#include "ui/FailedTextController.h"
#include "ui/GameModeInterface.h"
#include "ui/HitMessage.h"
#include "ui/ImageFlasher.h"
#include "ui/MultiplierTextContainer.h"
#include "ui/ScoreCounter.h"
#include "ui/ScoreTextContainer.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UiResources.h"
#include "ui/WarningPanel.h"

#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace grove {
namespace {

using engine::GameObject;
using namespace engine::ui;

constexpr glm::vec4 OUTLINE{0.2f, 0.12f, 0.08f, 1.0f};
// Centre of the play prompt above the bottom edge, in canvas units.
constexpr float PROMPT_HEIGHT = 120.0f;

// Pictures made here are not raycast targets, so they take no taps from what lies beneath. The
// sprite is set first because setNativeSize takes the size from it.
Image& image(GameObject& parent, const char* name, const UISprite& s) {
    auto& o = createUIObject(parent, name);
    auto& img = o.addComponent<Image>();
    img.setSprite(s.sprite, s.size);
    img.setNativeSize();
    img.setRaycastTarget(false);
    return img;
}

// A stretched layer gives its children the whole canvas to anchor to; its place among the
// siblings, and so the order of calls in buildHud, decides what it covers.
GameObject& layer(GameObject& canvas, const char* name) {
    auto& o = createUIObject(canvas, name);
    rectOf(o).stretch();
    return o;
}

} // namespace

// Matching width fixes the canvas at 1080 units across: a 1440 x 3200 screen has 1440 / 1080 =
// 1.33 pixels per unit and so 2400 units of height.
engine::GameObject& createHudCanvas(engine::World& world) {
    return createCanvas(world, "HUD", {1080, 1920}, 0.0f);
}

Hud buildHud(engine::World& world, const HudConfig& config, const UiResources& resources, const HudOptions& options) {
    return buildHud(createHudCanvas(world), config, resources, options);
}

Hud buildHud(GameObject& canvas, const HudConfig& config, const UiResources& resources, const HudOptions& options) {
    Hud hud;
    hud.canvas = canvas.handle();
    const auto canvasRT = engine::handleOf(rectOf(canvas));
    const auto uiSprite = [&resources](const std::string& region) {
        return resources.sprite(HudOptions::ATLAS, region);
    };

    // The rating sits under the word and the banner, the score above everything.
    auto& ratingLayer = layer(canvas, "Rating");
    auto& rating = ratingLayer.addComponent<HitMessage>();
    rating.messages = config.messages;
    // Keyed by region name, the value rate returns, so OnLogGroupEnd can look the picture up; rows
    // sharing a region share one entry.
    for (const auto& m : config.messages)
        rating.sprites[m.sprite] = uiSprite(m.sprite);
    auto& ratingImage =
        image(ratingLayer, "Message", uiSprite(config.messages.empty() ? "" : config.messages[0].sprite));
    // Only the height 250 lasts: each message replaces x with its place off the left edge and
    // keeps y.
    ratingImage.rectTransform().setAnchoredPosition({0, 250});
    rating.image = engine::handleOf(ratingImage);
    rating.canvasRT = canvasRT;
    rating.playerStats = options.playerStats;
    // Also decides whether the forceRating link below is installed; a HUD that does not drive the
    // run leaves the link as it is.
    rating.drivesRun = options.ratingDrivesRun;
    // A group marked to be rated is shown as Amazing by the next rating, whatever its count.
    if (options.ratingDrivesRun)
        canvas.world().services().get<ScreensLink>().forceRating =
            [&forced = canvas.world().services().get<ForcedRating>()] { forced.forceEpic = true; };
    hud.rating = engine::handleOf(rating);

    auto& pointsLayer = layer(canvas, "ScoreTexts");
    auto& points = pointsLayer.addComponent<ScoreTextContainer>();
    points.fonts = resources.fonts;
    points.glyphs = resources.glyphs;
    points.characters = resources.characters;
    hud.scoreTexts = engine::handleOf(points);

    auto& warningLayer = layer(canvas, "Warnings");
    auto& warnings = warningLayer.addComponent<WarningPanel>();
    // side is -1 for left and 1 for right. Anchor and pivot share the same edge, so the offset
    // points inward: left gets x 24, right x -24, both 420 below the middle.
    const auto sideImage = [&](const char* name, const std::string& region, float side) -> Image& {
        auto& img = image(warningLayer, name, uiSprite(region));
        auto& rt = img.rectTransform();
        const float x = side < 0 ? 0.0f : 1.0f;
        rt.setAnchors({x, 0.5f}, {x, 0.5f});
        rt.setPivot({x, 0.5f});
        rt.setAnchoredPosition({-side * 24.0f, -420.0f});
        return img;
    };
    warnings.leftWarningImage = engine::handleOf(sideImage("Left", config.leftWarningImage, -1.0f));
    warnings.rightWarningImage = engine::handleOf(sideImage("Right", config.rightWarningImage, 1.0f));
    hud.warnings = engine::handleOf(warnings);

    auto& modeLayer = layer(canvas, "Mode");
    auto& mode = modeLayer.addComponent<GameModeInterface>();
    mode.rageModeSprite = uiSprite(config.rageModeSprite);
    mode.godModeSprite = uiSprite(config.godModeSprite);
    // Starts with the rage picture; a mode change sets the right one and its native size before
    // the banner is seen.
    auto& banner = image(modeLayer, "Banner", mode.rageModeSprite);
    banner.rectTransform().setAnchoredPosition({0, 150});
    mode.modeImage = engine::handleOf(banner);
    hud.mode = engine::handleOf(mode);

    auto& failedLayer = layer(canvas, "Failed");
    auto& failed = failedLayer.addComponent<FailedTextController>();
    // The word is a child so that Reset can switch it off while the controller on the layer stays
    // active and hears the next event.
    auto& word = createUIObject(failedLayer, "Word");
    const UISprite splat = uiSprite(config.failedBackdrop);
    // Splat and text stretch over this box, so its size sets both, and the group on it fades them
    // as one.
    rectOf(word).setSize(splat.size.x > 0 ? splat.size : glm::vec2(760, 300));
    rectOf(word).setAnchoredPosition({0, 150});
    auto& group = word.addComponent<CanvasGroup>();
    group.setBlocksRaycasts(false);
    auto& backdrop = createUIObject(word, "Splat");
    rectOf(backdrop).stretch();
    auto& splatImage = backdrop.addComponent<Image>();
    splatImage.setSprite(splat.sprite, splat.size);
    splatImage.setRaycastTarget(false);
    auto& label = createUIObject(word, "Text");
    rectOf(label).stretch();
    auto& text = label.addComponent<RichText>();
    resources.setFonts(text);
    text.setFontSize(config.failedFontSize);
    text.setAlignment(TextAnchor::MiddleCenter);
    text.setOutline(config.failedOutlineWidth, config.failedOutlineColor);
    failed.text = engine::handleOf(text);
    failed.group = engine::handleOf(group);
    failed.textColor = config.failedTextColor;
    hud.failed = engine::handleOf(failed);

    // On the lawn under the chopper's feet, so it hides neither him, the logs nor the score.
    if (options.prompt) {
        auto& prompt = createUIObject(canvas, "Prompt");
        auto& promptRT = rectOf(prompt);
        // Anchored at the bottom with a centred pivot: 140 high at 120, it spans 50 to 190 units
        // above the edge.
        promptRT.setAnchors({0.5f, 0}, {0.5f, 0});
        promptRT.setPivot({0.5f, 0.5f});
        promptRT.setSize({900, 140});
        promptRT.setAnchoredPosition({0, PROMPT_HEIGHT});
        auto& promptText = prompt.addComponent<RichText>();
        resources.setFonts(promptText);
        promptText.setFontSize(96);
        promptText.setAlignment(TextAnchor::MiddleCenter);
        promptText.setOutline(8, OUTLINE);
        promptText.setText(resources.localize(HudOptions::PROMPT_KEY));
        hud.prompt = engine::handleOf(prompt.addComponent<ImageFlasher>());
    }

    auto& badge = createUIObject(canvas, "Multiplier");
    auto& badgeRT = rectOf(badge);
    const UISprite x2 = uiSprite(config.x2Image);
    // Pinned by its own top left corner, 36 units in and 40 down from the canvas's.
    badgeRT.setAnchors({0, 1}, {0, 1});
    badgeRT.setPivot({0, 1});
    // Both pictures stretch to this box, so the x3 picture takes the x2 picture's size.
    badgeRT.setSize(x2.size.x > 0 ? x2.size : glm::vec2(220, 220));
    badgeRT.setAnchoredPosition({36, -40});
    auto& badgeGroup = badge.addComponent<CanvasGroup>();
    badgeGroup.setBlocksRaycasts(false);
    auto& multiplier = badge.addComponent<MultiplierTextContainer>();
    const auto badgeImage = [&](const char* name, const UISprite& s) -> Image& {
        auto& img = image(badge, name, s);
        img.rectTransform().stretch();
        return img;
    };
    multiplier.x2Image = engine::handleOf(badgeImage("x2", x2));
    auto& x3 = badgeImage("x3", uiSprite(config.x3Image));
    // The two pictures overlap exactly, so one has to start hidden.
    x3.gameObject().setActive(false);
    multiplier.x3Image = engine::handleOf(x3);
    multiplier.canvasGroup = engine::handleOf(badgeGroup);
    multiplier.canvasRT = canvasRT;
    hud.multiplier = engine::handleOf(multiplier);

    // The gameplay screen over everything: built closed, so its creation step runs when the screen manager
    // first activates it. Its one panel holds the score and rests where the score always stood.
    auto& screenObject = createUIObject(canvas, "GameplayScreen");
    // Switched off before its components are added, so they join an object that is already closed.
    screenObject.setActive(false);
    rectOf(screenObject).stretch();
    screenObject.addComponent<CanvasGroup>().setBlocksRaycasts(false);
    screenObject.addComponent<GraphicRaycaster>();
    auto& scorePanel = createUIObject(screenObject, "ScorePanel");
    rectOf(scorePanel).stretch();
    auto& scorePanelGroup = scorePanel.addComponent<CanvasGroup>();
    scorePanelGroup.setBlocksRaycasts(false);
    // Hidden until the screen's enter shows it, so the manager's set-up frame does not flash the score.
    scorePanelGroup.setAlpha(0.0f);
    auto& scoreObject = createUIObject(scorePanel, "Score");
    auto& scoreRT = rectOf(scoreObject);
    // Centred pivot, 170 high, 150 below the top: the box spans 65 to 235 units under the edge.
    scoreRT.setAnchors({0.5f, 1}, {0.5f, 1});
    scoreRT.setPivot({0.5f, 0.5f});
    scoreRT.setSize({900, 170});
    scoreRT.setAnchoredPosition({0, -150});
    auto& scoreText = scoreObject.addComponent<RichText>();
    resources.setFonts(scoreText);
    scoreText.setFontSize(120);
    scoreText.setAlignment(TextAnchor::MiddleCenter);
    scoreText.setOutline(10, OUTLINE);
    // The sky behind the score is light: a soft drop shadow keeps the white digits readable.
    scoreText.setShadow({4, -6}, {0.1f, 0.06f, 0.04f, 0.5f});
    auto set = std::make_shared<TextSpriteSet>();
    // A missing icon leaves the set empty but still valid, and the text and hud share the same
    // set.
    if (auto icon = uiSprite(config.inlineLogSprite); icon.sprite)
        set->sprites.push_back(*icon.sprite);
    scoreText.setSpriteSet(set);
    hud.spriteSet = set;
    auto& score = scoreObject.addComponent<ScoreCounter>();
    score.text = engine::handleOf(scoreText);
    hud.score = engine::handleOf(score);
    auto& screen = screenObject.addComponent<UIGameplayScreen>();
    screen.scoreImagePlaceholder = hud.score;
    // This is the group hidden at alpha 0 above; listed here, it is what the screen's enter brings
    // into view.
    screen.canvasGroupsToTween = {engine::handleOf(scorePanelGroup)};
    screen.tweenAnimationInfo = resources.screenAnimation(HudOptions::SCREEN_ANIMATION);
    hud.gameplayScreen = engine::handleOf(screen);
    return hud;
}

} // namespace grove
