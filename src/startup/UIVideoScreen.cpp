/*
 * Carries one video offer from its opening to the single report that it is finished, and builds
 * the objects it is shown with. Each opening stores the watcher, counts down in update() and, at
 * the first focus, starts the clip through the video manager after a delay. The closing paths meet
 * in reportFinished(), where unreported_ lets one call per opening through, so they may overlap.
 * opening_ goes up on entry and on exit, so a delayed start can tell that its opening has passed.
 * The builder ties the buttons and the manager's failure callback back to the screen.
 */
#include "startup/UIVideoScreen.h"

#include "startup/VideoManager.h"
#include "ui/FitToParent.h"
#include "ui/MenuKit.h"
#include "ui/ScreenParts.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "game/GCore.h"

#include <algorithm>
#include <cmath>

namespace grove {

// [SECTION] The screen

void UIVideoScreen::OnEnter(std::any openData) {
    // An offer still unreported (its screen never closed) is settled before the next one takes its place.
    reportFinished();
    // The pointer form of any_cast gives null instead of throwing when the data is empty or of
    // another type.
    const VideoWatcher* given = std::any_cast<VideoWatcher>(&openData);
    videoWatcher = given ? std::optional<VideoWatcher>(*given) : std::nullopt;
    unreported_ = true;
    playRequested_ = false;
    ++opening_;
    // A negative wait counts as 0, and so does an opening without a watcher.
    resumeIn_ = videoWatcher ? std::max(videoWatcher->resumeAfter, 0.0f) : 0.0f;
    // This moves openData away, so the watcher has to be copied out first.
    UIScreenTweened::OnEnter(std::move(openData));
    // With resumeAfter 5 the countdown shows and the button is hidden; with 0 the button is there
    // from the start.
    showResume(resumeIn_ <= 0.0f);
}

void UIVideoScreen::OnGainedFocus() {
    UIScreenTweened::OnGainedFocus();
    // Focus gained again within one opening must not restart the clip; OnEnter clears the flag for
    // the next one.
    if (playRequested_)
        return;
    playRequested_ = true;
    play_ = startRoutine(playLater(opening_), "video screen play");
}

engine::Routine UIVideoScreen::playLater(std::uint64_t opening) {
    co_await engine::waitSeconds(PLAY_DELAY);
    // The handle is dropped before playback is asked for, so an OnExit from here on has no
    // finished routine to stop.
    play_ = {};
    // A close, or a close and a new opening, during the wait has changed opening_, and this start
    // then belongs to nobody.
    if (opening != opening_)
        co_return;
    if (auto* manager = videoManager.get())
        manager->PlayAdVideo();
}

void UIVideoScreen::OnExit() {
    UIScreenTweened::OnExit();
    if (play_.id != 0)
        stopRoutine(play_);
    play_ = {};
    ++opening_;
    // The clip and its sound end before the watcher hears that the offer is finished.
    if (auto* manager = videoManager.get())
        manager->Stop();
    reportFinished();
}

void UIVideoScreen::PerformBack() {
    // During the countdown the back action is swallowed.
    if (!resumeShown_)
        return;
    submitTo(resumeButton);
    // When the press has already closed the offer, unreported_ is false and this does nothing.
    reportFinished();
}

void UIVideoScreen::UpdateOrientation(engine::ScreenOrientation orientation) {
    if (layOut)
        layOut(orientation);
    UIScreenTweened::UpdateOrientation(orientation);
}

void UIVideoScreen::OpenGame() {
    if (videoWatcher)
        videoWatcher->openStore();
}

void UIVideoScreen::OnResumeButtonPressed() {
    if (!resumeShown_)
        return;
    closeOffer();
}

void UIVideoScreen::closeOffer() {
    // Without a manager, or when the screen is not open, there is nothing to close and just the
    // report remains. If closing runs OnExit, the report is made there and the call below returns
    // at once.
    if (auto* manager = UIScreenManager::Instance(); manager && manager->IsScreenOpen(this))
        manager->CloseScreen(this);
    reportFinished();
}

void UIVideoScreen::reportFinished() {
    if (!unreported_)
        return;
    // Cleared before the callback, so a finished() that leads back here cannot report twice.
    unreported_ = false;
    if (videoWatcher)
        videoWatcher->finished();
}

void UIVideoScreen::onDestroy() {
    reportFinished();
}

// Button and countdown are opposites: one is active exactly while the other is not. The builder
// pairs the button with itself, so both entries can be the same object, and setting it twice
// changes nothing.
void UIVideoScreen::showResume(bool shown) {
    resumeShown_ = shown;
    for (engine::GameObject* o : {resumeButton.portraitObject.get(), resumeButton.landscapeObject.get()})
        if (o)
            o->setActive(shown);
    if (auto* t = skipText.get())
        t->gameObject().setActive(!shown);
}

void UIVideoScreen::update() {
    if (resumeShown_ || !unreported_)
        return;
    // Unscaled time keeps the countdown in real seconds, even while the game's clock is slowed or
    // stopped.
    resumeIn_ -= world().clock().unscaledDeltaTime();
    if (resumeIn_ > 0.0f) {
        // Rounding up means 4.2 seconds left reads 5 and 0.3 reads 1. The text never reaches 0,
        // since at 0 the button takes its place.
        if (auto* t = skipText.get())
            t->setText(engine::ui::format(skipFormat, static_cast<long long>(std::ceil(resumeIn_))));
        return;
    }
    showResume(true);
    // Keys and controllers find the close button as soon as it is there.
    if (isInFocus)
        UpdateSelection(false, false);
}

// [SECTION] Building

namespace {

constexpr glm::vec4 BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// Each Place is a centre followed by a size, in the design units of its orientation, with y
// growing upwards.
struct VideoLayout {
    Place close;
    Place skip;
    Place tag;
    Place play;
};

// The controls' row along the top; in portrait the clip stands below it (CONTROLS_BAND), so the tag, the countdown
// and the close button never lie over the clip's own score, badge or pause button.
constexpr VideoLayout PORTRAIT{{{962, 1812}, {150, 150}}, {{780, 1812}, {300, 90}}, {{110, 1812}, {150, 76}},
                               {{540, 420}, {560, 190}}};
constexpr VideoLayout LANDSCAPE{{{1820, 980}, {130, 130}}, {{1640, 980}, {300, 90}}, {{110, 980}, {150, 76}},
                                {{960, 200}, {560, 190}}};
// From the portrait layout's top to under its controls' row, in design units.
constexpr float CONTROLS_BAND = 1920.0f - (1812.0f - 75.0f) + 24.0f;

} // namespace

UIVideoScreen* buildVideoScreen(ScreenContext& context) {
    engine::GameObject* object = createScreenObject(context, "VideoScreen");
    if (!object)
        return nullptr;
    const UiResources& ui = context.resources;
    auto& screen = object->addComponent<UIVideoScreen>();
    const auto handle = engine::handleOf(screen);
    // Nothing else is asked for while the clip plays.
    screen.isPopup = true;
    auto& backdrop = menu::backdrop(*object);
    backdrop.setColor(BLACK);
    screen.backgroundImageToFade = engine::handleOf(backdrop);

    // The clip keeps its shape in the middle of the screen; the black overlay hides it until it runs.
    engine::GameObject& picture = engine::ui::createUIObject(*object, "Picture");
    auto& raw = picture.addComponent<engine::ui::RawImage>();
    // Made after the picture and before the panel, so it covers the clip but not the controls.
    engine::GameObject& overlay = engine::ui::createUIObject(*object, "BlackOverlay");
    engine::ui::rectOf(overlay).stretch();
    auto& black = overlay.addComponent<engine::ui::Image>();
    black.setColor(BLACK);

    auto& panel = menu::panel(*object, "Panel");
    const FittedLayout layout = addFitted(panel.gameObject(), "Layout", PORTRAIT_DESIGN);
    // The tag on a dark plate, so it reads over any picture of the clip.
    auto& tag = menu::icon(*layout.root, ui, "AdTag", "button_dark", PORTRAIT.tag.size);
    tag.setType(engine::ui::ImageType::Sliced);
    placeIn(layout, tag.gameObject(), PORTRAIT.tag);
    menu::text(tag.gameObject(), ui, "Label", ui.localize("VIDEO_AD"), 44, PORTRAIT.tag.size, menu::CREAM);
    auto& skip = addText(layout, ui, "Skip", "", PORTRAIT.skip, 44);
    auto& close = addMenuButton(layout, ui, "ResumeButton", {"", "icon_close", "button_dark"}, PORTRAIT.close,
                                callOn(handle, &UIVideoScreen::OnResumeButtonPressed));
    engine::GameObject& playGroup = engine::ui::createUIObject(*layout.root, "PlayButtonGroup");
    placeIn(layout, playGroup, PORTRAIT.play);
    auto& playAlpha = playGroup.addComponent<engine::ui::CanvasGroup>();
    // The group starts transparent; the manager fades it in when the clip ends.
    playAlpha.setAlpha(0.0f);
    // The button fills its group: in the 560 x 190 group its centre is (280, 95).
    auto& play = addMenuButton(FittedLayout{&playGroup, PORTRAIT.play.size}, ui, "PlayButton",
                               {"PLAY", "icon_play", "button"}, {PORTRAIT.play.size * 0.5f, PORTRAIT.play.size},
                               callOn(handle, &UIVideoScreen::OpenGame));

    auto& manager = object->addComponent<VideoManager>();
    manager.rawImage = engine::handleOf(raw);
    // Given the room's size, this returns how much of its top the controls take in portrait: the
    // margin above the fitted layout plus the scaled band. CONTROLS_BAND is 1920 - 1737 + 24 =
    // 207, so at scale 1 a room 2160 high gives (2160 - 1920) / 2 + 207 = 327.
    manager.reservedTop = [fit = engine::handleOf(*layout.root->getComponent<FitToParent>())](glm::vec2 room) {
        if (room.x >= room.y)
            return 0.0f; // landscape: the controls stand beside the clip
        const float maxScale = fit.get() ? fit.get()->maxScale : 1.0f;
        const float scale = FitToParent::fitScale(PORTRAIT_DESIGN, room, maxScale);
        return (room.y - PORTRAIT_DESIGN.y * scale) * 0.5f + CONTROLS_BAND * scale;
    };
    manager.blackOverlay = engine::handleOf(black);
    manager.playButton = engine::handleOf(play);
    manager.playButtonCanvasGroup = engine::handleOf(playAlpha);
    manager.resourceDir = ui.contentDir;
    // Until the core is initialised there is no setting to ask, and sound counts as wanted.
    manager.soundWanted = [] {
        return !GCore::hasInstance() || !GCore::get().isCoreInitialized() || GCore::get().getSoundState();
    };
    // A clip that cannot play ends the offer: nothing would ever show.
    manager.onFailed = [handle](const std::string&) {
        // closeOffer() rather than the button's handler, which would refuse while the countdown
        // still runs.
        if (auto* s = handle.get())
            s->closeOffer();
    };
    screen.videoManager = engine::handleOf(manager);

    screen.skipText = engine::handleOf(skip);
    screen.skipFormat = ui.localize(UIVideoScreen::SKIP_KEY);
    screen.resumeButton = pairOf(close, close);
    screen.defaultSelectablePair = screen.resumeButton;
    screen.selectablePairs = {screen.resumeButton, pairOf(play, play)};

    const auto rectHandle = [](engine::GameObject& o) { return engine::handleOf(engine::ui::rectOf(o)); };
    // One member pointer picks the same control from both tables: &VideoLayout::close yields the
    // centre (962, 1812) for portrait and (1820, 980) for landscape.
    const auto piece = [&rectHandle](engine::GameObject& o, Place VideoLayout::*place) {
        return OrientedPiece{rectHandle(o), PORTRAIT.*place, LANDSCAPE.*place};
    };
    screen.layOut = orientationLayOut(rectHandle(*layout.root),
                                      {piece(close.gameObject(), &VideoLayout::close),
                                       piece(skip.gameObject(), &VideoLayout::skip),
                                       piece(tag.gameObject(), &VideoLayout::tag), piece(playGroup, &VideoLayout::play)});
    // The clip and its overlay stand outside the panel, so this fade touches the controls alone.
    screen.canvasGroupsToTween = {engine::handleOf(panel)};
    screen.tweenAnimationInfo = ui.screenAnimation("fade");
    return &screen;
}

} // namespace grove
