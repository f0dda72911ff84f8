/*
 * Fades a cover over the scene during a character change. One subscription lasts from start to
 * destruction; when it fires, it shows the cover and subscribes to both outcomes, success and
 * failure. Whichever comes first drops both subscriptions and starts a routine that waits, fades
 * the cover out and deactivates it.
 */
#include "ui/ChangeCharacterLoader.h"

#include "ui/CharacterGlowRotator.h"
#include "ui/HudTweens.h"
#include "ui/MenuKit.h"
#include "ui/UiResources.h"

#include "scene/EventsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace grove {

void ChangeCharacterLoader::awake() {
    if (auto* older = instance_.get(); older && older != this && instance_.alive())
        world().destroy(older->gameObject());
    instance_ = engine::handleOf(*this);
}

void ChangeCharacterLoader::onDestroy() {
    always_.clear();
    waiting_.clear();
    // A replaced loader may be destroyed after the newer one has registered, so it clears the
    // handle only while that still names itself.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void ChangeCharacterLoader::start() {
    if (auto* g = loadingBackgroundImage.get())
        g->gameObject().setActive(false);
    always_.follow(*this, EventsController::OnPreChangeCharacter, [this](Character) { OnPreChangeCharacter(); });
}

bool ChangeCharacterLoader::covering() const {
    const auto* g = loadingBackgroundImage.get();
    return g && g->gameObject().activeSelf();
}

void ChangeCharacterLoader::OnPreChangeCharacter() {
    waiting_.clear();
    waiting_.follow(*this, EventsController::OnChangeCharacter, [this](Character) { OnChangeCharacter(); });
    waiting_.follow(*this, EventsController::OnCharacterLoadFailed, [this](Character) { OnChangeCharacter(); });
    // A change that begins within HOLD seconds of the last must cancel the pending hide, or the
    // old routine would remove the cover during the new load.
    if (hide_.id != 0)
        stopRoutine(hide_);
    hide_ = {};
    auto* g = loadingBackgroundImage.get();
    if (!g)
        return;
    g->gameObject().setActive(true);
    g->setAlpha(0.0f);
    // Left running, an earlier fade-out would keep lowering the alpha and finally deactivate the
    // cover.
    fade_.kill();
    fade_ = alphaTo(world().tweens(), loadingBackgroundImage, 1.0f, FADE).setUnscaled().bindTo(gameObject().handle());
}

void ChangeCharacterLoader::OnChangeCharacter() {
    waiting_.clear();
    hide_ = startRoutine(hideLater(), "loader hide");
}

engine::Routine ChangeCharacterLoader::hideLater() {
    // Unscaled like the fades, so a paused game clock cannot keep the cover up: it is gone about
    // 0.5 + 0.3 = 0.8 seconds after the outcome.
    co_await engine::waitUnscaled(HOLD);
    // The wait is over, so a later change has no hide left to stop; it kills the fade instead.
    hide_ = {};
    const auto group = loadingBackgroundImage;
    fade_.kill();
    fade_ = alphaTo(world().tweens(), group, 0.0f, FADE)
                .setUnscaled()
                .bindTo(gameObject().handle())
                .onComplete([group] {
                    // The callback holds a handle rather than the loader, and looks it up again
                    // because the cover may be gone by then.
                    if (auto* g = group.get())
                        g->gameObject().setActive(false);
                });
}

ChangeCharacterLoader& buildChangeCharacterLoader(engine::GameObject& canvas, const UiResources& ui) {
    engine::GameObject& o = engine::ui::createUIObject(canvas, "ChangeCharacterLoader");
    engine::ui::rectOf(o).stretch();
    engine::GameObject& cover = engine::ui::createUIObject(o, "LoadingBackground");
    engine::ui::rectOf(cover).stretch();
    auto& group = cover.addComponent<engine::ui::CanvasGroup>();
    cover.addComponent<engine::ui::Image>().setColor({0.16f, 0.09f, 0.05f, 0.82f});
    auto& spinner = menu::icon(cover, ui, "Spinner", "icon_log", {150.0f, 130.0f});
    menu::place(spinner.gameObject(), 0.0f, 60.0f);
    spinner.gameObject().addComponent<CharacterGlowRotator>().rotationsPerMinute = 240.0f;
    auto& text = menu::text(cover, ui, "Text", ui.localize("LOADING"), 64, {700.0f, 100.0f}, menu::CREAM);
    text.setOutline(7, menu::INK);
    menu::place(text.gameObject(), 0.0f, -80.0f);
    auto& loader = o.addComponent<ChangeCharacterLoader>();
    // Needed before start runs, which hides the cover through this handle and does nothing if it
    // is empty.
    loader.loadingBackgroundImage = engine::handleOf(group);
    return loader;
}

} // namespace grove
