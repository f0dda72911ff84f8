/*
 * Drives directional selection in the UI by feeding synthetic key, pad and stick events into a
 * UiEngine one frame at a time, then reading which object the event system holds as selected.
 * Buttons come either from a 3 x 3 grid fixture or from hand-placed positions where the geometry
 * itself is under test. A layout frame runs before input wherever the choice of neighbour depends
 * on placed rectangles. The last tests cover a move with nothing selected and the notifications
 * sent on selection changes.
 */
#include "UiEngine.h"

#include "engine/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using namespace testing;

// A 3 x 3 grid of buttons laid out by a grid layout group, named b0..b8 row by row.
struct Grid {
    UiEngine ui;
    std::vector<RecordingButton*> buttons;

    Grid() {
        // 660 is exactly three 200-unit cells plus two 30-unit gaps, so the grid fills its box.
        GameObject& g = box(*ui.canvas, "grid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 660});
        auto& layout = g.addComponent<GridLayoutGroup>();
        layout.setCellSize({200, 200});
        layout.setSpacing({30, 30});
        layout.setConstraint(GridConstraint::FixedColumnCount, 3);
        for (int i = 0; i < 9; ++i)
            buttons.push_back(&ui.button("b" + std::to_string(i), {0, 0}, {10, 10}, &g));
        ui.frame(); // the layout pass places them
    }
    std::string selected() const {
        GameObject* s = ui.events->currentSelectedGameObject();
        return s ? s->name() : "none";
    }
};

TEST(Navigation, ArrowKeysWalkTheGridToTheNearestNeighbour) {
    Grid grid;
    grid.ui.events->setSelectedGameObject(&grid.buttons[0]->gameObject());
    struct Step {
        SDL_Scancode key;
        const char* expected;
    };
    // Steps are cumulative: each starts where the previous one ended, beginning at b0. Down adds 3
    // to the index and right adds 1, so b2 goes down to b5; on the bottom row, down leaves b7
    // selected.
    const Step steps[] = {
        {SDL_SCANCODE_RIGHT, "b1"}, {SDL_SCANCODE_RIGHT, "b2"}, {SDL_SCANCODE_RIGHT, "b2"}, // edge: stays
        {SDL_SCANCODE_DOWN, "b5"},  {SDL_SCANCODE_LEFT, "b4"},  {SDL_SCANCODE_DOWN, "b7"},
        {SDL_SCANCODE_DOWN, "b7"},  {SDL_SCANCODE_UP, "b4"},    {SDL_SCANCODE_W, "b1"}, // WASD too
        {SDL_SCANCODE_A, "b0"},
    };
    for (const Step& s : steps) {
        grid.ui.frame({key(s.key, true)});
        // The release gets its own frame so that the same key twice in a row counts as two
        // presses.
        grid.ui.frame({key(s.key, false)});
        EXPECT_EQ(grid.selected(), s.expected) << SDL_GetScancodeName(s.key);
    }
}

TEST(Navigation, SkipsButtonsThatAreNotInteractable) {
    Grid grid;
    grid.buttons[1]->setInteractable(false);
    grid.ui.events->setSelectedGameObject(&grid.buttons[0]->gameObject());
    grid.ui.frame({pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
    EXPECT_EQ(grid.selected(), "b2");
}

// A settings list: a switch at the right end of its row, a full-width button below, the next row's switch further
// down in line with the first. Down and up go through the wide button, not past it.
TEST(Navigation, AWideButtonJustBelowIsNearerThanTheNextSwitchInLine) {
    // By position, wide is 150 below and 260 to the left of topSwitch, about 300.2 away, while
    // nextSwitch is 300 straight down. Plain point-to-point distance would therefore pick
    // nextSwitch, so the sizes have to matter.
    UiEngine ui;
    auto& top = ui.button("topSwitch", {800, 1500}, {220, 110});
    auto& wide = ui.button("wide", {540, 1350}, {820, 140});
    auto& next = ui.button("nextSwitch", {800, 1200}, {220, 110});
    ui.frame();
    const auto name = [&] {
        GameObject* s = ui.events->currentSelectedGameObject();
        return s ? s->name() : std::string("none");
    };
    ui.events->setSelectedGameObject(&top.gameObject());
    const std::pair<SDL_Scancode, const char*> steps[] = {
        {SDL_SCANCODE_DOWN, "wide"}, {SDL_SCANCODE_DOWN, "nextSwitch"}, {SDL_SCANCODE_UP, "wide"},
        {SDL_SCANCODE_UP, "topSwitch"}};
    for (const auto& [k, expected] : steps) {
        ui.frame({key(k, true)});
        ui.frame({key(k, false)});
        EXPECT_EQ(name(), expected) << SDL_GetScancodeName(k);
    }
    (void)wide;
    (void)next;
}

TEST(Navigation, AHeldStickRepeatsAfterTheDelayAtTheRate) {
    UiEngine ui;
    std::vector<RecordingButton*> list;
    for (int i = 0; i < 12; ++i)
        list.push_back(&ui.button("r" + std::to_string(i), {540, 1800.0f - 150.0f * static_cast<float>(i)}));
    ui.events->setSelectedGameObject(&list[0]->gameObject());
    auto index = [&] {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (ui.events->currentSelectedGameObject() == &list[i]->gameObject())
                return static_cast<int>(i);
        // Matches no expected index, so a lost selection fails the checks.
        return -1;
    };
    ui.frame({stick(SDL_CONTROLLER_AXIS_LEFTY, 30000)});
    EXPECT_EQ(index(), 1); // at once
    ui.frames(29);         // just under the 0.5 s delay
    EXPECT_EQ(index(), 1);
    ui.frame(); // 0.5 s
    EXPECT_EQ(index(), 2);
    ui.frames(6); // 0.1 s later
    EXPECT_EQ(index(), 3);
    // At one repeat per 6 frames, the 60 frames that follow would allow about ten more moves if
    // centring the stick did not stop them.
    ui.frame({stick(SDL_CONTROLLER_AXIS_LEFTY, 0)});
    ui.frames(60);
    EXPECT_EQ(index(), 3);
}

TEST(Navigation, WithNothingSelectedAMoveSelectsTheFirstSelected) {
    Grid grid;
    grid.ui.events->setFirstSelected(&grid.buttons[4]->gameObject());
    // The press is spent on selecting b4; moving on from there as well would give b7.
    grid.ui.frame({key(SDL_SCANCODE_DOWN, true)});
    EXPECT_EQ(grid.selected(), "b4");
}

TEST(Navigation, SelectionChangesAreAnnouncedWithBothObjects) {
    Grid grid;
    std::vector<std::pair<std::string, std::string>> seen;
    auto sub = grid.ui.events->selectionChanged.subscribe(
        [&](GameObject* a, GameObject* b) { seen.emplace_back(a ? a->name() : "none", b ? b->name() : "none"); });
    grid.ui.events->setSelectedGameObject(&grid.buttons[0]->gameObject());
    grid.ui.events->setSelectedGameObject(&grid.buttons[3]->gameObject());
    grid.ui.events->setSelectedGameObject(nullptr);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(seen, (std::vector<P>{{"none", "b0"}, {"b0", "b3"}, {"b3", "none"}}));
    // Losing the selection must also return the button to its normal look, not just announce the
    // change.
    EXPECT_EQ(grid.buttons[3]->states.back(), "Normal");
}

} // namespace
} // namespace engine::ui
