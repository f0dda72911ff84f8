#include "scene/VellScene.h"

#include "scene/AxeController.h"
#include "scene/BackgroundAnimationObject.h"
#include "scene/BackgroundThemeManager.h"
#include "scene/CameraView.h"
#include "scene/CharacterManager.h"
#include "scene/CharactersController.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/ForegroundTheme.h"
#include "scene/ForegroundThemeManager.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogGameOverSpot.h"
#include "scene/LogSpawner.h"
#include "scene/OrthoCameraScaler.h"
#include "scene/Player.h"
#include "scene/PoolManager.h"
#include "scene/ReusableSplitCollider.h"
#include "scene/SingleTheme.h"
#include "scene/SkeletonView.h"
#include "scene/SplitHalfStats.h"
#include "scene/TntController.h"
#include "scene/TuningReader.h"
#include "startup/AudioGroupNames.h"
#include "startup/AudioManager.h"
#include "ui/Hud.h"
#include "ui/ImageFlasher.h"
#include "ui/SceneInput.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScoreboardContainer.h"
#include "ui/UICharacters.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenManager.h"

#include "assets/CharacterConfigAsset.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/Collider.h"
#include "engine/components/ParticleSystem.h"
#include "engine/components/PhysicsSystem.h"
#include "engine/components/RenderSystem.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/SkeletonAnimation.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/components/TriggerZone.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/log/Log.h"
#include "engine/particles/EmitterDefReader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"
#include "engine/ui/UIScreenCamera.h"
#include "game/GCore.h"
#include "game/GameEndedResult.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace grove {
namespace {

constexpr const char* TAG = "vell";
constexpr float PIXELS_PER_UNIT = 100.0f;
constexpr int LOG_LAYER = 1;
constexpr int HALF_LAYER = 2;
constexpr int SEGMENTS = 4;
constexpr float SEGMENT_WIDTH = 1.0f;
constexpr float LOG_HALF_HEIGHT = 0.7f;
// Logs fly at different depths; the probe and the pass zones must find them at any of them.
constexpr float DEPTH_REACH = 50.0f;
constexpr float LOG_HALF_WIDTH = SEGMENTS * SEGMENT_WIDTH / 2.0f;
// The axe's probe finds a log while the log's centre is this close to it.
constexpr float STRIKE_REACH = LOG_HALF_WIDTH + LogSpawner::AXE_PROBE_RADIUS;
constexpr float PASS_ZONE_HALF_WIDTH = 0.2f;
// Behind the chopper on each side. A log's leading edge enters the zone only once its centre is out of the axe's
// reach, so a log that can still be struck is never counted as let through, and one that can no longer be is.
constexpr float PASS_ZONE_MARGIN = 0.05f;
constexpr float PASS_ZONE_DISTANCE = STRIKE_REACH + LOG_HALF_WIDTH + PASS_ZONE_HALF_WIDTH + PASS_ZONE_MARGIN;
// Swing time from the press to the strike event, in animation seconds at pace 1, until the first strike is timed.
constexpr float STRIKE_TIME = 0.15f;
// Draw orders on the scene layer. Whole logs and barrels share one order below the chopper's, so everything
// that flies past him passes behind him alike, as do the halves of a chop; the blast and the splinters are drawn in
// front of him.
constexpr int FLYING_ORDER = 5;
constexpr int HALF_ORDER = 6;
constexpr int CUT_FACE_ORDER = 7;
constexpr int FIGURE_ORDER = 10;
constexpr int EXPLOSION_ORDER = 20;
constexpr int SPLINTER_ORDER = 30;
// Where a late automatic strike lands, past the axe along the log's flight.
constexpr float LATE_STRIKE_MIN = STRIKE_REACH + 0.5f;
constexpr float LATE_STRIKE_MAX = STRIKE_REACH + 1.2f;

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

glm::vec3 vec2At(const nlohmann::json& j, float z = 0.0f) {
    if (!j.is_array() || j.size() < 2)
        return {0, 0, z};
    return {j[0].get<float>(), j[1].get<float>(), z};
}

// The engine's skeleton component seen through the interface the chopper and the barrels animate with. The
// component advances its own state, so this view never does.
class SkeletonAnimationView : public SkeletonView {
public:
    explicit SkeletonAnimationView(engine::ComponentHandle<engine::SkeletonAnimation> animation)
        : animation_(animation) {}
    engine::skeleton::Skeleton* skeleton() override {
        auto* a = animation_.get();
        return a ? &a->skeleton() : nullptr;
    }
    engine::skeleton::AnimationState* animationState() override {
        auto* a = animation_.get();
        return a ? &a->state() : nullptr;
    }

private:
    engine::ComponentHandle<engine::SkeletonAnimation> animation_;
};

// The render camera as the scene's camera view: the scaler sets its orthographic size.
class SceneCamera : public CameraView {
public:
    explicit SceneCamera(engine::ComponentHandle<engine::CameraComponent> camera) : camera_(camera) {}
    float orthographicSize() const override {
        auto* c = camera_.get();
        return c ? c->orthographicSize : DEFAULT_ORTHOGRAPHIC_SIZE;
    }
    void setOrthographicSize(float size) override {
        if (auto* c = camera_.get())
            c->orthographicSize = size;
    }

private:
    engine::ComponentHandle<engine::CameraComponent> camera_;
};

// One half of a chopped log: a body carrying the segments it took and the cut face drawn where it was cut.
struct HalfParts {
    engine::ComponentHandle<engine::Rigidbody> body;
    std::vector<engine::ComponentHandle<engine::SpriteRenderer>> segments;
    engine::ComponentHandle<engine::SpriteRenderer> cutFace;
};

// Draws a flying log and, once it is chopped, lets its two halves fly off as bodies with the break-down
// movement's impulses and spin and bursts splinters. Tells the autoplayer about each flight.
class LogView : public engine::Behaviour {
public:
    static inline std::vector<engine::ComponentHandle<LogView>> all;

