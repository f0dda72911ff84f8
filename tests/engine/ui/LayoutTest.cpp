/*
 * Builds small UI trees on a 1080 x 1920 canvas, runs a layout pass and compares the resulting
 * rectangles with values worked out by hand. The group and fitter tests each build a scene that
 * owns its world and canvas, add children and then rebuild, because the rectangles under test are
 * settled by that pass. The last test counts passes through a stub group instead, to pin down
 * which transform changes make the canvas lay out again.
 */
#include "UiFixture.h"

#include "engine/core/World.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using testing::box;

// Members are initialised in declaration order, so world must stay above root, and root above
// canvas, which refer into it. At this screen size one canvas unit is one pixel, so world bounds
// compare directly with layout units.
struct Scene {
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    Canvas& canvas = *root.getComponent<Canvas>();
    Scene() {
        canvas.setScreenSize(glm::ivec2{1080, 1920});
        canvas.rebuildLayout();
    }
    // A container of size at the canvas centre.
    GameObject& container(glm::vec2 size) {
        return box(root, "container", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    }
    // Child rectangles relative to the container's top-left corner, y down: x, y, width, height.
    static glm::vec4 placed(GameObject& container, GameObject& child) {
        const Rect c = rectOf(container).worldBounds(), r = rectOf(child).worldBounds();
        // World y points up, so the distance from the top is the difference of the two top edges.
        // A 300-high container centred on the canvas spans y 810 to 1110; a child whose top is at
        // 1080 gives 30.
        return {r.x - c.x, (c.y + c.height) - (r.y + r.height), r.width, r.height};
    }
};

void expectNear(glm::vec4 got, glm::vec4 want, const std::string& what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 0.01f) << what << " component " << i;
}

