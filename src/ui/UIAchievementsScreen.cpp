/*
 * Fills a fixed set of list rows with the player's achievements on each entry, and builds those
 * rows for the scene. buildAchievementsScreen fixes the order of a row's children (name, progress,
 * icon) and OnEnter finds them again by that index, so the two must change together. OpenFromCore
 * is the static way in and goes through the screen manager.
 */
#include "ui/UIAchievementsScreen.h"

#include "ui/MenuKit.h"
#include "ui/ScreenTable.h"
#include "ui/SettingsLink.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace grove {
namespace {

using engine::GameObject;

// Null stands both for an index past the last child and for a child without a RichText, so callers
// test the result alone.
engine::ui::RichText* textOf(GameObject& row, std::size_t i) {
    const auto& children = row.transform().children();
    return i < children.size() ? children[i]->gameObject().getComponent<engine::ui::RichText>() : nullptr;
}

} // namespace

void UIAchievementsScreen::OnEnter(std::any data) {
    UIListScreen::OnEnter(std::move(data));
    const UiResources& r = world().services().get<UiResources>();
    const auto list = world().services().get<SettingsLink>().achievements();
    // Entries past ROW_COUNT are dropped: with 11 loaded, n is 8 and the last three are not shown.
    const std::size_t n = std::min(list.size(), ROW_COUNT);
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* row = rows[i].get();
        if (!row)
            continue;
        const auto& a = list[i];
        const bool done = a.progress >= 100;
        // Only the name is masked: a secret achievement at 40 shows the placeholder text but still
        // "40%", and at 100 its real name appears.
        const bool hidden = a.secret && !done;
        if (auto* t = textOf(*row, 0)) {
            t->setText(hidden ? r.localize("ACHIEVEMENT_SECRET") : a.name);
            // A long name would run under its progress and out of the card: it shrinks, and at the least size
            // it takes two lines.
            t->setWrap(false);
            menu::fitText(*t, NAME_FONT_SIZE, NAME_MIN_FONT_SIZE);
            // Measured unwrapped and after the fit. The extra unit keeps rounding from wrapping a
            // name that fits: in a box 520 wide, 520.8 stays on one line and 522 wraps.
            const auto size = t->preferredSize();
            t->setWrap(size && size->x > engine::ui::rectOf(t->gameObject()).sizeDelta().x + 1.0f);
        }
        if (auto* t = textOf(*row, 1))
            t->setText(done ? "<color=#3f8f2a>100%</color>" : std::to_string(a.progress) + "%");
        // Rows are reused between entries, so both states set their sprite; a row once shown as
        // done would otherwise keep that look.
        if (auto* image = row->getComponent<engine::ui::Image>(); image && r.atlas(menu::ATLAS))
            image->setSprite(*r.atlas(menu::ATLAS), done ? "row_own" : "row");
        if (auto* icon = row->transform().children().size() > 2
                             ? row->transform().children()[2]->gameObject().getComponent<engine::ui::Image>()
                             : nullptr;
            icon && r.atlas(menu::ATLAS))
            icon->setSprite(*r.atlas(menu::ATLAS), done ? "icon_medal" : "lock");
    }
    showRows(n, r.localize("ACHIEVEMENTS_NONE"));
}

void UIAchievementsScreen::OpenFromCore() {
    auto* manager = UIScreenManager::Instance();
    if (!manager)
        return;
    // A repeated callback while the screen is open does nothing.
    if (auto* screen = manager->screens.AchievementsScreen(); screen && !manager->IsScreenOpen(screen))
        manager->OpenScreen(screen, {});
}

UIScreenTweened* buildAchievementsScreen(ScreenContext& context) {
    if (!context.canvas)
        return nullptr;
    const UiResources& r = context.resources;
    GameObject& object = menu::screenObject(*context.canvas, "AchievementsScreen");
    auto& screen = object.addComponent<UIAchievementsScreen>();
    // Name, progress; then the medal or the lock at the row's left.
    buildListScreen(screen, r, r.localize("ACHIEVEMENTS"), UIAchievementsScreen::ROW_COUNT, {-10.0f, 330.0f});
    for (auto& h : screen.rows)
        if (auto* row = h.get()) {
            if (auto* t = textOf(*row, 0)) {
                engine::ui::rectOf(t->gameObject()).setSizeDelta({520, UIListScreen::ROW_HEIGHT});
                t->setAlignment(engine::ui::TextAnchor::MiddleLeft);
            }
            auto& icon = menu::icon(*row, r, "Icon", "lock", {80, 80});
            // Counted from the row's middle, this puts the icon's centre 64 units inside the left
            // edge.
            menu::place(icon.gameObject(), -UIListScreen::ROW_WIDTH * 0.5f + 64.0f, 2);
        }
    return &screen;
}

} // namespace grove
