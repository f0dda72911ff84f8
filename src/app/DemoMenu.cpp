/*
 * Builds the menu entirely in code: it paints two small textures, loads fonts and text tables,
 * then lays out a canvas with a title, a score, a scrolling list of buttons and a status line.
 * DemoMenuAssets has to exist first, because addDemoMenu copies its localised strings into the
 * labels and gives them pointers to its fonts and glyph atlas. At run time the controller reacts
 * to three things: a button's click callback rewrites the status line, a change of selection
 * scrolls the list, and the per-frame update adapts the canvas scaler to the screen's orientation.
 */
#include "app/DemoMenu.h"

#include "engine/core/World.h"
#include "engine/gfx/Image.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>

namespace grove {
namespace {

using namespace engine::ui;

// A w x w picture: a rounded rectangle of colour `fill` with a `border`-wide rim of colour `rim`.
std::shared_ptr<engine::gfx::Texture> roundedPanel(int w, int border, glm::vec4 fill, glm::vec4 rim) {
    // Four bytes per pixel, row by row; the 32-wide panel needs 4096 bytes.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * w * 4));
    const float r = static_cast<float>(border);
    // Each pixel centre is measured against the nearest point of the square inset by `border`.
    // Border must not exceed half of w, or the clamp bounds cross. With w = 32 and border = 8, the
    // corner pixel (0, 0) is clamped to (8, 8), so d is about 10.6 and it is fully transparent.
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded corner's circle decides coverage.
            const float cx = std::clamp(static_cast<float>(x) + 0.5f, r, static_cast<float>(w) - r);
            const float cy = std::clamp(static_cast<float>(y) + 0.5f, r, static_cast<float>(w) - r);
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Coverage falls from 1 to 0 over the last pixel before the radius, which smooths the
            // outline. Pixel (16, 0) of the 32-wide panel has d = 7.5 and so a coverage of 0.5.
            const float cover = std::clamp(r - d, 0.0f, 1.0f);
            // The rim is three pixels wide: with r = 8, row 2 has d = 5.5 and takes the rim
            // colour, row 3 has d = 4.5 and takes the fill.
            const bool edge = d > r - 3.0f || x < 3 || y < 3 || x >= w - 3 || y >= w - 3;
            const glm::vec4 c = edge ? rim : fill;
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            px[i] = static_cast<std::uint8_t>(c.r * 255.0f);
            px[i + 1] = static_cast<std::uint8_t>(c.g * 255.0f);
            px[i + 2] = static_cast<std::uint8_t>(c.b * 255.0f);
            // Coverage scales alpha only; the colour channels stay straight until premultiply()
            // below.
            px[i + 3] = static_cast<std::uint8_t>(c.a * cover * 255.0f);
        }
    // Straight alpha in, premultiplied in GL, like every picture.
    engine::gfx::Image img;
    img.width = w;
    img.height = w;
    img.rgba.assign(px.begin(), px.end());
    img.premultiply();
    return std::make_shared<engine::gfx::Texture>(w, w, img.rgba.data());
}

// Creates a child pinned to one point of its parent: both anchor corners get the same value. The
// position then runs from that anchor to the child's pivot.
engine::GameObject& place(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                          glm::vec2 position, glm::vec2 size) {
    engine::GameObject& o = createUIObject(parent, name);
    RectTransform& r = rectOf(o);
    r.setAnchors(anchor, anchor);
    r.setPivot(pivot);
    r.setAnchoredPosition(position);
    r.setSizeDelta(size);
    return o;
}

// Adds text to an existing object. It is no raycast target, so a label lying on a button does not
// take the click meant for the button.
RichText& label(engine::GameObject& o, DemoMenuAssets& a, const std::string& text, int size, glm::vec4 colour) {
    auto& t = o.addComponent<RichText>();
    t.setFonts(a.fonts.get(), a.atlas.get());
    t.setFontSize(size);
    t.setColor(colour);
    t.setText(text);
    t.setRaycastTarget(false);
    return t;
}

} // namespace

