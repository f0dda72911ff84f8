/*
 * Builds a demonstration scene, runs it, and reports counters with a checksum of where everything
 * ended up. runDemo creates the runtime, the sound and the assets, registers the scene's builder,
 * and lets the engine run. In the scene a looping woodcutter animation sets the pace: each "hit"
 * event raises the hit count and calls LogShow::onHit, which throws the log halves apart or drops
 * them again. Scene code writes into a DemoCounters owned by runDemo, so the counters and assets
 * must outlive the scene.
 */
#include "app/Demo.h"

#include "app/DemoAssets.h"
#include "app/DemoMenu.h"
#include "app/Runtime.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/Collider.h"
#include "engine/components/MeshRenderer.h"
#include "engine/components/ParticleSystem.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/SkeletonAnimation.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/components/TextRenderer.h"
#include "engine/components/VideoTexture.h"
#include "engine/core/Behaviour.h"
#include "engine/log/Log.h"
#include "engine/particles/EmitterDefReader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"
#include "engine/ui/UIScreenCamera.h"

#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <unistd.h>

namespace grove {
namespace {

// At the default step of 1/60 second this is 5 seconds of game time.
constexpr std::uint64_t DEFAULT_FRAMES = 300;
// loadChopSound registers the group under this name and LogShow::onHit plays it by the same name.
constexpr const char* CHOP_GROUP = "demo_chop";

// Turns its object about a fixed axis of its own.
class Spinner : public engine::Behaviour {
public:
    // Normalised once here so that update can use the axis as it is. The axis must not be the zero
    // vector, which has no direction to normalise.
    Spinner(glm::vec3 axis, float degreesPerSecond) : axis_(glm::normalize(axis)), speed_(degreesPerSecond) {}

protected:
    // Scaling by the frame time keeps the turning rate independent of the frame rate: a speed of
    // 70 turns about 1.17 degrees in a frame of 1/60 second.
    void update() override { transform().rotate(axis_, speed_ * world().clock().deltaTime()); }

private:
    glm::vec3 axis_;
    float speed_;
};

// Counts seconds of game time with a routine and pulses and sways with tweens.
class Badge : public engine::Behaviour {
public:
    // The counter is borrowed, not owned; it belongs to the caller of registerDemoScene and must
    // live as long as this component.
    explicit Badge(int* ticks) : ticks_(ticks) {}

protected:
    void start() override {
        startRoutine(count(), "badge");
        auto& tw = world().tweens();
        // This tween and the next loop without end and their lambdas hold this, which is why both
        // are bound to the game object's handle.
        tw.to<glm::vec3>([this] { return transform().localScale(); },
                         [this](glm::vec3 s) { transform().setLocalScale(s); }, glm::vec3(1.25f), 0.6f)
            .setEase(engine::Ease::InOutSine)
            .setLoops(-1, engine::LoopType::Yoyo)
            .bindTo(gameObject().handle());
        // The end of the sway is fixed from the position at start. The scene puts the badge at x =
        // -0.6, so it moves between -0.6 and 0.6.
        const glm::vec3 p = transform().localPosition();
        tw.to<glm::vec3>([this] { return transform().localPosition(); },
                         [this](glm::vec3 v) { transform().setLocalPosition(v); }, p + glm::vec3(1.2f, 0, 0), 1.5f)
            .setEase(engine::Ease::InOutQuad)
            .setLoops(-1, engine::LoopType::Yoyo)
            .bindTo(gameObject().handle());
    }

private:
    // Waits before it counts, so the first tick comes after a full second and not at the start.
    // The loop has no exit of its own.
    engine::Routine count() {
        for (;;) {
            co_await engine::waitSeconds(1.0);
            ++*ticks_;
        }
    }
    int* ticks_;
};

// On every other chop it splits the log into its halves, on the others it drops a whole log again.
class LogShow : public engine::Behaviour {
public:
    // The generator takes only the low 32 bits of the seed, so seeds 1 and 4294967297 give the
    // same spreads.
    LogShow(engine::ComponentHandle<engine::Rigidbody> left, engine::ComponentHandle<engine::Rigidbody> right,
            engine::ComponentHandle<engine::ParticleSystem> chips, glm::vec3 dropAt, std::uint64_t seed)
        : left_(left), right_(right), chips_(chips), dropAt_(dropAt), random_(static_cast<std::uint32_t>(seed)) {}