    engine::ComponentHandle<CombinedLog> log;
    engine::ComponentHandle<LogBreakDownMovement> breakdown;
    engine::ComponentHandle<TntController> tnt;
    engine::ComponentHandle<engine::BoxCollider> collider;
    engine::ComponentHandle<engine::Rigidbody> body;
    engine::ComponentHandle<engine::ParticleSystem> splinters;
    std::vector<engine::ComponentHandle<engine::SpriteRenderer>> whole;
    HalfParts halves[2];
    SplitHalfStats halfStats;
    // Autoplay's marks for the current flight.
    bool decided = false;
    bool centred = false;
    bool pressed = false;

protected:
    void awake() override { all.push_back(engine::handleOf(*this)); }
    void start() override {
        if (auto* c = collider.get()) {
            if (auto* b = breakdown.get())
                b->logCollider = c->id();
            if (auto* t = tnt.get())
                t->barrelCollider = c->id();
        }
    }
    void update() override {
        auto* l = log.get();
        if (!l)
            return;
        const bool flying = !l->movementStoppedFromHit;
        if (flying && !wasFlying_) {
            if (tnt)
                engine::Log::debug(TAG, "barrel launched from x {:.1f} at frame {}", transform().position().x,
                                   world().clock().frameCount());
            decided = centred = pressed = false;
            reset();
        }
        wasFlying_ = flying;
        if (auto* t = tnt.get())
            for (auto& s : whole)
                if (auto* r = s.get())
                    r->setEnabled(t->meshVisible);
        auto* b = breakdown.get();
        if (b && launchPending_) {
            launchPending_ = false;
            for (int h = 0; h < 2; ++h)
                if (auto* body = halves[h].body.get())
                    ApplyLogMovement(*b, h == 0 ? b->leftMovement : b->rightMovement, *body, h == 1);
        }
        if (b && !split_ && b->currentLogCombination != LogCombination::None)
            split(*b);
        // After a loss the logs left in flight stop, then fall out of the picture once their break-down begins.
        if (!dropped_ && !split_ && l->movementStopedForGameOver && l->movementStoppedFromHit)
            if (auto* r = body.get()) {
                dropped_ = true;
                r->setKinematic(false);
                r->setVelocity({0.0f, 1.5f, 0.0f});
                r->setAngularVelocity({0.0f, 0.0f, transform().position().x > 0.0f ? -1.5f : 1.5f});
            }
    }

    void onDisable() override {
        // A barrel that ends its group and is let through is never chopped: the group is over all the same.
        auto* l = log.get();
        auto* t = tnt.get();
        auto* spawner = LogSpawner::Instance();
        if (l && t && spawner && l->IsLatestObject && t->meshVisible && wasFlying_)
            spawner->WaitForLastLog = false;
        wasFlying_ = false;
    }

private:
    void reset() {
        split_ = false;
        launchPending_ = false;
        if (dropped_)
            if (auto* r = body.get()) {
                r->setKinematic(true);
                transform().setRotation(glm::quat(1, 0, 0, 0));
            }
        dropped_ = false;
        for (auto& s : whole)
            if (auto* r = s.get())
                r->setEnabled(true);
        for (auto& h : halves)
            if (auto* body = h.body.get())
                body->gameObject().setActive(false);
    }

    // The slot's movement for one half as impulses on its body, scaled from the generator's units to the body's.
    void ApplyLogMovement(const LogBreakDownMovement& b, const std::optional<LogMovement>& m, engine::Rigidbody& body,
                          bool isRight) const {
        if (!m)
            return;
        const HalfLaunch launch = b.HalfLaunchOf(*m, isRight);
        body.applyImpulse(launch.push * halfStats.forceScale);
        body.applyImpulse(launch.escape * halfStats.escapeForceScale);
        body.applyTorqueImpulse(launch.turn * halfStats.torqueScale);
    }

    void split(LogBreakDownMovement& b) {
        split_ = true;
        const int cut = b.currentLogCombination == LogCombination::Left    ? 1
                        : b.currentLogCombination == LogCombination::Right ? 3
                                                                           : 2;
        for (auto& s : whole)
            if (auto* r = s.get())
                r->setEnabled(false);
        const glm::vec3 at = transform().position();
        for (int h = 0; h < 2; ++h) {
            auto* body = halves[h].body.get();
            if (!body)
                continue;
            const int from = h == 0 ? 0 : cut;
            const int to = h == 0 ? cut : SEGMENTS;
            const float centre = -SEGMENTS * SEGMENT_WIDTH / 2.0f + (from + to) * SEGMENT_WIDTH / 2.0f;
            body->gameObject().setActive(true);
            body->transform().setPosition(at + glm::vec3(centre, 0.0f, 0.0f));
            body->transform().setRotation(glm::quat(1, 0, 0, 0));
            for (int i = 0; i < SEGMENTS; ++i) {
                auto* r = halves[h].segments[static_cast<std::size_t>(i)].get();
                if (!r)
                    continue;
                const bool mine = i >= from && i < to;
                r->setEnabled(mine);
                r->transform().setLocalPosition(
                    {-SEGMENTS * SEGMENT_WIDTH / 2.0f + (i + 0.5f) * SEGMENT_WIDTH - centre, 0.0f, 0.0f});
            }
            // The fresh wood shows at the cut: the left half's right end, the right half's left end.
            if (auto* face = halves[h].cutFace.get()) {
                const float edge = -SEGMENTS * SEGMENT_WIDTH / 2.0f + cut * SEGMENT_WIDTH - centre;
                face->transform().setLocalPosition({edge, 0.0f, 0.0f});
                face->flipX = h == 1;
            }
        }
        // The halves are thrown next frame: a half shown for the first time is calmed at its first frame, which
        // would undo a throw made now.
        launchPending_ = true;
        engine::Log::debug(TAG, "chop ({}) at x {:.2f}, frame {}",
                           cut == 2   ? "central"
                           : cut == 1 ? "left pair"
                                      : "right pair",
                           at.x, world().clock().frameCount());
        if (auto* p = splinters.get()) {
            p->transform().setPosition(at);
            p->emit(b.SplinterCount());
        }
    }

    bool wasFlying_ = false;
    bool split_ = false;
    bool launchPending_ = false;
    bool dropped_ = false;
};

// Starts a run on a chop press while none is on, as the play button would, and waits for the next press once
// the end of the run has been handed over. The start waits for the press's frame to end, so the press that
// starts a run is never also a swing. The flashing prompt is shown exactly while it waits.
class RunStarter : public engine::Behaviour {
public:
    static inline engine::ComponentHandle<RunStarter> instance;
    bool waiting = true;
    engine::ObjectHandle prompt;