// The menu's own texts, so that it speaks both languages before any content is baked.
engine::locale::LocaleTable builtInTable(bool chinese) {
    // Both tables must carry the same keys, since addDemoMenu asks for them whatever the language.
    // The type is spelled out in both branches because a bare braced list cannot be an operand of
    // the conditional operator.
    engine::locale::LocaleTable t;
    t.language = chinese ? "ChineseSimplified" : "English";
    t.code = chinese ? "zh-cn" : "en";
    t.region = chinese ? "CN" : "US";
    t.entries =
        chinese
            ? decltype(t.entries){{"MENU_TITLE", "菜单"}, {"MENU_HINT", "点击、轻触或使用按键"}, {"LEVEL", "第{0}关"}}
            : decltype(t.entries){
                  {"MENU_TITLE", "Menu"}, {"MENU_HINT", "Click, tap or use keys"}, {"LEVEL", "Level {0}"}};
    return t;
}

std::unique_ptr<DemoMenuAssets> DemoMenuAssets::create() {
    auto a = std::make_unique<DemoMenuAssets>();
    using engine::text::Font;
    a->fonts = std::make_unique<engine::text::FontChain>(std::vector<std::shared_ptr<const Font>>{
        std::make_shared<Font>(a->library, LATIN_FONT), std::make_shared<Font>(a->library, FALLBACK_FONT),
        std::make_shared<Font>(a->library, CJK_FONT, 2)});
    a->atlas = std::make_unique<engine::text::GlyphAtlas>(1024);
    // White with a grey rim, because the background and the buttons share this texture and get
    // their own colours in addDemoMenu.
    a->panel = roundedPanel(32, 8, {1, 1, 1, 1}, {0.75f, 0.75f, 0.75f, 1});
    // A border of half the width leaves the clamp a single value, 8, so the shape becomes a disc.
    a->coin = roundedPanel(16, 8, {1.0f, 0.8f, 0.2f, 1}, {0.8f, 0.5f, 0.1f, 1});
    a->sprites = std::make_shared<TextSpriteSet>();
    // The first sprite of the set is the one the score line names with <sprite=0>.
    a->sprites->sprites.push_back(engine::gfx::Sprite::fromTexture(*a->coin));
    a->locale.addTable(builtInTable(false));
    a->locale.addTable(builtInTable(true));
    a->locale.select({"en", ""});
    return a;
}

// Call this before addDemoMenu: the menu's labels and level format are filled once, while it is
// built, and are not refreshed here.
void DemoMenuAssets::chooseLanguage(const std::string& lang, const std::filesystem::path& contentDir) {
    // An empty path is ruled out first, as it would otherwise mean a "locale" folder in the
    // working directory. The error_code overload reports a missing folder as false instead of
    // throwing.
    if (std::error_code ec; !contentDir.empty() && std::filesystem::is_directory(contentDir / "locale", ec))
        locale.loadDirectory(contentDir / "locale");
    const auto request =
        lang.empty() ? engine::locale::requestFromEnvironment(std::getenv) : engine::locale::parseLocaleName(lang);
    locale.select(request);
    engine::Log::info("demo", "menu language {} ({})", locale.languageName(), locale.languageCode());
}

// The index counts from 0 and the shown level from 1. If the third click lands on index 4,
// lastClicked names level 5 and the status shows 3000 beside it. The count and lastClicked are
// updated even when the status label is gone.
void DemoMenuController::clicked(int index) {
    ++clicks;
    lastClicked = engine::ui::format(levelFormat, index + 1);
    if (RichText* s = status.get())
        s->setText(engine::ui::format("{0} <color=#ffd040>{1:N0}</color>", lastClicked, clicks * 1000));
}