    // Called from the animation event set up in registerDemoScene. If either half is gone it
    // returns before whole_ changes, so the hit has no effect here.
    void onHit() {
        engine::Rigidbody* l = left_.get();
        engine::Rigidbody* r = right_.get();
        if (!l || !r)
            return;
        // A random number is drawn only when splitting, so the sequence advances once for every
        // two hits. A draw with remainder 500 gives a spread of 1.2 + 0.8 * 0.5 = 1.6; the range
        // runs from 1.2 to just under 2.
        if (whole_) {
            // mt19937's raw output is the same everywhere (its distributions are not), so the spread is reproducible.
            const float spread = 1.2f + 0.8f * static_cast<float>(random_() % 1000u) / 1000.0f;
            l->applyImpulse({-spread, 4.5f, 0});
            r->applyImpulse({spread, 4.5f, 0});
            // Opposite signs make the halves tumble in mirrored directions, as the sideways
            // impulses above send them apart.
            l->applyTorqueImpulse({0, 0, 0.08f});
            r->applyTorqueImpulse({0, 0, -0.08f});
            const glm::vec3 centre = (l->transform().position() + r->transform().position()) * 0.5f;
            // The handle is empty when the emitter definition could not be loaded; the split then
            // goes on without chips.
            if (engine::ParticleSystem* p = chips_.get()) {
                p->transform().setPosition(centre);
                p->emit(28);
            }
            // With no current mixer the chop is silent and the rest of the hit is unaffected.
            if (engine::AudioMixer* mixer = engine::AudioSystem::currentMixer())
                mixer->play(CHOP_GROUP);
        } else {
            drop();
        }
        whole_ = !whole_;
    }

protected:
    // The first log already lies on the ground under the axe; later ones fall there from above.
    void start() override { drop(3.0f); }

private:
    // Sets both halves side by side, 0.52 either side of the drop point. The scene's drop point
    // has y = -3.5, so start, passing 3, places them at -6.5, while later drops begin at -3.5 and
    // fall. Both handles must be live, which onHit has tested before it calls.
    void drop(float below = 0.0f) {
        const glm::vec3 at = dropAt_ - glm::vec3(0, below, 0);
        place(*left_.get(), at - glm::vec3(0.52f, 0, 0));
        place(*right_.get(), at + glm::vec3(0.52f, 0, 0));
    }
    // Clears the velocities as well as the pose; otherwise a half would carry the motion from its
    // last split into the new drop.
    static void place(engine::Rigidbody& b, glm::vec3 p) {
        b.transform().setPosition(p);
        b.transform().setRotation(glm::quat(1, 0, 0, 0));
        b.setVelocity(glm::vec3(0));
        b.setAngularVelocity(glm::vec3(0));
    }
    engine::ComponentHandle<engine::Rigidbody> left_, right_;
    engine::ComponentHandle<engine::ParticleSystem> chips_;
    glm::vec3 dropAt_;
    std::mt19937 random_;
    // Starts true to match the joined halves that start lays out, so the first hit splits them.
    bool whole_ = true;
};

// Returns the object so that the caller can go on to move, scale or extend it. The order decides
// what is in front within one layer.
engine::GameObject& spriteObject(engine::World& world, const char* name, const engine::gfx::TextureAtlas& atlas,
                                 const char* region, glm::vec3 at, int layer, int order = 0) {
    engine::GameObject& o = world.createObject(name);
    o.transform().setPosition(at);
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.setSprite(atlas, region);
    s.sortingLayer = layer;
    s.orderInLayer = order;
    return o;
}

// Folds the float's bit pattern into h with the FNV-1a step, lowest byte first. Taking bytes by
// shifting makes the result independent of the machine's byte order. Bits are compared, not
// values, so 0.0 and -0.0 hash differently, and the order of calls matters.
void mix(std::uint64_t& h, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
}

// The chop sound is synthesised into a private temporary folder that the mixer loads from.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the X characters in place, so it needs a writable string. If it
        // fails, path_ stays empty, which loadChopSound takes as a sign to do nothing.
        std::string tmpl = (std::filesystem::temp_directory_path() / "grove-demo-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            path_ = tmpl;
    }
    ~TempDir() {
        // The overload with an error code reports failure without throwing, so a folder that
        // cannot be removed does not raise a filesystem error from the destructor.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes the synthesised clip first, then loads a group that names it relative to the same folder,
// so the file must be closed and complete by then. Without a folder no group is loaded.
void loadChopSound(engine::AudioMixer& mixer, const TempDir& dir) {
    if (dir.path().empty())
        return;
    const std::vector<std::uint8_t> wav = synthChopWav();
    const std::filesystem::path file = dir.path() / "chop.wav";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(wav.data(), 1, wav.size(), f);
        std::fclose(f);
    }
    engine::SoundGroupDef def;
    def.name = CHOP_GROUP;
    def.clips = {"chop.wav"};
    def.volume = 0.8f;
    // The range is centred on 1, allowing 8 percent either way.
    def.pitchMin = 0.92f;
    def.pitchMax = 1.08f;
    mixer.loadGroups({def}, dir.path());
}

} // namespace

// Only stores a builder; the objects are made when the scene is loaded. The builder keeps pointers
// to the assets, counters and menu, so all three must still exist then and while the scene lives.
// A null menu leaves out the UI and shows the clip in the world instead.
void registerDemoScene(Runtime& runtime, DemoAssets& assets, std::uint64_t seed, DemoCounters& counters,
                       DemoMenuAssets* menu) {
    engine::RenderSystem& rs = runtime.render();
    // "Default" is the lowest layer, so the backdrop takes it and the scene draws above.
    const int background = rs.sortingLayer("Default");
    const int scene = rs.sortingLayer("Scene");
    const int front = rs.sortingLayer("Front");
    const std::filesystem::path clip = runtime.engine().platform().streamingAssetsPath() / "demo" / "pattern.mp4";
    const std::filesystem::path chipsFile =
        runtime.engine().platform().streamingAssetsPath() / "data" / "fx" / "demo_chips.json";
    // Capturing a reference by value copies the object it refers to, so the lambda is given
    // pointers. That way ticks and hits reach the caller's counters and not a copy.
    DemoAssets* a = &assets;
    DemoCounters* c = &counters;
    runtime.engine().scenes().registerScene("Demo", [=](engine::World& world) {
        const engine::gfx::TextureAtlas& atlas = *a->atlas;

        auto& cam = world.createObject("Main Camera").addComponent<engine::CameraComponent>();
        cam.clearColor = {0.1f, 0.08f, 0.12f, 1};
        // UI space is screen pixels: the world camera must not see it.
        cam.cullingMask = engine::ui::UIPass::worldCullingMask();
        if (menu) {
            addDemoMenu(world, *menu);
            engine::ui::addUIScreenCamera(world);
        }

        engine::GameObject& sky = world.createObject("Sky");
        auto& skySprite = sky.addComponent<engine::SpriteRenderer>(engine::gfx::Sprite::fromTexture(*a->sky));
        // In world units; at 100 design pixels per unit this is 1080 by 1920.
        skySprite.sprite.size = {10.8f, 19.2f};
        skySprite.material = &a->opaque;
        skySprite.sortingLayer = background;

        // In the backdrop layer the sun has order 1 and the hills have 2, so the hills cover the
        // sun where they overlap.
        spriteObject(world, "Sun", atlas, "sun", {2.9f, 6.3f, 0}, background, 1)
            .transform()
            .setLocalScale(glm::vec3(1.6f));

        engine::GameObject& hills = world.createObject("Hills");
        hills.transform().setPosition({0, -7.6f, 0});
        auto& hillSprite = hills.addComponent<engine::SpriteRenderer>(engine::gfx::Sprite::fromTexture(*a->hills));
        hillSprite.sprite.size = {10.8f, 8.0f};
        hillSprite.sortingLayer = background;
        hillSprite.orderInLayer = 2;

        engine::text::TextStyle title;
        title.size = 84;
        title.align = engine::text::HAlign::Center;
        title.verticalAlign = engine::text::VAlign::Middle;
        title.color = {1.0f, 0.96f, 0.86f, 1};
        title.outline = 5;
        title.outlineColor = {0.23f, 0.13f, 0.09f, 1};
        title.shadowOffset = {0, -6};
        title.shadowColor = {0, 0, 0, 0.35f};
        engine::GameObject& t1 = world.createObject("Title");
        t1.transform().setPosition({0, 8.1f, 0});
        t1.addComponent<engine::TextRenderer>("Grove Cleave", title).sortingLayer = front;
        // Starts as a copy of the title's style, so alignment, outline colour and shadow are
        // shared and only the size, outline width and colour differ.
        engine::text::TextStyle sub = title;
        sub.size = 46;
        sub.outline = 3;
        sub.color = {1.0f, 0.85f, 0.45f, 1};
        engine::GameObject& t2 = world.createObject("Subtitle");
        t2.transform().setPosition({0, 7.0f, 0});
        t2.addComponent<engine::TextRenderer>("Chop the logs! 劈开木头！", sub).sortingLayer = front;

        engine::GameObject& cube = world.createObject("Cube");
        cube.transform().setPosition({-2.9f, 3.6f, 0});
        cube.addComponent<engine::MeshRenderer>(a->cube.get(), &a->cubeMaterial).sortingLayer = scene;
        cube.addComponent<Spinner>(glm::vec3(1, 1, 0.3f), 70.0f);

        // With the UI present the clip plays on a raw image in a framed panel; otherwise on a world quad.
        engine::GameObject& video = world.createObject("Clip");
        // The video component sits on this object in both branches; what changes is whether a UI
        // image or a mesh displays it.
        auto& vt = video.addComponent<engine::VideoTexture>();
        if (menu) {
            engine::GameObject& canvas = engine::ui::createCanvas(world, "Clip Screen");
            canvas.getComponent<engine::ui::Canvas>()->setSortOrder(5);
            // Where the world frame stood: (2.7, 3.6) world units from the centre, 100 design px each.
            engine::GameObject& frame = engine::ui::createUIObject(canvas, "Frame");
            auto& frameRect = *frame.getComponent<engine::ui::RectTransform>();
            frameRect.setAnchoredPosition({270, 360});
            frameRect.setSizeDelta({192, 328});
            frame.addComponent<engine::ui::Image>().setSprite(atlas, "frame");
            engine::GameObject& picture = engine::ui::createUIObject(frame, "Picture");
            // Smaller than its parent frame by 32 in width and 40 in height, which leaves a border
            // visible.
            picture.getComponent<engine::ui::RectTransform>()->setSizeDelta({160, 288});
            // The image is added only after a successful load, as the texture is taken from the
            // loaded clip. On failure the frame stays empty.
            if (vt.load(clip))
                picture.addComponent<engine::ui::RawImage>().setTexture(vt.texture());
        } else {
            spriteObject(world, "Frame", atlas, "frame", {2.7f, 3.6f, 0}, scene, 0)
                .transform()
                .setLocalScale({1.6f, 1.95f, 1});
            video.transform().setPosition({2.7f, 3.6f, 0});
            // The video component and the mesh renderer share this one material, so what the video
            // sets on it shows on the quad.
            vt.material = &a->videoMaterial;
            auto& vr = video.addComponent<engine::MeshRenderer>(a->videoQuad.get(), vt.material);
            // One above the frame's order of 0 in the same layer, so the picture is drawn over the
            // frame.
            vr.orderInLayer = 1;
            vr.sortingLayer = scene;
            vt.load(clip);
        }
        // Checks the load of either branch. A clip that fails to load costs a warning, and the
        // rest of the scene is still built.
        if (!vt.player().loaded())
            engine::Log::warn("demo", "{}", vt.player().error());

        engine::GameObject& badge = spriteObject(world, "Badge", atlas, "star", {-0.6f, 0.9f, 0}, front);
        badge.addComponent<Badge>(&c->ticks);

        engine::GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -7.5f, 0});
        engine::physics::BodyDef fixed;
        fixed.mass = 0;
        floor.addComponent<engine::Rigidbody>(fixed);
        floor.addComponent<engine::BoxCollider>(glm::vec3(8, 0.5f, 2));

        // Handles rather than pointers, so LogShow can find out that a half no longer exists.
        engine::ComponentHandle<engine::Rigidbody> halves[2];
        const char* regions[2] = {"log_left", "log_right"};
        for (int i = 0; i < 2; ++i) {
            // The origin is only a placeholder position; LogShow::start moves both halves to their
            // place on the ground.
            engine::GameObject& h = spriteObject(world, regions[i], atlas, regions[i], {0, 0, 0}, scene, 5);
            h.transform().setLocalScale(glm::vec3(0.9f));
            auto& rb = h.addComponent<engine::Rigidbody>();
            // Physics ignores the transform's scale: the box is the drawn half's size.
            h.addComponent<engine::BoxCollider>(glm::vec3(0.5f, 0.44f, 0.44f));
            halves[i] = engine::handleOf(rb);
        }
        engine::GameObject& chips = world.createObject("Chips");
        engine::ComponentHandle<engine::ParticleSystem> chipBurst;
        // If the definition does not load, chipBurst stays empty and LogShow skips the burst.
        if (auto def = engine::particles::EmitterDefReader::load(chipsFile)) {
            // The same seed goes to the particles and to LogShow, so one option controls the
            // randomness of both.
            auto& ps = chips.addComponent<engine::ParticleSystem>(std::move(*def), seed);
            if (auto s = atlas.sprite("chip"))
                ps.sprite = *s;
            ps.sortingLayer = front;
            chipBurst = engine::handleOf(ps);
        }

        engine::GameObject& show = world.createObject("Log Show");
        auto& logShow = show.addComponent<LogShow>(halves[0], halves[1], chipBurst, glm::vec3(-0.25f, -3.5f, 0), seed);

        engine::GameObject& cutter = world.createObject("Woodcutter");
        cutter.transform().setPosition({-2.3f, -7.1f, 0});
        cutter.transform().setLocalScale(glm::vec3(1.15f));
        auto& anim = cutter.addComponent<engine::SkeletonAnimation>(a->woodcutter, &atlas);
        anim.sortingLayer = scene;
        anim.orderInLayer = 10;
        // Looping is what keeps the show going: the hits that split and drop the log come from
        // this animation's events.
        anim.play("chop", true);
        // The callback holds a handle because it may be called when the LogShow is gone; get then
        // returns null and the call is skipped.
        const engine::ComponentHandle<LogShow> showHandle = engine::handleOf(logShow);
        anim.onAnimationEvent
            .subscribe(show.handle(),
                       [showHandle, c](const engine::skeleton::Event& e) {
                           if (e.name != "hit")
                               return;
                           // Counted before the handle is tested, so the total is of animation
                           // hits, including those that LogShow does not act on.
                           ++c->hits;
                           if (LogShow* s = showHandle.get())
                               s->onHit();
                       })
            .release();
    });
}