    void runEnded() {
        waiting = true;
        showPrompt(true);
    }

protected:
    void awake() override { instance = engine::handleOf(*this); }
    void start() override {
        followings_.follow(*this, EventsController::OnEmptySpaceClick, [this] {
            if (waiting)
                startRequested_ = true;
        });
        followings_.follow(*this, EventsController::OnGameStart, [this] { showPrompt(false); });
        followings_.follow(*this, EventsController::OnPreGameOver,
                           [](const std::string& message) { engine::Log::info(TAG, "run lost: {}", message); });
    }
    void update() override {
        if (!startRequested_)
            return;
        startRequested_ = false;
        if (auto* gc = GameController::Instance(); gc && waiting && !gc->isGameSessionActive) {
            waiting = false;
            engine::Log::info(TAG, "run started");
            gc->OnGameStart();
        }
    }
    void onDestroy() override { followings_.clear(); }

private:
    void showPrompt(bool shown) {
        if (auto* p = prompt.get()) {
            p->setActive(shown);
            engine::Log::debug(TAG, "play prompt {}", shown ? "shown" : "hidden");
        }
    }

    EventFollowings followings_;
    bool startRequested_ = false;
};

// Plays by pressing the engine's chop key: a centred press lands the strike inside the centre window; a
// deliberate miss swings at empty air. Barrels are let through.
class Autoplayer : public engine::Behaviour {
public:
    Autoplayer(AutoplaySettings settings, PlayerStats* stats, engine::ComponentHandle<AxeController> axe)
        : settings_(settings), stats_(stats), axe_(axe), random_(static_cast<std::uint32_t>(settings.seed)) {}

protected:
    void start() override {
        followings_.follow(*this, EventsController::OnPlayerHit, [this] { struck(); });
        followings_.follow(*this, EventsController::OnGameStart, [this] { godMode_ = false; });
        followings_.follow(*this, EventsController::OnGameplayModeChange,
                           [this](GameMode mode) { godMode_ = godMode_ || mode == GameMode::God; });
    }
    void onDestroy() override { followings_.clear(); }
    void update() override {
        if (keyDown_) {
            pushKey(false);
            return;
        }
        auto* starter = RunStarter::instance.get();
        if (starter && starter->waiting) {
            if ((idle_ += world().clock().deltaTime()) > 1.0f) {
                idle_ = 0.0f;
                pushKey(true);
            }
            return;
        }
        idle_ = 0.0f;
        auto* axe = axe_.get();
        if (!axe || !stats_ || stats_->isGameOver || settings_.plan == AutoplayPlan::Idle ||
            (settings_.plan == AutoplayPlan::UntilGod && godMode_))
            return;
        const float axeX = axe->transform().position().x;
        const float pace = std::max(stats_->playerTimeScale, 0.1f);
        const float delay = strikeDelay_ / pace;
        for (auto& h : LogView::all) {
            auto* v = h.get();
            auto* l = v ? v->log.get() : nullptr;
            if (!l || !l->gameObject().activeInHierarchy() || l->movementStoppedFromHit || v->pressed ||
                (l->isTNTBox && settings_.plan != AutoplayPlan::Barrels))
                continue;
            const float x = l->transform().position().x;
            const float speed = (l->target.x - l->startPosition.x) / l->duration;
            const float predicted = x + speed * delay;
            const bool approaching = (axeX - x) * speed > 0.0f;
            if (settings_.plan == AutoplayPlan::Late) {
                // Out of the axe's reach: the swing strikes at empty air just as the pass zone takes the log.
                const float beyond = (predicted - axeX) * (speed > 0.0f ? 1.0f : -1.0f);
                if (beyond > LATE_STRIKE_MIN && beyond < LATE_STRIKE_MAX) {
                    engine::Log::debug(TAG, "autoplay: late press, log at {:.2f}, strike expected at {:.2f}", x,
                                       predicted);
                    v->pressed = true;
                    pushKey(true);
                    return;
                }
                continue;
            }
            if (!v->decided) {
                v->decided = true;
                v->centred = settings_.plan == AutoplayPlan::Barrels ||
                             std::uniform_real_distribution<double>(0.0, 1.0)(random_) < settings_.skill;
            }
            if (v->centred) {
                // The game ignores a press while a swing is on its way; that strike takes what it reaches.
                if (swinging())
                    continue;
                // The frame whose strike lands nearest the axe, not the first one inside the window; a fast log
                // may step over the window from one frame to the next, and then the nearer frame is the best there is.
                const float step = speed * world().clock().deltaTime();
                const float miss = std::abs(predicted - axeX);
                const float nextMiss = std::abs(predicted + step - axeX);
                const float window = std::max(AxeController::CENTER_HIT_RANGE * 0.8f, std::abs(step) * 0.5f + 0.01f);
                if (miss <= window && miss <= nextMiss) {
                    engine::Log::debug(TAG, "autoplay: centred press, log at {:.2f}, strike expected at {:.2f}", x,
                                       predicted);
                    v->pressed = true;
                    pushKey(true);
                    return;
                }
            } else if (approaching && std::abs(predicted - axeX) > 3.0f && std::abs(predicted - axeX) < 5.0f) {
                engine::Log::debug(TAG, "autoplay: missing on purpose, log at {:.2f}", x);
                v->pressed = true;
                pushKey(true);
                return;
            }
        }
    }

private:
    void pushKey(bool down) {
        // A press during a swing is ignored by the game: time only a press made with none outstanding.
        if (down && stats_ && !stats_->isGameOver && !swinging()) {
            pressedAt_ = world().clock().time();
            paceAtPress_ = std::max(stats_->playerTimeScale, 0.1f);
        }
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        e.key.keysym.sym = SDLK_SPACE;
        if (auto* engine = engine::Engine::current())
            engine->pushEvent(e);
        keyDown_ = down;
    }

    // What a press takes to become a strike (input, swing start, the strike event's frame) is learnt from the
    // strikes themselves, in game seconds at pace 1, so the aim holds whatever the frame time or the skeleton.
    bool swinging() const { return pressedAt_ >= 0.0 && world().clock().time() - pressedAt_ < MAX_SWING_WAIT; }
    void struck() {
        if (pressedAt_ < 0.0)
            return;
        strikeDelay_ = static_cast<float>(world().clock().time() - pressedAt_) * paceAtPress_;
        pressedAt_ = -1.0;
    }