// Without a current EventSystem the list simply does not follow the selection. The callback
// captures this, so the subscription is kept in selection_ and dropped in onDestroy.
void DemoMenuController::start() {
    if (EventSystem* es = EventSystem::current())
        selection_ = es->selectionChanged.subscribe(
            gameObject().handle(), [this](engine::GameObject*, engine::GameObject* now) { follow(now); });
}

void DemoMenuController::update() {
    Canvas* canvas = gameObject().getComponent<Canvas>();
    CanvasScaler* scaler = gameObject().getComponent<CanvasScaler>();
    if (!canvas || !scaler)
        return;
    const glm::ivec2 screen = canvas->screenSize();
    // A square screen counts as portrait.
    const int o = screen.x > screen.y ? 1 : 0;
    // The scaler is touched only when the orientation flips. The initial -1 equals neither value,
    // so the first update that finds both components applies the settings.
    if (o == orientation_)
        return;
    orientation_ = o;
    scaler->setReferenceResolution(o ? glm::vec2(1920, 1080) : glm::vec2(1080, 1920));
    scaler->setMatchWidthOrHeight(o ? 1.0f : 0.0f);
}

void DemoMenuController::follow(engine::GameObject* selected) {
    ScrollRect* s = scroll.get();
    if (!selected || !s || !s->viewport() || !s->content())
        return;
    // Only for the list's own buttons; the same test the pointer would make: is it inside the viewport?
    const auto* rt = selected->getComponent<RectTransform>();
    if (!rt || !rt->transform().isChildOf(s->content()->transform()))
        return;
    // All three rectangles are world bounds, so shift and range share one unit and the canvas
    // scale cancels out in their ratio.
    const Rect view = s->viewport()->worldBounds(), row = rt->worldBounds();
    const Rect content = s->content()->worldBounds();
    const float range = content.height - view.height;
    // Content that fits the viewport has nowhere to scroll, and the division below would have no
    // valid range.
    if (range <= 0.0f)
        return;
    // Positive moves towards the top, negative towards the bottom, and a row already in view
    // leaves it at 0. With content 970 high and a view of 470, the range is 500, so a row reaching
    // 50 above the view raises the position by 0.1.
    float shift = 0.0f;
    if (row.max().y > view.max().y)
        shift = row.max().y - view.max().y;
    else if (row.y < view.y)
        shift = row.y - view.y;
    s->setVerticalNormalizedPosition(s->verticalNormalizedPosition() + shift / range);
}

