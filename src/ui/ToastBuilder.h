// Builds the toasts' look on a UI canvas: a rounded panel that fits its message, low over the middle of the screen.
#pragma once

#include "ui/UIToastController.h"
#include "ui/UIToastGeneric.h"

#include "engine/core/Handle.h"

#include <glm/glm.hpp>

#include <string>

namespace engine::gfx {
class TextureAtlas;
}
namespace engine::text {
class FontChain;
class GlyphAtlas;
} // namespace engine::text
namespace engine::ui {
class RectTransform;
}

namespace grove {

// What a toast looks like. Sizes are canvas units of a 1080 x 1920 design; the caller scales them for another
// reference. The atlas, fonts and glyphs are the scene's and must outlive the toast; without an atlas (or its
// region) the panel is a plain rectangle of panelColor, without fonts the text uses RichText's defaults.
struct ToastLook {
    const engine::gfx::TextureAtlas* atlas = nullptr;
    std::string panelRegion = "toast";
    const engine::text::FontChain* fonts = nullptr;
    engine::text::GlyphAtlas* glyphs = nullptr;
    int fontSize = 44;
    glm::vec4 textColor{1.0f, 0.97f, 0.9f, 1.0f};
    glm::vec4 panelColor{1.0f};
    glm::vec2 padding{64.0f, 40.0f};
    // Longer messages wrap to this width.
    float maxTextWidth = 820.0f;
    // Where the panel's centre sits, as a fraction of the canvas (from the bottom-left).
    glm::vec2 anchor{0.5f, 0.2f};
};

struct ToastView {
    engine::ComponentHandle<UIToastController> controller;
    engine::ComponentHandle<UIToastGeneric> toast;
    engine::ObjectHandle panel;
};

// The root "Toasts" (controller) stretched over canvas, with the hidden "GenericToast" panel and its "Message".
// The toast never takes pointers, so buttons under it keep working while it shows.
ToastView buildToasts(engine::ui::RectTransform& canvas, const ToastLook& look);

} // namespace grove