    AutoplaySettings settings_;
    PlayerStats* stats_;
    engine::ComponentHandle<AxeController> axe_;
    std::mt19937 random_;
    EventFollowings followings_;
    bool keyDown_ = false;
    bool godMode_ = false;
    float idle_ = 0.0f;
    // A swing whose strike never came (the run ended under it) stops counting as on its way after this long.
    static constexpr double MAX_SWING_WAIT = 1.0;
    float strikeDelay_ = STRIKE_TIME;
    double pressedAt_ = -1.0;
    float paceAtPress_ = 1.0f;
};

engine::SpriteRenderer* addSprite(engine::GameObject& o, const VellAssets& assets, const nlohmann::json& ref, int layer,
                                  int order) {
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.sortingLayer = layer;
    s.orderInLayer = order;
    const std::string atlas = ref.value("atlas", "");
    const std::string region = ref.value("region", "");
    try {
        if (!s.setSprite(assets.atlas(atlas), region))
            engine::Log::warn(TAG, "no region {} in atlas {}", region, atlas);
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "{}", e.what());
    }
    return &s;
}

engine::GameObject& spriteObject(engine::World& world, const std::string& name, const VellAssets& assets,
                                 const nlohmann::json& ref, glm::vec3 at, int layer, int order,
                                 engine::Transform* parent = nullptr) {
    auto& o = world.createObject(name, parent);
    if (parent)
        o.transform().setLocalPosition(at);
    else
        o.transform().setPosition(at);
    addSprite(o, assets, ref, layer, order);
    return o;
}

// [SECTION] Scenery

// The skeleton of a scenery piece or effect on `o`, drawn from `atlas`, seen through a SkeletonView.
engine::ComponentHandle<SkeletonView> addSceneryAnimation(engine::GameObject& o, VellAssets& assets,
                                                          const std::string& skeleton, const std::string& atlas,
                                                          int layer, int order) {
    auto& anim = o.addComponent<engine::SkeletonAnimation>(assets.skeleton(skeleton), &assets.atlas(atlas));
    anim.sortingLayer = layer;
    anim.orderInLayer = order;
    auto& view = o.addComponent<SkeletonAnimationView>(engine::handleOf(anim));
    return engine::handleOf(static_cast<SkeletonView&>(view));
}

// The idle loops of a BackgroundAnimationObject as the piece's JSON names them; a piece without a second idle
// repeats its first.
void configureIdle(BackgroundAnimationObject& b, engine::ComponentHandle<SkeletonView> view,
                   const nlohmann::json& piece) {
    b.skeletonAnimation = view;
    b.idleAnimationKey = piece.value("idleAnimationKey", "idle");
    b.idleAnimation2Key = piece.value("idleAnimation2Key", b.idleAnimationKey);
    b.timeScale = piece.value("timeScale", b.timeScale);
    b.animationRationStep = piece.value("animationRationStep", b.animationRationStep);
    b.startTimePercentage = piece.value("startTimePercentage", b.startTimePercentage);
}

// A scenery piece as a child of `parent` at its configured local position: its skeleton looping through a
// BackgroundAnimationObject when it has one, its still sprite otherwise (also when the skeleton fails to load).
engine::GameObject* sceneryPiece(engine::GameObject& parent, VellAssets& assets, const nlohmann::json& piece, int layer,
                                 const std::string& name) {
    const glm::vec3 at = vec2At(piece.value("position", nlohmann::json::array()));
    const int order = piece.value("sortingOrder", 0);
    const std::string skeleton = piece.value("skeleton", "");
    const std::string atlas = piece.contains("sprite") ? piece["sprite"].value("atlas", "") : "";
    if (!skeleton.empty() && !atlas.empty()) {
        auto& o = parent.world().createObject(name, &parent.transform());
        o.transform().setLocalPosition(at);
        try {
            configureIdle(o.addComponent<BackgroundAnimationObject>(),
                          addSceneryAnimation(o, assets, skeleton, atlas, layer, order), piece);
            return &o;
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "{}: {}", name, e.what());
            parent.world().destroy(o);
        }
    }
    if (piece.contains("sprite") && !piece["sprite"].value("region", "").empty())
        return &spriteObject(parent.world(), name, assets, piece["sprite"], at, layer, order, &parent.transform());
    return nullptr;
}

// Plays the ground decoration's hop once per strike, after the same delay as the foreground's sway, then goes
// back to its idle loop.
class GroundHop : public engine::Behaviour {
public:
    engine::ComponentHandle<BackgroundAnimationObject> idle;
    std::string hopAnimationKey;
    const BounceMovementStats* bounce = nullptr;

protected:
    void onEnable() override {
        followings_.follow(*this, EventsController::OnPlayerHit,
                           [this] { startRoutine(hop(bounce ? bounce->grassDelay : 0.0f), "GroundHop"); });
    }
    void onDisable() override { followings_.clear(); }

private:
    engine::Routine hop(float delay) {
        co_await engine::waitSeconds(delay);
        auto* b = idle.get();
        auto* view = b ? b->skeletonAnimation.get() : nullptr;
        auto* state = view ? view->animationState() : nullptr;
        if (!state || hopAnimationKey.empty())
            co_return;
        const auto id = state->setAnimation(0, hopAnimationKey, false);
        if (auto* e = state->entry(id))
            e->onComplete = [target = idle](engine::skeleton::TrackEntryId entry) {
                if (auto* t = target.get())
                    t->HandleAnimationComplete(entry);
            };
    }
    EventFollowings followings_;
};

// The background scenery of a character: still layers and looping pieces, rebuilt by BackgroundThemeManager.
engine::Prefab backgroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer) {
    return {"Background theme", [&assets, theme, layer](engine::GameObject& o) {
                o.addComponent<BackgroundTheme>();
                int i = 0;
                for (const auto& l : theme.value("layers", nlohmann::json::array()))
                    spriteObject(o.world(), "Layer_" + std::to_string(i++), assets, l["sprite"],
                                 vec2At(l.value("position", nlohmann::json::array())), layer,
                                 l.value("sortingOrder", 0), &o.transform());
                i = 0;
                for (const auto& a : theme.value("animations", nlohmann::json::array()))
                    sceneryPiece(o, assets, a, layer, "Piece_" + std::to_string(i++));
            }};
}

