#include "app/Demo.h"

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/log/Log.h"

#include <cstring>
#include <fmt/format.h>
#include <random>

namespace grove {
namespace {

constexpr int LOG_COUNT = 12;
constexpr std::uint64_t DEFAULT_FRAMES = 300;

// A log flying across the view and spinning, like the game's logs.
class Flyer : public engine::Behaviour {
public:
    Flyer(float speed, float spin) : speed_(speed), spin_(spin) {}

protected:
    void update() override {
        const float dt = world().clock().deltaTime();
        transform().translate({speed_ * dt, 0.0f, 0.0f});
        transform().rotate({0, 0, 1}, spin_ * dt);
        if (std::abs(transform().position().x) > 10.0f)
            speed_ = -speed_;
    }

private:
    float speed_;
    float spin_;
};

// Counts seconds of game time with a routine and pulses its scale with a yoyo tween.
class Metronome : public engine::Behaviour {
public:
    explicit Metronome(int* ticks) : ticks_(ticks) {}

protected:
    void start() override {
        startRoutine(count(), "metronome");
        world()
            .tweens()
            .to<glm::vec3>([this] { return transform().localScale(); },
                           [this](glm::vec3 s) { transform().setLocalScale(s); }, glm::vec3(1.5f), 0.5f)
            .setEase(engine::Ease::InOutSine)
            .setLoops(-1, engine::LoopType::Yoyo)
            .bindTo(gameObject().handle());
    }

private:
    engine::Routine count() {
        for (;;) {
            co_await engine::waitSeconds(1.0);
            ++*ticks_;
            engine::Log::debug("demo", "tick {}", *ticks_);
        }
    }
    int* ticks_;
};

void mix(std::uint64_t& h, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
}

} // namespace

void registerDemoScene(engine::Engine& engine, std::uint64_t seed, int* ticks) {
    engine.scenes().registerScene("Demo", [seed, ticks](engine::World& world) {
        std::mt19937 rng(static_cast<std::uint32_t>(seed));
        std::uniform_real_distribution<float> pos(-8.0f, 8.0f);
        std::uniform_real_distribution<float> speed(1.0f, 6.0f);
        engine::Prefab log{"Log", {}};
        for (int i = 0; i < LOG_COUNT; ++i) {
            const float s = speed(rng);
            const float v = i % 2 ? s : -s;
            log.build = [v, s](engine::GameObject& o) { o.addComponent<Flyer>(v, s * 30.0f); };
            world.instantiate(log, {pos(rng), pos(rng), 0.0f}, glm::quat(1, 0, 0, 0));
        }
        world.createObject("Metronome").addComponent<Metronome>(ticks);
    });
}

DemoResult runDemo(const Options& options) {
    engine::EngineConfig config;
    config.headless = true;
    config.frameTime = options.fixedDt;
    engine::Engine engine(config);
    if (!options.dataDir.empty())
        engine.platform().setPersistentDataPath(options.dataDir);
    if (!options.contentDir.empty())
        engine.platform().setStreamingAssetsPath(options.contentDir);
    int ticks = 0;
    registerDemoScene(engine, options.seed, &ticks);
    engine.scenes().loadSceneAsync("Demo");
    DemoResult r;
    r.frames = engine.run(options.frames.value_or(DEFAULT_FRAMES));
    r.gameTime = engine.clock().time();
    r.ticks = ticks;
    std::uint64_t h = 14695981039346656037ull;
    for (engine::GameObject* o : engine.world().rootObjects()) {
        const auto& t = o->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        const glm::vec3 s = t.localScale();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z})
            mix(h, v);
    }
    r.checksum = h;
    return r;
}

std::string formatResult(const DemoResult& r) {
    return fmt::format("frames={} time={:.3f} ticks={} checksum={:016x}", r.frames, r.gameTime, r.ticks, r.checksum);
}

} // namespace grove
