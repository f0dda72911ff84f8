// Main-thread cost of the UI per frame: the layout pass of a busy screen and a pointer raycast over it.
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine::ui;
using engine::GameObject;

// A screen of n buttons in a grid sized by a fitter, each with an image and a child image.
struct Screen {
    engine::World world;
    GameObject& root = createCanvas(world, "Canvas");
    EventSystem& events = world.createObject("EventSystem").addComponent<EventSystem>();

    explicit Screen(int n) {
        root.getComponent<Canvas>()->setScreenSize(glm::ivec2{1080, 1920});
        GameObject& grid = createUIObject(root, "grid");
        rectOf(grid).setAnchors({0, 1}, {1, 1});
        rectOf(grid).setPivot({0.5f, 1});
        auto& g = grid.addComponent<GridLayoutGroup>();
        g.setCellSize({120, 80});
        g.setSpacing({10, 10});
        g.setConstraint(GridConstraint::FixedColumnCount, 8);
        grid.addComponent<ContentSizeFitter>().setFit(FitMode::Unconstrained, FitMode::PreferredSize);
        for (int i = 0; i < n; ++i) {
            GameObject& b = createUIObject(grid, "b");
            b.addComponent<Image>();
            b.addComponent<Button>();
            createUIObject(b, "icon").addComponent<Image>().setRaycastTarget(false);
        }
        root.getComponent<Canvas>()->rebuildLayout();
    }
};

void BM_LayoutPass(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)));
    Canvas& canvas = *s.root.getComponent<Canvas>();
    for (auto _ : state)
        canvas.forceRebuildLayout();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutPass)->Arg(16)->Arg(128);

void BM_CleanFrameLayoutCheck(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)));
    Canvas& canvas = *s.root.getComponent<Canvas>();
    for (auto _ : state)
        canvas.rebuildLayout(); // nothing dirty: only the walk that looks for moved transforms
}
BENCHMARK(BM_CleanFrameLayoutCheck)->Arg(128);

void BM_Raycast(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.events.raycastAll({500, 100}));
}
BENCHMARK(BM_Raycast)->Arg(128);

} // namespace