// The foreground scenery of a character, rebuilt by ForegroundThemeManager. The theme object rests at the
// manager's origin (its slide in the raised modes and its sway move that local height); its pictures sit at their
// configured positions below it. A SingleTheme hops its table image instead.
engine::Prefab foregroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer) {
    return {"Foreground theme", [&assets, theme, layer](engine::GameObject& o) {
                spriteObject(o.world(), "Foreground", assets, theme["sprite"],
                             vec2At(theme.value("position", nlohmann::json::array())), layer,
                             theme.value("sortingOrder", 50), &o.transform());
                if (theme.contains("groundDecoration")) {
                    const auto& g = theme["groundDecoration"];
                    auto* ground = sceneryPiece(o, assets, g, layer, "Ground");
                    auto* idle = ground ? ground->getComponent<BackgroundAnimationObject>() : nullptr;
                    if (idle && g.contains("hopAnimationKey")) {
                        auto& hop = ground->addComponent<GroundHop>();
                        hop.idle = engine::handleOf(*idle);
                        hop.hopAnimationKey = g["hopAnimationKey"].get<std::string>();
                        hop.bounce = &assets.bounce;
                    }
                }
                if (theme.value("kind", "ForegroundTheme") == "SingleTheme") {
                    auto& single = o.addComponent<SingleTheme>();
                    single.bounceMovementStats = &assets.bounce;
                    if (theme.contains("tableImage")) {
                        const auto& t = theme["tableImage"];
                        single.tableImage = spriteObject(o.world(), "Table", assets, t["sprite"],
                                                         vec2At(t.value("position", nlohmann::json::array())), layer,
                                                         t.value("sortingOrder", 45), &o.transform())
                                                .handle();
                    }
                    return;
                }
                auto& fg = o.addComponent<ForegroundTheme>();
                fg.bounceMovementStats = &assets.bounce;
                fg.hiddenYPos = theme.value("hiddenYPos", fg.hiddenYPos);
                fg.hideForeground = theme.value("hideForeground", fg.hideForeground);
            }};
}

// An effect of the raised modes: its skeleton on a new child of `parent`, looping its idles. Null (logged) when
// the configuration has no such effect or its skeleton does not load.
template <class Fire>
Fire* modeFire(engine::GameObject& parent, VellAssets& assets, const nlohmann::json& effects, const char* key,
               int layer) {
    if (!effects.contains(key))
        return nullptr;
    const auto& e = effects[key];
    auto& o = parent.world().createObject(std::string("Fire_") + key, &parent.transform());
    try {
        auto view = addSceneryAnimation(o, assets, e.at("skeleton").get<std::string>(), e.value("atlas", "fx"), layer,
                                        e.value("sortingOrder", 60));
        auto& fire = o.addComponent<Fire>();
        configureIdle(fire, view, e);
        return &fire;
    } catch (const std::exception& ex) {
        engine::Log::warn(TAG, "fire {}: {}", key, ex.what());
        parent.world().destroy(o);
        return nullptr;
    }
}

// The two scenery managers. They build the character's sceneries whenever its configuration loads; the god fire
// behind the scenery and the fire strips in front of it are theirs for the life of the scene.
void buildScenery(engine::World& world, VellAssets& assets, int layer) {
    const nlohmann::json& effects = assets.character().value("effectAnimations", nlohmann::json::object());
    auto& background = world.createObject("Background").addComponent<BackgroundThemeManager>();
    if (auto* god = modeFire<GodFireBackgroundAnimationObject>(background.gameObject(), assets, effects,
                                                               "godFireRising", layer)) {
        const auto& e = effects["godFireRising"];
        god->startPosY = e.value("startPosY", god->startPosY);
        god->endPosY = e.value("endPosY", god->endPosY);
        god->animDuration = e.value("animDuration", god->animDuration);
        god->transform().setLocalPosition({0.0f, god->endPosY, 0.0f});
        background.animationObject = engine::handleOf(*god);
    }
    auto& foreground = world.createObject("Foreground").addComponent<ForegroundThemeManager>();
    const auto strip = [&](const char* key) -> engine::ComponentHandle<FireBackgroundAnimationObject> {
        auto* fire = modeFire<FireBackgroundAnimationObject>(foreground.gameObject(), assets, effects, key, layer);
        if (!fire)
            return {};
        const auto& e = effects[key];
        fire->hiddenPosY = e.value("hiddenPosY", fire->hiddenPosY);
        fire->shownPositionY = e.value("shownPositionY", fire->shownPositionY);
        fire->transform().setLocalPosition({e.value("x", 0.0f), fire->hiddenPosY, 0.0f});
        fire->gameObject().setActive(false);
        return engine::handleOf(*fire);
    };
    foreground.fireObject = strip("fireStrip");
    foreground.secondFireObject = strip("secondFireStrip");
}

// A chopper figure of a character's configuration: its skeleton drawn from its parts' atlas, driven by a Player.
engine::Prefab figurePrefab(VellAssets& assets, PlayerStats* stats, const nlohmann::json& figure, int layer,
                            std::string name) {
    return {std::move(name), [&assets, stats, figure, layer](engine::GameObject& o) {
                const auto& parts = figure.value("parts", nlohmann::json::array());
                const std::string atlas = parts.empty() ? "chopper_c1" : parts[0].value("atlas", "chopper_c1");
                auto& anim = o.addComponent<engine::SkeletonAnimation>(
                    assets.skeleton(figure.value("skeleton", "skeletons/character1_normal.json")),
                    &assets.atlas(atlas));
                anim.sortingLayer = layer;
                anim.orderInLayer = FIGURE_ORDER;
                auto& view = o.addComponent<SkeletonAnimationView>(engine::handleOf(anim));
                auto& player = o.addComponent<Player>();
                player.playerStats = stats;
                player.skeletonAnimation = engine::handleOf(static_cast<SkeletonView&>(view));
                player.idleAnimationKey = figure.value("idleAnimationKey", "idle");
                player.idleAnimation2Key = figure.value("idleAnimation2Key", "idle2");
                player.hitAnimationKey = figure.value("hitAnimationKey", "swing");
                player.hitStartEvent = figure.value("hitStartEvent", "strike");
                player.hitDieEvent = figure.value("hitDieEvent", "freeze");
                player.lateHitEvent = figure.value("lateHitEvent", "late");
            }};
}

struct SceneRefs {
    VellAssets* assets;
    engine::RenderSystem* render;
    engine::AudioMixer* mixer;
    AutoplaySettings autoplay;
    std::function<void(const VellRunResult&)> onRunEnded;
};