TEST(LayoutGroup, HorizontalAndVerticalPlaceChildrenWithPaddingSpacingAndAlignment) {
    struct Case {
        const char* name;
        bool vertical;
        TextAnchor align;
        std::vector<glm::vec4> expected;
    };
    // Container 400 x 300, padding l10 r20 t30 b40, spacing 5, children 100x50 and 60x80.
    const Case cases[] = {
        {"row, upper left", false, TextAnchor::UpperLeft, {{10, 30, 100, 50}, {115, 30, 60, 80}}},
        {"row, middle centre",
         false,
         TextAnchor::MiddleCenter,
         {{10 + 102.5f, 30 + 90, 100, 50}, {217.5f, 30 + 75, 60, 80}}},
        {"column, lower right", true, TextAnchor::LowerRight, {{280, 125, 100, 50}, {320, 180, 60, 80}}},
    };
    // In the centred row, padding leaves 370 x 230 and the children take 100 + 5 + 60 = 165, so
    // half of the spare 205 is 102.5. Each child is centred on the cross axis by itself: (230 -
    // 50) / 2 = 90 and (230 - 80) / 2 = 75. The lower right column is 135 high and starts at 300 -
    // 40 - 135 = 125.
    for (const Case& c : cases) {
        Scene s;
        GameObject& holder = s.container({400, 300});
        HorizontalOrVerticalLayoutGroup* g = nullptr;
        if (c.vertical)
            g = &holder.addComponent<VerticalLayoutGroup>();
        else
            g = &holder.addComponent<HorizontalLayoutGroup>();
        g->setPadding({10, 20, 30, 40});
        g->setSpacing(5);
        g->setChildAlignment(c.align);
        GameObject& a = box(holder, "a", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        // The pivot is the top-left corner here and the centre for a, so a group that ignored
        // pivots when placing children would fail.
        GameObject& b = box(holder, "b", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {60, 80});
        s.canvas.rebuildLayout();
        expectNear(Scene::placed(holder, a), c.expected[0], c.name);
        expectNear(Scene::placed(holder, b), c.expected[1], c.name);
    }
}

TEST(LayoutGroup, ControlledChildrenShareSpareRoomAndIgnoredOnesStayPut) {
    Scene s;
    GameObject& holder = s.container({400, 100});
    auto& g = holder.addComponent<HorizontalLayoutGroup>();
    g.setChildControlSize(true, true);
    // Width is not force-expanded, so spare width follows the flexible sizes; height is, so both
    // children fill the 100-high row.
    g.setChildForceExpand(false, true);
    GameObject& a = box(holder, "a", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& b = box(holder, "b", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject& free = box(holder, "free", {0, 0}, {0, 0}, {0, 0}, {7, 7}, {10, 10});
    a.addComponent<LayoutElement>().setPreferredSize({100, -1});
    auto& eb = b.addComponent<LayoutElement>();
    eb.setPreferredSize({50, -1});
    eb.setFlexibleSize({1, -1});
    free.addComponent<LayoutElement>().setIgnoreLayout(true);
    s.canvas.rebuildLayout();
    expectNear(Scene::placed(holder, a), {0, 0, 100, 100}, "fixed");
    // The preferred widths use 150 of 400 and only b is flexible, so it gets 50 + 250 = 300.
    expectNear(Scene::placed(holder, b), {100, 0, 300, 100}, "flexible takes the rest");
    EXPECT_EQ(rectOf(free).anchoredPosition(), glm::vec2(7, 7));
}

TEST(LayoutGroup, GridFillsRowsOrColumnsUnderItsConstraint) {
    struct Case {
        const char* name;
        GridConstraint constraint;
        int count;
        GridAxis axis;
        glm::vec2 fifth; // x, y of child 4 from the top-left
        glm::ivec2 grid;
    };
    // Width 330 fits three 100-wide cells with spacing 10.
    const Case cases[] = {
        {"flexible rows", GridConstraint::Flexible, 1, GridAxis::Horizontal, {110, 110}, {3, 3}},
        {"two columns", GridConstraint::FixedColumnCount, 2, GridAxis::Horizontal, {0, 220}, {2, 4}},
        {"two rows, columns first", GridConstraint::FixedRowCount, 2, GridAxis::Vertical, {220, 0}, {4, 2}},
    };
    // Four columns would need 430 units, so the flexible grid has three, and child 4 lands in
    // column 1, row 1, at (110, 110). With two columns it starts row 2, at y 2 * 110 = 220.
    // Filling two rows column by column puts it at the top of column 2, at x 220.
    for (const Case& c : cases) {
        Scene s;
        GameObject& holder = s.container({330, 500});
        auto& g = holder.addComponent<GridLayoutGroup>();
        g.setCellSize({100, 100});
        g.setSpacing({10, 10});
        g.setConstraint(c.constraint, c.count);
        g.setStartAxis(c.axis);
        std::vector<GameObject*> kids;
        for (int i = 0; i < 7; ++i)
            kids.push_back(&box(holder, "k", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
        s.canvas.rebuildLayout();
        EXPECT_EQ(g.gridSize(7), c.grid) << c.name;
        expectNear(Scene::placed(holder, *kids[4]), {c.fifth.x, c.fifth.y, 100, 100}, c.name);
    }
}

TEST(ContentSizeFitter, SizesAListToItsChildrenAndFollowsChanges) {
    Scene s;
    // The anchors span the canvas width with no size delta, so the width stays 1080 while the
    // fitter supplies the height.
    GameObject& list = box(s.root, "list", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& g = list.addComponent<VerticalLayoutGroup>();
    g.setPadding({0, 0, 10, 10});
    g.setSpacing(20);
    list.addComponent<ContentSizeFitter>().setFit(FitMode::Unconstrained, FitMode::PreferredSize);
    std::vector<GameObject*> rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back(&box(list, "row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}));
    s.canvas.rebuildLayout();
    EXPECT_NEAR(rectOf(list).size().y, 10 + 4 * 100 + 3 * 20 + 10, 0.01f);
    EXPECT_NEAR(rectOf(list).size().x, 1080, 0.01f);
    // Nothing is recomputed until the next pass; a deactivated row drops out of it.
    rows[3]->setActive(false);
    // Deactivating a row must mark the canvas dirty by itself; a rebuild that saw nothing to do
    // would leave the height at 480 instead of 360.
    EXPECT_TRUE(s.canvas.layoutDirty());
    s.canvas.rebuildLayout();
    EXPECT_NEAR(rectOf(list).size().y, 10 + 3 * 100 + 2 * 20 + 10, 0.01f);
    // A forced rebuild of just this subtree works between passes.
    rows[3]->setActive(true);
    LayoutRebuilder::forceRebuildLayoutImmediate(rectOf(list));
    EXPECT_NEAR(rectOf(list).size().y, 10 + 4 * 100 + 3 * 20 + 10, 0.01f);
}

} // namespace
} // namespace engine::ui

namespace engine::ui {
namespace {

// Counts the layout passes that reach it.
struct CountingGroup : LayoutGroup {
    int passes = 0;
    glm::vec2 calculatePreferredSize() const override { return {0, 0}; }
    void arrange() override { ++passes; }
};

TEST(Canvas, ScalingOrTurningAnElementDoesNotRunTheLayoutButMovingItDoes) {
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    Canvas& canvas = *root.getComponent<Canvas>();
    canvas.setScreenSize(glm::ivec2{1080, 1920});
    auto& counter = createUIObject(root, "counter").addComponent<CountingGroup>();
    GameObject& o = testing::box(root, "o", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 100});
    canvas.rebuildLayout();
    // Later checks use the difference from this baseline, so the number of passes the first build
    // takes does not matter.
    const int after = counter.passes;
    canvas.rebuildLayout();
    EXPECT_EQ(counter.passes, after); // nothing changed
    o.transform().setLocalScale(glm::vec3(1.2f));
    o.transform().setLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
    canvas.rebuildLayout();
    EXPECT_EQ(counter.passes, after);
    EXPECT_EQ(rectOf(o).anchoredPosition(), glm::vec2(10, 20));
    o.transform().setLocalPosition({50, 60, 0});
    canvas.rebuildLayout();
    // The move costs exactly one more pass, and the new local position is read back as the
    // anchored one.
    EXPECT_EQ(counter.passes, after + 1);
    EXPECT_NEAR(rectOf(o).anchoredPosition().x, 50.0f, 1e-4f);
}

} // namespace
} // namespace engine::ui
