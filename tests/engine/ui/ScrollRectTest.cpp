/*
 * Exercises scrolling through its normalised position, through a tween and through real mouse
 * drags, and checks that rows outside the viewport cannot be hit. The vertical tests share a list
 * whose height comes from a layout group and a size fitter, so a frame has to run before the
 * scroll range is known. The horizontal test builds its own fixed-width content, where position 0
 * is the left edge, while vertically 1 is the top.
 */
#include "UiEngine.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using namespace testing;

// A 400 x 400 viewport at the screen centre over a list of ten 100-high buttons (content 1000 high).
struct List {
    UiEngine ui;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<RecordingButton*> rows;

    List() {
        GameObject& view = box(*ui.canvas, "view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        view.addComponent<Image>(); // something to hit between rows
        // Anchoring and pivoting at the top edge makes an anchored y of 0 the top of the list;
        // larger values move the content up and reveal later rows.
        GameObject& c = box(view, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        auto& g = c.addComponent<VerticalLayoutGroup>();
        // The group sets the row widths but leaves each height at 100, which the fitter adds up to
        // 1000.
        g.setChildControlSize(true, false);
        g.setChildForceExpand(true, false);
        c.addComponent<ContentSizeFitter>().setFit(FitMode::Unconstrained, FitMode::PreferredSize);
        for (int i = 0; i < 10; ++i)
            rows.push_back(&ui.button("row" + std::to_string(i), {0, 0}, {400, 100}, &c));
        scroll = &view.addComponent<ScrollRect>();
        content = &rectOf(c);
        scroll->setContent(content);
        ui.frame();
    }
};

TEST(ScrollRect, NormalisedPositionRunsFromTheBottomToTheTop) {
    List l;
    EXPECT_NEAR(l.content->rect().height, 1000.0f, 0.01f);
    EXPECT_NEAR(l.scroll->verticalNormalizedPosition(), 1.0f, 1e-5f);
    struct Case {
        float position;
        float anchoredY;
    };
    for (const Case c :
         {Case{0.0f, 600.0f}, Case{0.5f, 300.0f}, Case{1.0f, 0.0f}, Case{2.0f, 0.0f}, Case{-1.0f, 600.0f}}) {
        // The range is 1000 - 400 = 600 and y is (1 - position) * 600, so 0.5 gives 300. Positions
        // beyond 0 and 1 are clamped to the ends.
        l.scroll->setVerticalNormalizedPosition(c.position);
        EXPECT_NEAR(l.content->anchoredPosition().y, c.anchoredY, 0.01f) << c.position;
    }
    // Only the vertical axis moves.
    l.scroll->setNormalizedPosition({1.0f, 0.25f});
    EXPECT_NEAR(l.content->anchoredPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(l.scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
}

TEST(ScrollRect, ThePositionCanBeTweened) {
    List l;
    l.ui.world()
        .tweens()
        .to<float>([&] { return l.scroll->verticalNormalizedPosition(); },
                   [&](float v) { l.scroll->setVerticalNormalizedPosition(v); }, 0.0f, 0.5f)
        .setEase(Ease::Linear)
        .setUnscaled();
    // At 60 frames a second, 16 frames are about 0.27 s of the 0.5 s tween, so the linear value is
    // near 0.47. The 20 frames further down take it past the end.
    l.ui.frames(16);
    EXPECT_GT(l.scroll->verticalNormalizedPosition(), 0.3f);
    EXPECT_LT(l.scroll->verticalNormalizedPosition(), 0.7f);
    l.ui.frames(20);
    EXPECT_NEAR(l.scroll->verticalNormalizedPosition(), 0.0f, 1e-5f);
}

TEST(ScrollRect, DraggingMovesTheContentCancelsTheClickAndCoastsToTheEdge) {
    List l;
    // Mouse input uses screen coordinates with y down, so the canvas point is converted first and
    // an upward drag subtracts from y.
    const glm::vec2 start = screenOf({540, 960});
    l.ui.frame({mouseMove(start.x, start.y), mouseButton(true, start.x, start.y)});
    for (int i = 1; i <= 6; ++i)
        l.ui.frame({mouseMove(start.x, start.y - 25.0f * static_cast<float>(i))}); // up, 150 px in all
    EXPECT_TRUE(l.scroll->dragging());
    // The first move (25 px) crossed the drag threshold and started the drag; the content follows from there.
    EXPECT_NEAR(l.content->anchoredPosition().y, 150.0f - 25.0f, 0.01f);
    l.ui.frame({mouseButton(false, start.x, start.y - 150.0f)});
    // The press landed on a row, so a drag that failed to cancel the click would be counted here.
    for (RecordingButton* r : l.rows)
        EXPECT_EQ(r->clicks, 0);
    EXPECT_GT(l.scroll->velocity().y, 0.0f);
    const float released = l.content->anchoredPosition().y;
    l.ui.frames(5);
    EXPECT_GT(l.content->anchoredPosition().y, released); // inertia
    // Ten seconds is enough for the inertia to die out; the velocity must become exactly zero, and
    // the content must not rest beyond its range of 600.
    l.ui.frames(600);
    EXPECT_EQ(l.scroll->velocity(), glm::vec2(0.0f));
    EXPECT_LE(l.content->anchoredPosition().y, 600.0f + 0.01f);
}

TEST(ScrollRect, RowsOutsideTheViewportAreNotHit) {
    List l;
    // Row 5 sits below the viewport (rows 0..3 are visible); its centre is under the screen centre - 350.
    const glm::vec2 below = screenOf({540, 960 - 350});
    EXPECT_TRUE(l.ui.events->raycastAll(below).empty());
    l.scroll->setVerticalNormalizedPosition(0.0f);
    l.ui.frame();
    // At the bottom of the list, row 9 fills the lowest 100 units of the viewport, y 760 to 860,
    // so its centre is 150 below the screen centre.
    const auto hits = l.ui.events->raycastAll(screenOf({540, 960 - 150}));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front()->name(), "row9");
}

} // namespace
} // namespace engine::ui

namespace engine::ui {
namespace {

using namespace testing;

TEST(ScrollRect, AHorizontalListRunsFromItsLeftToItsRightEdge) {
    UiEngine ui;
    GameObject& view = box(*ui.canvas, "view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject& c = box(view, "content", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {1000, 0});
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.setContent(&rectOf(c));
    ui.frame();
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0.0f, 1e-5f);
    scroll.setHorizontalNormalizedPosition(1.0f);
    // The content can move 1000 - 400 = 600 units, and scrolling right moves it left, hence the
    // negative x; a quarter of the way is -150.
    EXPECT_NEAR(rectOf(c).anchoredPosition().x, -600.0f, 0.01f);
    scroll.setHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(rectOf(c).anchoredPosition().x, -150.0f, 0.01f);
    // Content smaller than the view rests at the left.
    rectOf(c).setSizeDelta({300, 0});
    // At 300 wide the content leaves no range to scroll, so the requested 0.7 has no effect.
    scroll.setHorizontalNormalizedPosition(0.7f);
    EXPECT_NEAR(rectOf(c).anchoredPosition().x, 0.0f, 0.01f);
}

} // namespace
} // namespace engine::ui