// The scoreboard under the HUD's score; each chopped log's group-end step waits for its tile to light.
// The board hangs from the HUD canvas, under the score; the gameplay screen keeps it as its scoreboard.
void addScoreboard(engine::GameObject& hudCanvas, const SceneRefs& refs, const Hud& hud) {
    ScoreboardSettings settings;
    const VellAssets* assets = refs.assets;
    settings.atlas = [assets](const std::string& name) -> const engine::gfx::TextureAtlas* {
        try {
            return &assets->atlas(name);
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    settings.fonts = refs.render->fonts();
    settings.glyphs = refs.render->glyphAtlas();
    settings.effects = ScoreboardEffects::load(assets->contentDir());
    settings.config = ScoreboardConfig::readFile((assets->contentDir() / "data" / "ui" / "scoreboard.json").string());
    const ScoreboardView board = buildScoreboard(engine::ui::rectOf(hudCanvas), settings);
    if (auto* screen = hud.gameplayScreen.get(); screen && board.container.get())
        screen->scoreboardContainer = board.container.get()->gameObject().handle();
    linkScoreboard(GameplayLinks::current());
}

// The log and barrel templates in the spawner's order: Log_1..Log_5, TNT_1, TNT_2.
std::vector<engine::Prefab> logTemplates(VellAssets& assets, int layer, PlayerStats* stats,
                                         engine::ComponentHandle<engine::ParticleSystem> splinters) {
    std::vector<engine::Prefab> out;
    const auto collider = [](engine::GameObject& o) {
        engine::physics::BodyDef body;
        body.kinematic = true;
        body.layer = LOG_LAYER;
        body.collisionMask = 0;
        auto& rb = o.addComponent<engine::Rigidbody>(body);
        return std::pair(engine::handleOf(rb), engine::handleOf(o.addComponent<engine::BoxCollider>(
                                                   glm::vec3(LOG_HALF_WIDTH, LOG_HALF_HEIGHT, DEPTH_REACH))));
    };
    SplitHalfStats halfStats;
    try {
        const auto file = assets.contentDir() / "data" / SplitHalfStats::FILE_NAME;
        halfStats = SplitHalfStats::fromJson(TuningReader::readFile(file.string()), "split_halves.json");
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "{}", e.what());
    }
    for (int n = 1; n <= 5; ++n) {
        const std::string model = "log" + std::to_string(n);
        out.push_back(
            {"Log_" + std::to_string(n),
             [&assets, layer, stats, splinters, model, collider, halfStats](engine::GameObject& o) {
                 auto& world = o.world();
                 auto& cl = o.addComponent<CombinedLog>();
                 cl.logID = model;
                 cl.logMovementStats = &assets.logMovement;
                 cl.bounceStats = &assets.bounce;
                 auto& b = o.addComponent<LogBreakDownMovement>();
                 b.playerStats = stats;
                 b.bounceStats = &assets.bounce;
                 b.combinedLog = engine::handleOf(cl);
                 cl.logBreakDownMovement = engine::handleOf(b);
                 auto c = collider(o);
                 auto& view = o.addComponent<LogView>();
                 view.log = engine::handleOf(cl);
                 view.breakdown = engine::handleOf(b);
                 view.body = c.first;
                 view.collider = c.second;
                 view.splinters = splinters;
                 for (int i = 0; i < SEGMENTS; ++i) {
                     const nlohmann::json ref = {{"atlas", "logs_c1"}, {"region", model + "_seg" + std::to_string(i)}};
                     const float x = -SEGMENTS * SEGMENT_WIDTH / 2.0f + (i + 0.5f) * SEGMENT_WIDTH;
                     auto& seg =
                         spriteObject(world, "Segment", assets, ref, {x, 0, 0}, layer, FLYING_ORDER, &o.transform());
                     view.whole.push_back(engine::handleOf(*seg.getComponent<engine::SpriteRenderer>()));
                 }
                 view.halfStats = halfStats;
                 for (int h = 0; h < 2; ++h) {
                     auto& half = world.createObject(h == 0 ? "Half_L" : "Half_R", &o.transform());
                     engine::physics::BodyDef body;
                     body.layer = HALF_LAYER;
                     body.collisionMask = 0;
                     body.mass = halfStats.mass;
                     view.halves[h].body = engine::handleOf(half.addComponent<engine::Rigidbody>(body));
                     half.addComponent<engine::BoxCollider>(glm::vec3(0.5f, LOG_HALF_HEIGHT, 0.5f));
                     half.addComponent<ReusableSplitCollider>().rb = view.halves[h].body;
                     for (int i = 0; i < SEGMENTS; ++i) {
                         const nlohmann::json ref = {{"atlas", "logs_c1"},
                                                     {"region", model + "_seg" + std::to_string(i)}};
                         auto& seg =
                             spriteObject(world, "Piece", assets, ref, {0, 0, 0}, layer, HALF_ORDER, &half.transform());
                         view.halves[h].segments.push_back(
                             engine::handleOf(*seg.getComponent<engine::SpriteRenderer>()));
                     }
                     const nlohmann::json cut = {{"atlas", "logs_c1"}, {"region", model + "_cut"}};
                     auto& face = spriteObject(world, "Cut face", assets, cut, {0, 0, 0}, layer, CUT_FACE_ORDER,
                                               &half.transform());
                     view.halves[h].cutFace = engine::handleOf(*face.getComponent<engine::SpriteRenderer>());
                     half.setActive(false);
                 }
             }});
    }
    const nlohmann::json& fxAnim = assets.character()["effectAnimations"]["explosion"];
    for (int n = 1; n <= 2; ++n) {
        const std::string barrel = "tnt" + std::to_string(n);
        out.push_back(
            {"TNT_" + std::to_string(n), [&assets, layer, stats, barrel, collider, &fxAnim](engine::GameObject& o) {
                 auto& world = o.world();
                 auto& cl = o.addComponent<CombinedLog>();
                 cl.logID = barrel;
                 cl.isTNTBox = true;
                 cl.logMovementStats = &assets.logMovement;
                 cl.bounceStats = &assets.bounce;
                 auto& boom = world.createObject("Explosion", &o.transform());
                 boom.transform().setLocalPosition({0, 0, 0});
                 engine::ComponentHandle<SkeletonView> boomView;
                 try {
                     auto& anim = boom.addComponent<engine::SkeletonAnimation>(
                         assets.skeleton(fxAnim.value("skeleton", "skeletons/fx/tnt_boom.json")), &assets.atlas("fx"));
                     anim.sortingLayer = layer;
                     anim.orderInLayer = EXPLOSION_ORDER;
                     boomView = engine::handleOf(
                         static_cast<SkeletonView&>(boom.addComponent<SkeletonAnimationView>(engine::handleOf(anim))));
                 } catch (const std::exception& e) {
                     engine::Log::warn(TAG, "explosion: {}", e.what());
                 }
                 auto& t = o.addComponent<TntController>();
                 t.playerStats = stats;
                 t.bounceStats = &assets.bounce;
                 t.combinedLog = engine::handleOf(cl);
                 t.skeletonAnimation = boomView;
                 t.boomAnimationKey = fxAnim.value("boomAnimationKey", "boom");
                 auto c = collider(o);
                 auto& view = o.addComponent<LogView>();
                 view.log = engine::handleOf(cl);
                 view.tnt = engine::handleOf(t);
                 view.body = c.first;
                 view.collider = c.second;
                 auto* s = addSprite(o, assets, {{"atlas", "fx"}, {"region", barrel}}, layer, FLYING_ORDER);
                 view.whole.push_back(engine::handleOf(*s));
             }});
    }
    return out;
}

void linkPhysics() {
    auto& links = GameplayLinks::current();
    links.overlapSphere = [](glm::vec3 centre, float radius, std::uint32_t mask) {
        std::vector<engine::physics::ColliderId> out;
        if (auto* ps = engine::PhysicsSystem::current())
            for (const auto& hit : ps->physics().overlapSphere(centre, radius, mask))
                out.push_back(hit.collider);
        engine::Log::debug(TAG, "axe probe at ({:.2f}, {:.2f}, {:.2f}): {} shape(s)", centre.x, centre.y, centre.z,
                           out.size());
        return out;
    };
    links.setColliderEnabled = [](engine::physics::ColliderId shape, bool enabled) {
        if (auto* ps = engine::PhysicsSystem::current())
            ps->physics().setColliderEnabled(shape, enabled);
    };
}

void buildScene(engine::World& world, SceneRefs refs) {
    VellAssets& assets = *refs.assets;
    const nlohmann::json& config = assets.character();
    const int layer = refs.render->sortingLayer("Scene");
    PlayerStats* stats = &assets.playerStats;
    stats->isGameOver = true;

    // Sounds by purpose.
    auto& audio = world.createObject("AudioManager").addComponent<AudioManager>();
    if (refs.mixer)
        audio.setMixer(refs.mixer);
    try {
        audio.names =
            AudioGroupNames::readFile((assets.contentDir() / "data" / "audio" / "audio_manager.json").string());
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "sounds: {}", e.what());
    }

    // Camera.
    auto& camObject = world.createObject("Main Camera");
    camObject.transform().setPosition({0, 0, 10});
    auto& cam = camObject.addComponent<engine::CameraComponent>();
    cam.clearColor = {0.12f, 0.1f, 0.14f, 1};
    auto& view = camObject.addComponent<SceneCamera>(engine::handleOf(cam));
    camObject.addComponent<OrthoCameraScaler>().mCamera = engine::handleOf(static_cast<CameraView&>(view));

    // Scenery, from each loaded character configuration.
    buildScenery(world, assets, layer);

    // The axe and the chopper: the figure's origin is its strike point.
    const float axeX = config.value("characterAxeOffset", 0.0f);
    const float pathY = CombinedLog{}.yOffset;
    auto& axe = world.createObject("Axe").addComponent<AxeController>();
    axe.transform().setPosition({axeX, pathY, 0});

    // The figures come from the character manager's load of the stored character.
    auto& figures = world.createObject("Characters");
    figures.transform().setPosition({axeX, pathY, 0});
    figures.addComponent<CharactersController>();
    auto& manager = world.createObject("CharacterManager").addComponent<CharacterManager>();
    try {
        const auto list = readJson(assets.contentDir() / "data" / "characters" / "asset_characters.json");
        for (const auto& e : list.value("defaultCharacterData", nlohmann::json::array()))
            manager.defaultCharacterData.push_back(AssetCharacterConfig::fromJson(e, "asset_characters.json"));
        for (const auto& e : list.value("cheneseCharacterData", nlohmann::json::array()))
            manager.cheneseCharacterData.push_back(AssetCharacterConfig::fromJson(e, "asset_characters.json"));
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "characters: {}", e.what());
    }

    // Splinters; without their effect file the chops go on without them.
    auto& chips = world.createObject("Splinters");
    engine::ComponentHandle<engine::ParticleSystem> splinters;
    if (auto def = engine::particles::EmitterDefReader::load(assets.contentDir() / "data" / "fx" / "splinters.json")) {
        auto& ps = chips.addComponent<engine::ParticleSystem>(std::move(*def), refs.autoplay.seed);
        if (auto s = assets.atlas("logs_c1").sprite("splinter1"))
            ps.sprite = *s;
        ps.sortingLayer = layer;
        ps.orderInLayer = SPLINTER_ORDER;
        splinters = engine::handleOf(ps);
    }

    // Run control.
    world.createObject("GameController").addComponent<GameController>();
    auto& spawner = world.createObject("LogSpawner").addComponent<LogSpawner>();
    spawner.playerStats = stats;
    spawner.axeObj = engine::handleOf(axe);
    spawner.targetLayerMask = engine::physics::layerBit(LOG_LAYER);
    spawner.logs = logTemplates(assets, layer, stats, splinters);
    // The chop press from every device, the kind of input the screens follow, and the UI's selection.
    addSceneInput(world);
    auto& starter = world.createObject("Run starter").addComponent<RunStarter>();

    // The zones behind the chopper on each side.
    for (int side = 0; side < 2; ++side) {
        auto& zone = world.createObject(side == 0 ? "Pass zone right" : "Pass zone left");
        zone.transform().setPosition({axeX + (side == 0 ? PASS_ZONE_DISTANCE : -PASS_ZONE_DISTANCE), pathY, 0});
        auto& spot = zone.addComponent<LogGameOverSpot>();
        spot.isDirectionRight = side == 0;
        spot.isDirectionLeft = side == 1;
        engine::TriggerZone::Shape shape;
        shape.halfExtents = {PASS_ZONE_HALF_WIDTH, 2.0f, DEPTH_REACH};
        shape.layerMask = engine::physics::layerBit(LOG_LAYER);
        auto& trigger = zone.addComponent<engine::TriggerZone>(shape);
        const auto spotHandle = engine::handleOf(spot);
        trigger.onTriggerEnter
            .subscribe(zone.handle(),
                       [spotHandle](engine::ObjectHandle other) {
                           auto* o = other.get();
                           auto* s = spotHandle.get();
                           if (!o || !s)
                               return;
                           if (auto* log = o->getComponent<CombinedLog>())
                               s->OnLogEntered(*log);
                       })
            .release();
    }

    // The HUD over the world: the rating it shows also releases the next group.
    cam.cullingMask = engine::ui::UIPass::worldCullingMask();
    const auto ui = assets.contentDir() / "data" / "ui";
    Hud hud;
    try {
        const auto& links = GameplayLinks::current();
        const bool chinese = links.useChineseCharacterData && links.useChineseCharacterData();
        const auto config = HudConfig::readFile((ui / "hud.json").string(), chinese);
        HudSettings settings;
        settings.atlas = &assets.atlas("hud");
        settings.fonts = refs.render->fonts();
        settings.glyphs = refs.render->glyphAtlas();
        settings.playerStats = stats;
        try {
            settings.screenAnimation =
                ScreenTweenAnimationInfo::readFile((ui / "screen_animations" / "panels.json").string());
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "screen animation: {}", e.what());
        }
        try {
            settings.characters = UICharacters::readFiles(assets.contentDir());
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "character display data: {}", e.what());
        }
        engine::locale::Localization texts;
        texts.loadDirectory(assets.contentDir() / "locale");
        texts.select(chinese ? engine::locale::LocaleRequest{"zh-cn", "CN"}
                             : engine::locale::requestFromEnvironment(std::getenv));
        settings.promptText = texts.localize("TAP_TO_CHOP");
        hud = buildHud(world, config, settings);
        if (auto* p = hud.prompt.get())
            starter.prompt = p->gameObject().handle();
        if (auto* canvas = hud.canvas.get())
            addScoreboard(*canvas, refs, hud);
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "hud: {}", e.what());
    }
    // The screen stack; its start opens the gameplay screen (the score panel animates in).
    auto& screens = world.createObject("UIScreenManager").addComponent<UIScreenManager>();
    screens.screens.gameplayScreen = hud.gameplayScreen;
    screens.defaultScreen = hud.gameplayScreen;
    engine::ui::addUIScreenCamera(world);

    if (refs.autoplay.enabled)
        world.createObject("Autoplay").addComponent<Autoplayer>(refs.autoplay, stats, engine::handleOf(axe));
}

} // namespace

