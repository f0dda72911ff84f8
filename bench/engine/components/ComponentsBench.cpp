// Frame cost of the object model plus render submission: 1,000 sprites and 100 tweens, headless.
#include "engine/app/Engine.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/RenderSystem.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/core/Behaviour.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace engine {
namespace {

constexpr int SPRITES = 1000;
constexpr int TWEENS = 100;

class Drifter : public Behaviour {
protected:
    void update() override { transform().rotate({0, 0, 1}, 30.0f * world().clock().deltaTime()); }
};

// Owns everything a frame needs. The window is created first because it brings the GL context that
// the renderer and texture need, and as the first member it is also destroyed last.
struct BenchScene {
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<gfx::Renderer> renderer;
    std::unique_ptr<RenderSystem> render;
    std::shared_ptr<gfx::Texture> texture;

    explicit BenchScene(bool draw) {
        gfx::WindowDesc d;
        d.headless = true;
        window = std::make_unique<gfx::Window>(d);
        engine = std::make_unique<Engine>();
        renderer = std::make_unique<gfx::Renderer>();
        render = std::make_unique<RenderSystem>(engine->world(), *renderer, window.get());
        // The RenderSystem is attached to the engine twice, as a hook and as its window, and the
        // destructor undoes both.
        engine->addHook(*render);
        engine->setWindow(render.get());
        const std::vector<std::uint32_t> px(64 * 32, 0xff88ccffu);
        texture = std::make_shared<gfx::Texture>(64, 32, px.data());
        World& w = engine->world();
        if (draw)
            w.createObject("camera").addComponent<CameraComponent>();
        // Lays the sprites out in 40 columns and 25 rows: sprite 999 is in column 39, row 24, at x
        // 4.75 and y 7.8. Every fourth one rotates and the first 100 have a scale tween, so 25 do
        // both.
        for (int i = 0; i < SPRITES; ++i) {
            GameObject& o = w.createObject("sprite");
            o.transform().setPosition({(i % 40) * 0.25f - 5.0f, (i / 40) * 0.7f - 9.0f, 0});
            o.addComponent<SpriteRenderer>(gfx::Sprite::fromTexture(*texture)).orderInLayer = i % 7;
            if (i % 4 == 0)
                o.addComponent<Drifter>();
            if (i < TWEENS) {
                // The tween's callbacks hold this raw pointer, so they must not run once the
                // object is gone; bindTo gets the object's handle.
                Transform* t = &o.transform();
                w.tweens()
                    .to<glm::vec3>([t] { return t->localScale(); }, [t](glm::vec3 s) { t->setLocalScale(s); },
                                   glm::vec3(1.3f), 0.5f)
                    .setLoops(-1, LoopType::Yoyo)
                    .bindTo(o.handle());
            }
        }
        engine->step();
    }
    // Detaches the RenderSystem before releasing it, and releases it before the engine and
    // renderer it was built on. The texture goes after the engine, whose sprites were made from
    // it, and the GL resources go while the window still exists.
    ~BenchScene() {
        engine->shutdown();
        engine->setWindow(nullptr);
        engine->removeHook(*render);
        render.reset();
        engine.reset();
        texture.reset();
        renderer.reset();
    }
};

// Update, tweens and the RenderSystem's collection and submission; no camera, so nothing is rasterised.
void BM_FrameUpdateAndSubmit1000Sprites100Tweens(benchmark::State& state) {
    BenchScene s(false);
    for (auto _ : state)
        s.engine->step();
    state.counters["drawables"] = static_cast<double>(s.render->drawableCount());
}
BENCHMARK(BM_FrameUpdateAndSubmit1000Sprites100Tweens)->Unit(benchmark::kMicrosecond);

// The same frame drawn by one camera into the 540x960 offscreen screen (llvmpipe).
void BM_FrameWithRendering1000Sprites100Tweens(benchmark::State& state) {
    BenchScene s(true);
    for (auto _ : state) {
        s.engine->step();
        glFinish(); // count the rasterising, not only the queueing
    }
    state.counters["drawCalls"] = s.render->lastStats().drawCalls;
}
BENCHMARK(BM_FrameWithRendering1000Sprites100Tweens)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace engine