// The assets must outlive the menu's labels, which hold raw pointers into them. The level format
// is read before the button loop because each button's text is made from it.
DemoMenuController& addDemoMenu(engine::World& world, DemoMenuAssets& a) {
    engine::GameObject& root = createCanvas(world, "Menu");
    root.getComponent<Canvas>()->setSortOrder(10);
    auto& events = world.createObject("EventSystem").addComponent<EventSystem>();
    auto& menu = root.addComponent<DemoMenuController>();
    menu.levelFormat = a.locale.localize("LEVEL");

    // Bottom right, clear of the scene's title, clip and woodcutter.
    engine::GameObject& panel = place(root, "Panel", {1, 0}, {1, 0}, {-20, 140}, {520, 860});
    auto& pi = panel.addComponent<Image>();
    // The 16 of 64 given here is the same quarter as the 8 of 32 pixels that roundedPanel rounds.
    pi.setSprite(engine::gfx::Sprite::fromTexture(*a.panel), {64, 64}, glm::vec4(16));
    pi.setType(ImageType::Sliced);
    pi.setColor({0.16f, 0.22f, 0.18f, 0.92f});

    label(place(panel, "Title", {0.5f, 1}, {0.5f, 1}, {0, -30}, {480, 80}), a, a.locale.localize("MENU_TITLE"), 64,
          {1, 1, 1, 1});
    auto& score = label(place(panel, "Score", {0.5f, 1}, {0.5f, 1}, {0, -115}, {480, 70}), a,
                        format("{0:N0} <sprite=0>", 1234567), 52, {1.0f, 0.92f, 0.6f, 1});
    score.setSpriteSet(a.sprites);
    label(place(panel, "Chinese", {0.5f, 1}, {0.5f, 1}, {0, -190}, {480, 60}), a, "最高纪录：砍木头", 42,
          {0.6f, 0.95f, 0.9f, 1});

    // The scroll list: a clipping viewport, content sized by its layout.
    engine::GameObject& view = place(panel, "List", {0.5f, 1}, {0.5f, 1}, {0, -265}, {460, 470});
    view.addComponent<Image>().setColor({0, 0, 0, 0.25f});
    engine::GameObject& content = createUIObject(view, "Content");
    RectTransform& crt = rectOf(content);
    // Anchored along the top edge with its pivot at the top, the content grows downwards as
    // buttons are added.
    crt.setAnchors({0, 1}, {1, 1});
    crt.setPivot({0.5f, 1});
    crt.setSizeDelta({0, 0});
    auto& layout = content.addComponent<VerticalLayoutGroup>();
    layout.setPadding({24, 24, 16, 16});
    layout.setSpacing(14);
    // The layout sets the buttons' width but leaves their height of 104. Eight of them with seven
    // gaps of 14 take 930 before padding, well over the view's 470, so the list has to scroll.
    layout.setChildControlSize(true, false);
    layout.setChildForceExpand(true, false);
    content.addComponent<ContentSizeFitter>().setFit(FitMode::Unconstrained, FitMode::PreferredSize);
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.setContent(&crt);
    menu.scroll = engine::handleOf(scroll);

    ColorBlock colours;
    colours.normalColor = {0.85f, 0.55f, 0.25f, 1};
    colours.highlightedColor = {1.0f, 0.7f, 0.35f, 1};
    colours.pressedColor = {0.6f, 0.35f, 0.15f, 1};
    colours.selectedColor = {1.0f, 0.85f, 0.3f, 1};
    colours.disabledColor = {0.4f, 0.4f, 0.4f, 0.6f};
    for (int i = 0; i < DemoMenuController::BUTTON_COUNT; ++i) {
        engine::GameObject& b =
            place(content, fmt::format("Button{}", i + 1), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 104});
        auto& img = b.addComponent<Image>();
        img.setSprite(engine::gfx::Sprite::fromTexture(*a.panel), {64, 64}, glm::vec4(16));
        img.setType(ImageType::Sliced);
        auto& button = b.addComponent<Button>();
        button.setColors(colours);
        auto& text = label(createUIObject(b, "Label"), a, format(menu.levelFormat, i + 1), 46, {0.15f, 0.1f, 0.05f, 1});
        rectOf(text.gameObject()).stretch();
        // The callback holds a handle instead of a reference, so a click after the controller is
        // gone does nothing.
        const auto owner = engine::handleOf(menu);
        button.onClick
            .subscribe(b.handle(),
                       [owner, i] {
                           if (DemoMenuController* m = owner.get())
                               m->clicked(i);
                       })
            .release();
        // Pushed in loop order, so buttons[i] is the one that reports clicked(i).
        menu.buttons.push_back(engine::handleOf(button));
    }
    // The hint stays until the first click replaces it.
    menu.status = engine::handleOf(label(place(panel, "Status", {0.5f, 0}, {0.5f, 0}, {0, 60}, {480, 60}), a,
                                         a.locale.localize("MENU_HINT"), 36, {1, 1, 1, 0.85f}));
    // front() needs a non-empty list, which BUTTON_COUNT guarantees.
    events.setFirstSelected(&menu.buttons.front()->gameObject());
    // Runs last, once all children exist, so that positions and sizes are settled before the
    // caller gets the menu.
    LayoutRebuilder::forceRebuildLayoutImmediate(root.getComponent<Canvas>()->rectTransform());
    return menu;
}

} // namespace grove
