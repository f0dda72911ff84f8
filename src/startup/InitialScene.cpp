/*
 * Builds the start-up scene in code: services and UI resources first, then cameras and input
 * objects, then the preloader screen, the transitioner and Init. The small helpers at the top make
 * the boxes, pictures, labels and groups that the screen is put together from. Order matters,
 * because Init looks up the managers and uses its references as soon as it starts, so it is made
 * inactive and switched on last. Missing atlases are reported and do not stop the build.
 */
#include "startup/InitialScene.h"

#include "startup/Init.h"
#include "startup/Preloader.h"
#include "startup/SceneTransitioner.h"
#include "startup/UIPreloaderScreen.h"

#include "scene/ContentResult.h"
#include "scene/InputController.h"
#include "scene/NavigationController.h"
#include "ui/TweenButton.h"
#include "ui/UIScreenManagerBase.h"

#include "engine/app/Engine.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/RenderSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneServices.h"
#include "engine/core/World.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIPass.h"
#include "engine/ui/UIScreenCamera.h"

namespace grove {
namespace {

using engine::GameObject;
using namespace engine::ui;

constexpr const char* TAG = "InitialScene";
// Also forms the path given in the load report when the atlas is missing.
constexpr const char* ATLAS = "preloader";
// Holds the logo pictures as well as the button.
constexpr const char* BUTTON_ATLAS = "hud";
// INK colours the error text and outlines the CREAM labels, so those stay readable over the
// backdrop pictures. DUSK is what the main camera clears to.
constexpr glm::vec4 INK{0.23f, 0.14f, 0.08f, 1.0f};
constexpr glm::vec4 CREAM{1.0f, 0.97f, 0.9f, 1.0f};
constexpr glm::vec4 DUSK{0.96f, 0.62f, 0.27f, 1.0f};

// A centred box of the canvas (anchors and pivot at the centre).
GameObject& box(GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size) {
    auto& o = createUIObject(parent, name);
    auto& rt = rectOf(o);
    rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.setAnchoredPosition(at);
    rt.setSizeDelta(size);
    return o;
}

// Without the atlas the image is still made, only with no sprite, so callers can rely on the
// returned reference. Pictures are not raycast targets and so do not take presses meant for the
// button.
Image& picture(GameObject& o, const UiResources& ui, const char* atlas, const char* region,
               ImageType type = ImageType::Simple) {
    auto& img = o.addComponent<Image>();
    if (const auto* a = ui.atlas(atlas))
        img.setSprite(*a, region);
    img.setType(type);
    img.setRaycastTarget(false);
    return img;
}

// Leaves the rectangle as createUIObject made it; the caller sizes or stretches it afterwards
// through rectOf.
RichText& label(GameObject& parent, const char* name, const UiResources& ui, int size, glm::vec4 colour) {
    auto& o = createUIObject(parent, name);
    auto& text = o.addComponent<RichText>();
    ui.setFonts(text);
    text.setFontSize(size);
    text.setColor(colour);
    text.setAlignment(TextAnchor::MiddleCenter);
    text.setRaycastTarget(false);
    return text;
}

CanvasGroup& group(GameObject& o) {
    return o.addComponent<CanvasGroup>();
}

TweenButton& retryButton(GameObject& panel, const UiResources& ui) {
    auto& o = box(panel, "Retry", {0, -150}, {440, 150});
    // Not made with picture(), which would turn raycasts off: this image has to receive the
    // presses. The label on top of it is not a target, so it does not get in the way.
    auto& image = o.addComponent<Image>();
    if (const auto* a = ui.atlas(BUTTON_ATLAS))
        image.setSprite(*a, "button");
    image.setType(ImageType::Sliced);
    auto& text = label(o, "Label", ui, 64, CREAM);
    rectOf(text.gameObject()).stretch({0, 16, 0, 0});
    text.setOutline(4, INK);
    text.setText(ui.localize("RETRY"));
    auto& button = o.addComponent<TweenButton>();
    // Two colour sets work side by side: this one goes to the button itself, and labelColours
    // below to its text through textObject.
    ColorBlock tint;
    tint.highlightedColor = {1.0f, 1.0f, 0.88f, 1};
    tint.pressedColor = {0.85f, 0.75f, 0.65f, 1};
    tint.selectedColor = {1.0f, 0.96f, 0.82f, 1};
    button.setColors(tint);
    ColorBlock labelColours;
    labelColours.normalColor = CREAM;
    labelColours.highlightedColor = {1, 1, 1, 1};
    labelColours.pressedColor = {0.95f, 0.85f, 0.7f, 1};
    labelColours.selectedColor = {1.0f, 0.95f, 0.6f, 1};
    labelColours.disabledColor = {0.85f, 0.82f, 0.78f, 1};
    button.textObjectColorScheme = labelColours;
    button.textObject = engine::handleOf(text);
    // Puts the label in its normal colour from the start, before any change of the button's state.
    button.StartTextColorTween(labelColours.normalColor, true);
    return button;
}

} // namespace

GameObject& createPreloaderCanvas(engine::World& world) {
    return createCanvas(world, "Preloader", {1080, 1920}, 0.5f);
}

// Makes the parts first and the screen component last, then hands the component its handles. retry
// and onRetry may both be empty; the button is made either way.
UIPreloaderScreen& buildPreloaderScreen(GameObject& canvas, const UiResources& ui, engine::ObjectHandle* retry,
                                        std::function<void()> onRetry) {
    auto& root = createUIObject(canvas, "UIPreloaderScreen");
    rectOf(root).stretch();
    root.setActive(false);
    group(root);

    auto& backdrop = createUIObject(root, "Backdrop");
    rectOf(backdrop).stretch();
    picture(backdrop, ui, ATLAS, "backdrop");

    // The logo is 336 high around 300 and so covers 132 to 468. The indicator below it, 320 high
    // around -90, ends at 70, which leaves a gap of 62.
    auto& logo = box(root, "Logo", {0, 300}, {720, 336});
    picture(logo, ui, BUTTON_ATLAS, ui.isLocaleChinese() ? "logo_zh" : "logo").setPreserveAspect(true);

    // The indicator: the spinning chips with the loading word under them.
    auto& indicator = box(root, "Infinite", {0, -90}, {400, 320});
    auto& spinner = box(indicator, "Spinner", {0, 40}, {220, 220});
    picture(spinner, ui, ATLAS, "spinner");
    // Sits on the spinner alone, so the loading word beside it does not turn.
    spinner.addComponent<Preloader>();
    auto& loading = label(indicator, "Loading", ui, 52, CREAM);
    rectOf(loading.gameObject()).setAnchoredPosition({0, -120});
    rectOf(loading.gameObject()).setSizeDelta({400, 80});
    loading.setOutline(4, INK);
    loading.setText(ui.localize("LOADING"));

    // The bar: its first child is the fill.
    auto& bar = box(root, "ProgressBar", {0, -90}, {640, 88});
    // UIPreloaderScreen takes the bar's child 0 as the fill, so nothing may be added to the bar
    // before it. At 600 wide in a bar of 640 it leaves 20 free on each side, and a fill amount of
    // 0.5 shows 300 of it.
    auto& fillObject = box(bar, "Fill", {0, 3}, {600, 52});
    auto& fill = picture(fillObject, ui, ATLAS, "bar_fill", ImageType::Filled);
    fill.setFillMethod(FillMethod::Horizontal);
    picture(bar, ui, ATLAS, "bar_back", ImageType::Sliced);
    // The back draws under the fill: a graphic draws before its children.

    // The error: its first child is the text, then the sign and the retry button.
    auto& error = box(root, "Error", {0, -130}, {880, 500});
    picture(error, ui, ATLAS, "panel_error", ImageType::Sliced);
    // Must stay the first child made here, since UIPreloaderScreen looks for the error text in
    // child 0 of the panel.
    auto& message = label(error, "Message", ui, 44, INK);
    rectOf(message.gameObject()).setAnchoredPosition({0, 30});
    rectOf(message.gameObject()).setSizeDelta({780, 170});
    message.setWrap(true);
    // Its centre lies on the panel's edge, half of the 500 height being 250, so half of the sign
    // sticks out.
    auto& sign = box(error, "Sign", {0, 250}, {150, 150});
    picture(sign, ui, ATLAS, "icon_error");
    auto& button = retryButton(error, ui);
    // The handler has to stay connected after this function returns, so the subscription is
    // released here and not kept in a local.
    if (onRetry)
        button.onClick.subscribe(std::move(onRetry)).release();
    if (retry)
        *retry = button.gameObject().handle();

    auto& screen = root.addComponent<UIPreloaderScreen>();
    // The screen shows and hides its three parts through the alpha of these groups. They must be
    // set before its OnCreated runs, which reads them once to find the fill and the error text.
    screen.infinite = engine::handleOf(group(indicator));
    screen.progressBar = engine::handleOf(group(bar));
    screen.errorGroup = engine::handleOf(group(error));
    // One layout serves both orientations, so both slots name the same button.
    screen.defaultSelectablePair.SetPortraitObject(button.gameObject().handle());
    screen.defaultSelectablePair.SetLandscapeObject(button.gameObject().handle());
    return screen;
}

InitialSceneParts buildInitialScene(engine::World& world, engine::RenderSystem* render,
                                    const InitialSceneSettings& settings) {
    // Runs before anything is read from the services, so what it links is in place for the report
    // below and for the objects made later.
    if (settings.linkServices)
        settings.linkServices(world.services());
    LoadReport& report = world.services().get<LoadReport>();
    UiSources sources;
    sources.contentDir = settings.contentDir;
    sources.atlases = settings.atlases;
    // Without a renderer both stay null and the texts keep their default fonts.
    sources.fonts = render ? render->fonts() : nullptr;
    sources.glyphs = render ? render->glyphAtlas() : nullptr;
    sources.lang = settings.lang;
    // The resources are stored in the world's services, and this reference points at that stored
    // object, not at a local copy.
    const UiResources& ui = world.services().emplace<UiResources>(UiResources::load(sources, report));
    // Only noted in the report. The pictures are then made without sprites and the rest of the
    // scene is still built.
    if (!ui.atlas(ATLAS))
        report.add("preloader", {std::string("atlases/") + ATLAS + ".atlas.json", "", "no such atlas"});

    // The main camera draws with the world mask, and a camera of its own is added for the UI.
    auto& camera = world.createObject("Main Camera").addComponent<engine::CameraComponent>();
    camera.clearColor = DUSK;
    camera.cullingMask = UIPass::worldCullingMask();
    addUIScreenCamera(world);

    // These exist before Init is activated: showing the preloader asks for the screen manager's
    // instance, and setting up the environment asks for the input controller's.
    world.createObject("EventSystem").addComponent<EventSystem>();
    world.createObject("InputController").addComponent<InputController>();
    world.createObject("NavigationController").addComponent<NavigationController>();
    world.createObject("UIScreenManager").addComponent<UIScreenManagerBase>();

    InitialSceneParts parts;
    auto& canvas = createPreloaderCanvas(world);
    // Init starts the frame after the scene is built, with every reference in place.
    auto& initObject = world.createObject("Init");
    // Inactive while its fields are being filled; otherwise it could start with no preloader,
    // transitioner or core.
    initObject.setActive(false);
    auto& init = initObject.addComponent<Init>();
    const auto initHandle = engine::handleOf(init);
    // The button holds a handle, not a reference, so a press after Init has gone does nothing.
    auto& screen = buildPreloaderScreen(canvas, ui, &parts.retryButton, [initHandle] {
        if (auto* i = initHandle.get())
            i->OnRetryButtonPressed();
    });
    parts.preloader = engine::handleOf(screen);

    // Kept from the first start-up on; a later load of this scene finds it live and makes none.
    SceneTransitioner* transitioner = addSceneTransitioner(world);
    // Null means that another transitioner was already live, so this load uses that one.
    if (!transitioner)
        transitioner = SceneTransitioner::Instance();
    parts.transitioner = transitioner ? engine::handleOf(*transitioner) : engine::ComponentHandle<SceneTransitioner>{};

    // All three references must be set before the object is activated below.
    init.preloadUI = parts.preloader;
    init.sceneTransitioner = parts.transitioner;
    init.core = settings.core;
    initObject.setActive(true);
    parts.init = engine::handleOf(init);
    // Logged at the end, so that it includes what was added while the scene was being built.
    report.log(TAG);
    return parts;
}

void registerInitialScene(engine::Engine& engine, engine::RenderSystem& render, InitialSceneSettings settings) {
    // The settings are moved into the callback and serve every load of the scene. The renderer is
    // held by reference and must outlive the registration; the returned parts are not needed here.
    engine.scenes().registerScene("InitialScene", [&render, settings = std::move(settings)](engine::World& world) {
        buildInitialScene(world, &render, settings);
    });
}

} // namespace grove
