/*
 * Assembles the toast's objects from the outside in: a root over the whole canvas, a panel
 * anchored at one point, and the message inside it. The components are then tied together by
 * handles, from controller to toast and from toast to text and canvas group, so each part is
 * created before the one that refers to it.
 */
#include "ui/ToastBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace grove {

using namespace engine::ui;

ToastView buildToasts(RectTransform& canvas, const ToastLook& look) {
    engine::GameObject& root = createUIObject(canvas.gameObject(), "Toasts");
    rectOf(root).stretch();

    engine::GameObject& panel = createUIObject(root, "GenericToast");
    // Built inactive: the toast shows itself with its first message.
    panel.setActive(false);
    RectTransform& rt = rectOf(panel);
    // Both anchors are the same point, so the panel does not stretch with the canvas and its size
    // comes from the fitter alone.
    rt.setAnchors(look.anchor, look.anchor);
    rt.setPivot({0.5f, 0.5f});
    auto& image = panel.addComponent<Image>();
    image.setColor(look.panelColor);
    image.setRaycastTarget(false);
    // Slicing is set only once the sprite has been found; otherwise the image keeps its default
    // type.
    if (look.atlas && image.setSprite(*look.atlas, look.panelRegion))
        image.setType(ImageType::Sliced);
    auto& row = panel.addComponent<HorizontalLayoutGroup>();
    row.setPadding({look.padding.x, look.padding.x, look.padding.y, look.padding.y});
    // The row sizes the text and the fitter below sizes the panel to the row. With the default
    // padding, a message of 300 x 50 gives a panel of 428 x 130.
    row.setChildControlSize(true, true);
    row.setChildAlignment(TextAnchor::MiddleCenter);
    panel.addComponent<ContentSizeFitter>().setFit(FitMode::PreferredSize, FitMode::PreferredSize);
    auto& group = panel.addComponent<CanvasGroup>();
    group.setAlpha(0.0f);
    group.setInteractable(false);
    group.setBlocksRaycasts(false);

    engine::GameObject& message = createUIObject(panel, "Message");
    auto& text = message.addComponent<RichText>();
    // Glyphs are passed on only together with fonts; set alone, they are ignored.
    if (look.fonts)
        text.setFonts(look.fonts, look.glyphs);
    text.setFontSize(look.fontSize);
    text.setColor(look.textColor);
    text.setAlignment(TextAnchor::MiddleCenter);
    text.setRaycastTarget(false);

    auto& toast = panel.addComponent<UIToastGeneric>();
    toast.messageText = engine::handleOf(text);
    toast.maxTextWidth = look.maxTextWidth;
    toast.toastCanvasGroup = engine::handleOf(group);
    // Eases in: quick at first, settling at full strength.
    toast.interpolationCurve = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});

    // The controller sits on the root because the panel starts inactive.
    auto& controller = root.addComponent<UIToastController>();
    controller.toastGeneric = engine::handleOf(toast);
    return {engine::handleOf(controller), engine::handleOf(toast), panel.handle()};
}

} // namespace grove