VellAssets::VellAssets(const std::filesystem::path& contentDir) : contentDir_(contentDir) {
    for (const char* name : {"chopper_c1", "logs_c1", "scenery_c1", "fx", "hud"}) {
        const auto path = contentDir / "atlases" / (std::string(name) + ".atlas.json");
        atlases_[name] = engine::gfx::TextureAtlas::load(path);
    }
    character_ = readJson(contentDir / "data" / "characters" / "character1.json");
    const auto tuning = contentDir / "data" / "tuning";
    playerStats =
        PlayerStats::fromJson(TuningReader::readFile((tuning / "player_stats.json").string()), "player_stats.json");
    logMovement = LogMovementStats::fromJson(TuningReader::readFile((tuning / "log_movement.json").string()),
                                             "log_movement.json");
    bounce = BounceMovementStats::fromJson(TuningReader::readFile((tuning / "bounce_movement.json").string()),
                                           "bounce_movement.json");
}

const engine::gfx::TextureAtlas& VellAssets::atlas(const std::string& name) const {
    const auto it = atlases_.find(name);
    if (it == atlases_.end())
        throw std::runtime_error("no atlas " + name);
    return *it->second;
}

std::shared_ptr<const engine::skeleton::SkeletonData> VellAssets::skeleton(const std::string& relativePath) {
    if (relativePath.find("..") != std::string::npos)
        throw std::runtime_error("skeleton path leaves the content folder: " + relativePath);
    auto& slot = skeletons_[relativePath];
    if (!slot) {
        engine::skeleton::SkeletonLoadOptions options;
        options.scale = 1.0f / PIXELS_PER_UNIT;
        slot = engine::skeleton::SkeletonLoader::loadFile(contentDir_ / relativePath, options);
    }
    return slot;
}

