/*
 * Shows one of two leaderboards in the list screen's rows. OnEnter picks the board, puts up the
 * loading text and asks SettingsLink for the page; the reply reaches show, which fills the rows or
 * explains that nothing is available. Visibility and placing stay with the base class's showRows,
 * so a fill ends with a call to it. The board last asked for stays in requestedBoard and serves
 * openings that bring no board of their own.
 */
#include "ui/UILeaderboardScreen.h"

#include "ui/MenuKit.h"
#include "ui/ScreenTable.h"
#include "ui/SettingsLink.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

namespace grove {
namespace {

using engine::GameObject;

// Relies on the row's first three children being the rank, name and score texts in that order, as
// buildListScreen adds them. The sprite is set on each fill because rows are reused: one marked as
// the player's may hold someone else next time.
void setRow(GameObject& row, const UiResources& r, const LeaderboardEntry& e, bool own) {
    const std::string texts[] = {std::to_string(e.rank), e.name, r.formatNumber(e.score)};
    for (std::size_t c = 0; c < 3; ++c)
        if (auto* child = row.transform().children().size() > c ? &row.transform().children()[c]->gameObject() : nullptr)
            if (auto* t = child->getComponent<engine::ui::RichText>())
                t->setText(texts[c]);
    if (auto* image = row.getComponent<engine::ui::Image>(); image && r.atlas(menu::ATLAS))
        image->setSprite(*r.atlas(menu::ATLAS), own ? "row_own" : "row");
}

} // namespace

void UILeaderboardScreen::OnEnter(std::any data) {
    // The pointer form of any_cast answers null for other data instead of throwing, so
    // requestedBoard then keeps its value. This has to come before data is moved on to the base.
    if (const auto* kind = std::any_cast<LeaderboardKind>(&data))
        requestedBoard = *kind;
    UIListScreen::OnEnter(std::move(data));
    const UiResources& r = world().services().get<UiResources>();
    if (auto* t = title.get())
        t->setText(r.localize(requestedBoard == LeaderboardKind::BestRun ? "LEADERBOARD_BEST_RUN" : "LEADERBOARD_TOTAL"));
    // Hides rows left from an earlier opening until the reply comes.
    showRows(0, r.localize("LOADING"));
    world().services().get<SettingsLink>().loadLeaderboard(
        requestedBoard == LeaderboardKind::BestRun, int(ROW_COUNT),
        [self = engine::handleOf(*this)](LeaderboardPage page) {
            // The reply may come after the screen is gone; the handle then answers null and the
            // page is dropped.
            if (auto* live = self.get())
                live->show(page);
        });
}

void UILeaderboardScreen::show(const LeaderboardPage& page) {
    const UiResources& r = world().services().get<UiResources>();
    if (!page.ok || page.entries.empty()) {
        showRows(0, r.localize("LEADERBOARD_UNAVAILABLE"));
        return;
    }
    const std::size_t n = std::min(page.entries.size(), ROW_COUNT);
    for (std::size_t i = 0; i < n; ++i)
        if (auto* row = rows[i].get())
            setRow(*row, r, page.entries[i], page.own && page.own->rank == page.entries[i].rank);
    std::size_t count = n;
    // The player's own entry below the top when it is not among it.
    const bool ownShown = page.own && page.own->rank >= 1 && std::size_t(page.own->rank) <= n;
    // With ten entries and an own rank of 37, row index 10 takes the own entry and count becomes
    // 11. With rank 4 the loop above has already marked it, so count stays 10 and the extra row
    // hides.
    if (page.own && !ownShown && n == ROW_COUNT) {
        if (auto* row = rows[OWN_ROW].get())
            setRow(*row, r, *page.own, true);
        count = OWN_ROW + 1;
    } else if (n < ROW_COUNT) {
        for (std::size_t i = n; i < rows.size(); ++i)
            if (auto* row = rows[i].get())
                row->setActive(false);
    }
    showRows(count);
}

void UILeaderboardScreen::OpenFromCore(const std::string& /*leaderboardId*/) {
    auto* manager = UIScreenManager::Instance();
    if (!manager)
        return;
    // A screen that is already open is left alone, so a repeated request does not stack it twice.
    if (auto* screen = manager->screens.LeaderboardScreen(); screen && !manager->IsScreenOpen(screen))
        manager->OpenScreen(screen, screen->requestedBoard);
}

UIScreenTweened* buildLeaderboardScreen(ScreenContext& context) {
    if (!context.canvas)
        return nullptr;
    GameObject& object = menu::screenObject(*context.canvas, "LeaderboardScreen");
    auto& screen = object.addComponent<UILeaderboardScreen>();
    // Rank, name, score.
    buildListScreen(screen, context.resources, context.resources.localize("LEADERBOARD_BEST_RUN"),
                    UILeaderboardScreen::ROW_COUNT + 1, {-340.0f, -40.0f, 270.0f});
    return &screen;
}

} // namespace grove
