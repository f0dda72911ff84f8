/*
 * Fills one page with pooled tiles, lights them one at a time and slides the page in and out.
 * CreateWithCount appends tiles to spawnedScoreboardItems, Animate walks that list with
 * animatedItems as its cursor, and Reset empties both together. The last tile's completion goes to
 * the container, the others' straight to the caller. Showing and hiding drive the same rectangle
 * and canvas group, so each kills both sequences before starting its own.
 */
#include "ui/Scoreboard.h"

#include "ui/HudTweens.h"
#include "ui/ScoreboardContainer.h"
#include "ui/ScoreboardItem.h"

#include "scene/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>

namespace grove {

// Handles set beforehand are kept. A missing group or grid is looked up on the object first and
// added only when there is none.
void Scoreboard::awake() {
    auto& self = gameObject();
    if (!rectTransform.get())
        rectTransform = engine::handleOf(engine::ui::rectOf(self));
    if (!canvasGroup.get()) {
        auto* g = self.getComponent<engine::ui::CanvasGroup>();
        canvasGroup = engine::handleOf(g ? *g : self.addComponent<engine::ui::CanvasGroup>());
    }
    if (!gridLayout.get()) {
        auto* g = self.getComponent<engine::ui::GridLayoutGroup>();
        gridLayout = engine::handleOf(g ? *g : self.addComponent<engine::ui::GridLayoutGroup>());
    }
    // Read here rather than at the first frame: the container fills a board the moment it takes it from the
    // pool, and a one-row layout before this would restore margins never read.
    const auto padding = gridLayout.get()->padding();
    // x is the top margin and y the bottom. RebuildLayout overwrites the grid's own padding with 0
    // for two rows, so later one-row layouts depend on this copy.
    initGridPadding = {padding.top, padding.bottom};
}

void Scoreboard::start() {
    RebuildLayout();
}

// The slides stop before the tiles leave, so a pooled board has no tween still moving or fading
// it.
void Scoreboard::OnDespawn() {
    ResetSequences();
    Reset();
}

// Counts active children carrying a ScoreboardItem, not the spawned list, so a hidden tile takes
// up no column.
int Scoreboard::tileChildren() const {
    int n = 0;
    for (const auto* child : transform().children())
        if (child->gameObject().activeSelf() && child->gameObject().getComponent<ScoreboardItem>())
            ++n;
    return n;
}

void Scoreboard::RebuildLayout() {
    auto* grid = gridLayout.get();
    auto* rt = rectTransform.get();
    if (!grid || !rt)
        return;
    const int n = tileChildren();
    auto padding = grid->padding();
    int columns = 0, rows = 0;
    if (n <= ROW_LENGTH) {
        // At least one column, since an empty board would otherwise divide by zero below.
        columns = std::max(1, n);
        rows = 1;
        // Halves to even, like the whole-number margins the layout was authored in.
        padding.top = std::nearbyint(initGridPadding.x);
        padding.bottom = std::nearbyint(initGridPadding.y);
    } else {
        columns = ROW_LENGTH;
        rows = 2;
        padding.top = 0.0f;
        padding.bottom = 0.0f;
    }
    grid->setPadding(padding);
    grid->setConstraint(engine::ui::GridConstraint::FixedColumnCount, columns);
    const glm::vec2 size = rt->size();
    const glm::vec2 spacing = grid->spacing();
    const float cellWidth =
        (size.x - spacing.x * static_cast<float>(columns - 1) - (padding.left + padding.right)) / columns;
    const float cellHeight = (size.y - spacing.y) / static_cast<float>(rows) - (padding.top + padding.bottom);
    // A rectangle too small for its spacing and margins would give negative sizes; they become 0.
    grid->setCellSize({std::max(0.0f, cellWidth), std::max(0.0f, cellHeight)});
    engine::ui::LayoutRebuilder::forceRebuildLayoutImmediate(*rt);
}

void Scoreboard::CreateWithCount(ScoreboardContainer& container, int count, const engine::Prefab& itemTemplate) {
    scoreboardContainer = engine::handleOf(container);
    for (int i = 0; i < count; ++i) {
        auto& object = QMK::PoolManager::Spawn(itemTemplate);
        object.transform().setParent(&transform(), false);
        object.transform().setLocalScale(glm::vec3(1.0f));
        auto* item = object.getComponent<ScoreboardItem>();
        if (!item)
            continue;
        item->SetScoreItemActive(false, false);
        spawnedScoreboardItems.push_back(engine::handleOf(*item));
    }
    // One layout after the loop, when every new tile is a child and is counted.
    RebuildLayout();
}

void Scoreboard::Animate(std::function<void()> cb) {
    const int count = static_cast<int>(spawnedScoreboardItems.size());
    if (count == 0)
        return;
    // Every tile already lit: a chop the board has no tile for must still reach its completion.
    if (animatedItems >= count) {
        if (cb)
            cb();
        return;
    }
    auto* item = spawnedScoreboardItems[static_cast<std::size_t>(animatedItems)].get();
    // Moves on before the tile has finished, so a chop during its animation lights the next tile
    // and not the same one.
    ++animatedItems;
    const bool last = animatedItems == count;
    // The completion may run after the board is gone, so it holds a handle and checks it rather
    // than keeping a bare this.
    const auto self = engine::handleOf(*this);
    auto done = [self, last, cb = std::move(cb)]() mutable {
        auto* board = self.get();
        if (last && board) {
            if (auto* c = board->scoreboardContainer.get()) {
                c->OnScoreBoardComplete(std::move(cb));
                return;
            }
        }
        if (cb)
            cb();
    };
    // A tile that no longer exists completes at once, so the chop's callback is not lost with it.
    if (item)
        item->AnimateActive(true, ScoreboardItem::DEFAULT_DURATION, std::move(done));
    else
        done();
}

void Scoreboard::Reset() {
    for (const auto& h : spawnedScoreboardItems)
        if (auto* item = h.get()) {
            // Unlit before it goes back, so the pool does not hold a lit tile.
            item->SetScoreItemActive(false, false);
            QMK::PoolManager::Despawn(item->gameObject());
        }
    spawnedScoreboardItems.clear();
    animatedItems = 0;
}

void Scoreboard::ResetSequences() {
    showSequence.kill();
    hideSequence.kill();
}

// The position on entry is the end of the slide: from x = 0 the board jumps to -100, then returns
// to 0 while it fades in.
void Scoreboard::ShowCanvasAnimated(std::function<void()> cb) {
    ResetSequences();
    auto* rt = rectTransform.get();
    auto* group = canvasGroup.get();
    if (!rt || !group)
        return;
    group->setAlpha(0.0f);
    const glm::vec2 rest = rt->anchoredPosition();
    rt->setAnchoredPosition(rest - glm::vec2(X_OFFSET, 0.0f));
    auto& tweens = world().tweens();
    const auto self = engine::handleOf(*this);
    showSequence = tweens.sequence();
    showSequence.insert(0.0f, alphaTo(tweens, canvasGroup, 1.0f, ANIM_DURATION))
        .insert(0.0f, moveTo(tweens, rectTransform, rest, ANIM_DURATION))
        .onComplete([self, cb = std::move(cb)] {
            // Cleared before cb runs: cb may start another slide, whose reference would be wiped
            // if this came after.
            if (auto* b = self.get())
                b->showSequence = {};
            if (cb)
                cb();
        })
        .bindTo(gameObject().handle());
}

void Scoreboard::HideCanvasAnimated(std::function<void()> cb) {
    ResetSequences();
    auto* rt = rectTransform.get();
    auto* group = canvasGroup.get();
    if (!rt || !group)
        return;
    // A fade-in cut short by the reset leaves a partial alpha; the fade-out starts from full all
    // the same.
    group->setAlpha(1.0f);
    auto& tweens = world().tweens();
    const auto self = engine::handleOf(*this);
    hideSequence = tweens.sequence();
    hideSequence.insert(0.0f, alphaTo(tweens, canvasGroup, 0.0f, ANIM_DURATION))
        .insert(0.0f, moveTo(tweens, rectTransform, rt->anchoredPosition() + glm::vec2(X_OFFSET, 0.0f), ANIM_DURATION))
        .onComplete([self, cb = std::move(cb)] {
            if (auto* b = self.get())
                b->hideSequence = {};
            if (cb)
                cb();
        })
        .bindTo(gameObject().handle());
}

} // namespace grove