void registerVellScene(engine::Engine& engine, engine::RenderSystem& render, engine::AudioMixer* mixer,
                       VellAssets& assets, AutoplaySettings autoplay,
                       std::function<void(const VellRunResult&)> onRunEnded) {
    SceneRefs refs{&assets, &render, mixer, autoplay, std::move(onRunEnded)};
    linkPhysics();
    GameplayLinks::current().openGameOverScreen = [done = refs.onRunEnded](std::any result) {
        VellRunResult r;
        if (const auto* g = std::any_cast<GameEndedResult>(&result)) {
            r.score = g->score;
            r.total = g->totalScore + g->score;
        }
        engine::Log::info(TAG, "run ended: score {} total {}", r.score, r.total);
        if (auto* s = RunStarter::instance.get())
            s->runEnded();
        if (done)
            done(r);
    };
    GameplayLinks::current().loadCharacterConfiguration = [&assets, &render](const std::string& key,
                                                                             const CharacterConfigAsset& asset) {
        try {
            const auto& config = asset.document();
            auto data = std::make_unique<CharacterConfigurationData>();
            data->characterAxeOffset = config.value("characterAxeOffset", 0.0f);
            const int layer = render.sortingLayer("Scene");
            data->characterSpineObj =
                figurePrefab(assets, &assets.playerStats, config["characterSpineObj"], layer, "Chopper");
            data->characterRageSpineObj =
                figurePrefab(assets, &assets.playerStats, config["characterRageSpineObj"], layer, "Chopper rage");
            data->backgroundTheme = backgroundThemePrefab(assets, config.at("backgroundTheme"), layer);
            data->foregroundTheme = foregroundThemePrefab(assets, config.at("foregroundTheme"), layer);
            // Templates are placed in world space: the figure's origin, its strike point, on the log path at the
            // axe.
            const glm::vec3 strikePoint{data->characterAxeOffset, CombinedLog{}.yOffset, 0.0f};
            data->characterSpineObj.position = strikePoint;
            data->characterRageSpineObj.position = strikePoint;
            return data;
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "character {}: {}", key, e.what());
            return std::unique_ptr<CharacterConfigurationData>();
        }
    };
    engine.scenes().registerScene("Vell", [refs](engine::World& world) {
        LogView::all.clear();
        buildScene(world, refs);
    });
}

} // namespace grove