// Locals are destroyed in reverse order, so the counters, menu and assets go before the runtime.
// The scene still uses them, which is why the engine is shut down explicitly before the return.
DemoResult runDemo(const Options& options) {
    Runtime runtime(options);
    // Lives until the function returns, so the clip's file stays on disk for the whole run.
    TempDir sounds;
    loadChopSound(runtime.audio().mixer(), sounds);
    std::unique_ptr<DemoAssets> assets = DemoAssets::create();
    std::unique_ptr<DemoMenuAssets> menu = DemoMenuAssets::create();
    // Chosen before the scene is registered and built, so that the menu already has its language
    // when its objects are made.
    menu->chooseLanguage(options.lang, runtime.engine().platform().streamingAssetsPath());
    DemoCounters counters;
    registerDemoScene(runtime, *assets, options.seed, counters, menu.get());
    engine::Engine& engine = runtime.engine();
    engine.scenes().loadSceneAsync("Demo");
    DemoResult r;
    // An explicit --frames wins; otherwise a headless run gets 300 frames and a windowed one
    // passes 0. The parser refuses --frames 0, so a zero comes only from this default.
    const std::uint64_t frames = options.frames.value_or(options.headless ? DEFAULT_FRAMES : 0);
    r.frames = engine.run(frames);
    r.gameTime = engine.clock().time();
    r.ticks = counters.ticks;
    r.hits = counters.hits;
    r.screenshots = runtime.render().screenshotsWritten();
    r.screenshotsFailed = runtime.render().screenshotsFailed();
    if (const std::size_t missed = runtime.render().screenshotsPending(); missed > 0) {
        // Asked for but never taken: the run ended before their frame. That is a failure, not a quiet success.
        engine::Log::error("demo", "{} screenshot(s) not taken: the run ended after frame {}", missed, r.frames);
        // Added to the failed writes: two failed writes and one picture never taken make 3.
        r.screenshotsFailed += static_cast<int>(missed);
    }
    std::uint64_t h = 14695981039346656037ull;
    // Has to run before the shutdown, while the objects exist. Ten floats are hashed for each root
    // object, in the order the world lists them; children and anything other than transforms have
    // no part in the checksum.
    for (engine::GameObject* o : engine.world().rootObjects()) {
        const auto& t = o->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        const glm::vec3 s = t.localScale();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z})
            mix(h, v);
    }
    r.checksum = h;
    // The scene's objects go before the assets they draw with.
    engine.shutdown();
    return r;
}

// Gives one line of key=value pairs, with the time to three decimals and the checksum padded to 16
// hex digits, so lines from two runs can be compared as text. The number of failed screenshots is
// not part of it.
std::string formatResult(const DemoResult& r) {
    return fmt::format("frames={} time={:.3f} ticks={} hits={} screenshots={} checksum={:016x}", r.frames, r.gameTime,
                       r.ticks, r.hits, r.screenshots, r.checksum);
}

} // namespace grove
