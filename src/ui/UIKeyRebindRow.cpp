/*
 * Runs one row's wait for a new binding as a small state machine. StartListening arms it, update()
 * moves it on to listening and then polls takeKey or takePad until one reports the end of the
 * wait. A new binding goes to AccessibilitySettings, after which the row and its siblings redraw
 * through Refresh. The kind of input is fixed in forPad_ when the wait starts, while
 * showedController_ records what was last drawn. The frame stamp keyTakenAt_ keeps the press that
 * ended a wait from being used again in the same frame.
 */
#include "ui/UIKeyRebindRow.h"

#include "scene/AccessibilitySettings.h"
#include "scene/InputController.h"
#include "ui/MenuKit.h"
#include "ui/TweenButton.h"
#include "ui/UiResources.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <algorithm>

namespace grove {

namespace {

// Prefers the input of InputController's player and falls back to the running engine's. With
// neither it returns null, which the callers read as no press.
const engine::Input* currentInput() {
    if (auto* c = InputController::Instance(); c && c->InputPlayer())
        return c->InputPlayer();
    auto* e = engine::Engine::current();
    return e ? &e->input() : nullptr;
}

constexpr int HINT_FONT_SIZE = 34;
constexpr int HINT_MIN_FONT_SIZE = 24;

// Replaces the first marker only; 5 is the length of "{key}". "Press {key}" with "Space" gives
// "Press Space", and a format without the marker comes back unchanged.
std::string withKey(std::string format, const std::string& key) {
    if (const auto at = format.find("{key}"); at != std::string::npos)
        format.replace(at, 5, key);
    return format;
}

} // namespace

void UIKeyRebindRow::StartListening() {
    // A key just taken may also be the submit that presses this button: it does not start another wait.
    if (keyTakenAt_ == static_cast<double>(world().clock().frameCount()))
        return;
    // Fixed for the whole wait: it decides which kind of press is polled and which waiting text
    // shows.
    forPad_ = controllerInUse();
    state_ = State::Armed;
    Refresh();
}

// Leaves keyTakenAt_ alone, so after a cancel from here HoldsTheKeys turns false at once unless a
// key was also taken this frame.
void UIKeyRebindRow::CancelListening() {
    if (state_ == State::Idle)
        return;
    state_ = State::Idle;
    Refresh();
}

bool UIKeyRebindRow::HoldsTheKeys() const {
    // The stamp covers the rest of the frame in which update() has already gone back to Idle.
    return state_ != State::Idle || keyTakenAt_ == static_cast<double>(world().clock().frameCount());
}

bool UIKeyRebindRow::controllerInUse() const {
    const auto* c = InputController::Instance();
    return c && c->InputType() == engine::InputType::Controller;
}

bool UIKeyRebindRow::selectionMovedAway() const {
    // A tap or click leaves nothing selected; keys or a controller that move on leave this wait behind.
    const auto* events = engine::ui::EventSystem::current();
    const engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    const auto* own = button.get();
    return selected && own && selected != &own->gameObject();
}

// A key code of 0 means that nothing was pressed and the wait goes on. Any other key ends it, even
// when rebind refuses the key; in that case nothing is saved.
bool UIKeyRebindRow::takeKey() {
    const auto* in = currentInput();
    const int key = in ? in->keyPressedThisFrame() : 0;
    if (key == 0)
        return false;
    auto& a11y = world().services().get<AccessibilitySettings>();
    // Back's key backs out of the wait (in back's own row that is keeping it).
    if (key != a11y.keyFor(engine::ACTION_UI_CANCEL) && a11y.rebind(action, key))
        a11y.save(a11y);
    return true;
}

bool UIKeyRebindRow::takePad() {
    // Here -1 stands for no press, since 0 is a real button (SDL's A).
    const auto* in = currentInput();
    const int pad = in ? in->padButtonPressedThisFrame() : -1;
    // The pad's directions are no choice: one ends the wait (the selection stays, the next one moves it).
    if (pad >= SDL_CONTROLLER_BUTTON_DPAD_UP && pad <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        return true;
    // A button that is not choosable leaves the wait running, unlike a direction. The no-press
    // value -1 also reaches this test, so isChoosablePad has to refuse it.
    if (!AccessibilitySettings::isChoosablePad(pad))
        return false;
    auto& a11y = world().services().get<AccessibilitySettings>();
    if (pad != a11y.padFor(engine::ACTION_UI_CANCEL) && a11y.rebindPad(action, pad))
        a11y.save(a11y);
    return true;
}

void UIKeyRebindRow::update() {
    // Refresh stores the new kind in showedController_, so a switch of input redraws the row once
    // and not on every frame.
    if (controllerInUse() != showedController_) {
        // The other kind of input ends a wait for this one.
        if (state_ != State::Idle && forPad_ != controllerInUse())
            state_ = State::Idle;
        Refresh();
    }
    // Spends one update without reading input. If the button's press ran before this update in
    // frame 10, keys are read from frame 11; if it ran after it, from frame 12.
    if (state_ == State::Armed) {
        state_ = State::Listening;
        return;
    }
    if (state_ != State::Listening)
        return;
    if (selectionMovedAway()) {
        CancelListening();
        return;
    }
    if (!(forPad_ ? takePad() : takeKey()))
        return;
    keyTakenAt_ = static_cast<double>(world().clock().frameCount());
    // Must come before the Refresh calls, which would otherwise still draw the "..." of a waiting
    // row.
    state_ = State::Idle;
    // Another row may have given up its key to this one: every row shows what it has now.
    if (auto* parent = gameObject().transform().parent())
        for (auto* child : parent->children())
            if (auto* row = child->gameObject().getComponent<UIKeyRebindRow>())
                row->Refresh();
    // Covers a row without a parent, which the loop above does not reach.
    Refresh();
}

// Safe to repeat, as it derives everything from the state and the settings. The name or badge
// follows the input in use now, while the waiting text follows forPad_.
void UIKeyRebindRow::Refresh() {
    showedController_ = controllerInUse();
    const auto& a11y = accessibilityOf(world());
    const bool waiting = state_ != State::Idle;
    const int pad = a11y.padFor(action);
    const std::string key = showedController_ ? padName(pad) : keyName(a11y.keyFor(action));
    if (auto* label = keyLabel.get()) {
        label->setText(waiting ? "..." : key);
        // The conditions for label and badge are exact opposites, so one of the two is active: the
        // badge for a controller at rest, the label for a keyboard or for any wait.
        label->gameObject().setActive(!showedController_ || waiting);
    }
    if (auto* badge = padBadge.get()) {
        badge->gameObject().setActive(showedController_ && !waiting);
        const auto* resources = world().services().find<UiResources>();
        // Without the resources or the atlas the badge keeps the sprite it has.
        if (const auto* atlas = resources ? resources->atlas(menu::ATLAS) : nullptr)
            badge->setSprite(*atlas, padRegion(pad));
    }
    if (auto* h = hint.get()) {
        const std::string cancel = forPad_ ? padName(a11y.padFor(engine::ACTION_UI_CANCEL))
                                           : keyName(a11y.keyFor(engine::ACTION_UI_CANCEL));
        h->setText(waiting ? withKey(forPad_ ? padWaitingText : waitingText, cancel) : withKey(hintFormat, key));
        // A long key name must not run under the key's button: the line shrinks to its room.
        menu::fitText(*h, HINT_FONT_SIZE, HINT_MIN_FONT_SIZE);
    }
}

UIKeyRebindRow& keyRebindRow(engine::GameObject& parent, const UiResources& resources, const RemappableAction& action,
                             float width) {
    constexpr float HEIGHT = 150.0f;
    constexpr glm::vec2 KEY_SIZE{300.0f, 110.0f};
    const std::string name(action.action);
    engine::GameObject& row = engine::ui::createUIObject(parent, "Key" + name);
    auto& rt = engine::ui::rectOf(row);
    rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.setPivot({0.5f, 0.5f});
    rt.setSizeDelta({width, HEIGHT});

    // With a width of 1000 the text is 1000 - 300 - 40 = 660 wide and centred at -500 + 20 + 330 =
    // -150, so it spans -480 to 180. The button is centred at 500 - 150 - 10 = 340 and starts at
    // 190, leaving a gap of 10.
    const float textWidth = width - KEY_SIZE.x - 40.0f;
    const float textX = -width * 0.5f + 20.0f + textWidth * 0.5f;
    auto& label = menu::text(row, resources, "Label", resources.localize(std::string(action.labelKey)), 54,
                             {textWidth, 70});
    label.setAlignment(engine::ui::TextAnchor::MiddleLeft);
    menu::place(label.gameObject(), textX, 28);
    auto& hint = menu::text(row, resources, "Hint", "", HINT_FONT_SIZE, {textWidth, 50}, {0.42f, 0.3f, 0.2f, 1.0f});
    hint.setAlignment(engine::ui::TextAnchor::MiddleLeft);
    menu::place(hint.gameObject(), textX, -40);

    auto& button = menu::button(row, resources, "KeyButton", "", KEY_SIZE);
    menu::place(button.gameObject(), width * 0.5f - KEY_SIZE.x * 0.5f - 10.0f, 0);
    // A key's name is the button's whole face: larger than a small button's label.
    if (auto* face = button.textObject.get())
        face->setFontSize(48);
    auto& badge = menu::icon(button.gameObject(), resources, "PadBadge", padRegion(action.defaultPad), {88, 88});
    menu::place(badge.gameObject(), 0, 4);
    // The badge lies over the button's face and must not catch the clicks meant for the button.
    badge.setRaycastTarget(false);
    badge.gameObject().setActive(false);

    // The hint is still empty when the row is returned; Refresh fills it in along with the key's
    // name.
    auto& r = row.addComponent<UIKeyRebindRow>();
    r.action = name;
    r.button = engine::handleOf(button);
    r.keyLabel = button.textObject;
    r.padBadge = engine::handleOf(badge);
    r.hint = engine::handleOf(hint);
    // Any action other than chop and pause gets the back hint.
    const std::string suffix = name == engine::ACTION_CHOP ? "CHOP"
                               : name == engine::ACTION_PAUSE ? "PAUSE"
                                                                             : "BACK";
    r.hintFormat = resources.localize("KEY_HINT_" + suffix);
    r.waitingText = resources.localize("KEY_WAITING");
    r.padWaitingText = resources.localize("PAD_WAITING");
    button.onClick
        .subscribe(row.handle(),
                   [self = engine::handleOf(r)] {
                       if (auto* live = self.get())
                           live->StartListening();
                   })
        .release();
    return r;
}

} // namespace grove
