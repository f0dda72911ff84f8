/*
 * Takes one log or barrel through launch, chop or drop, and back to a fresh state for the next
 * launch. The update compares the log's movement flag with the last value seen: a new flight
 * resets the view, a chop swaps the whole sprites for two halves, and a loss without a chop lets
 * the whole body fall. The flags split_, launchPending_ and dropped_ carry this state between
 * updates, and the order of the checks in update decides in which frame a step happens.
 */
#include "scene/LogView.h"

#include "scene/LogGeometry.h"
#include "scene/AxeController.h"
#include "scene/LogSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {
namespace {
constexpr const char* TAG = "vell";
// The loss drop: thrown outward and mostly up, then pulled down for one physics step.
constexpr float DROP_UPWARD_SHARE = 0.8f;
constexpr float DROP_IMPULSE = 12.0f;
constexpr glm::vec3 DROP_PULL{0.0f, -250.0f, 0.0f};
} // namespace

using namespace vell;

void LogView::awake() {
    world().services().get<LogViews>().all.push_back(engine::handleOf(*this));
}

void LogView::start() {
    if (auto* c = collider.get()) {
        if (auto* b = breakdown.get())
            b->logCollider = c->id();
        if (auto* t = tnt.get())
            t->barrelCollider = c->id();
    }
}

void LogView::update() {
    auto* l = log.get();
    if (!l)
        return;
    const bool flying = !l->movementStoppedFromHit;
    // A flight begins on the change from stopped to moving, so the reset runs once per launch and
    // not in every frame.
    if (flying && !wasFlying_) {
        if (tnt)
            engine::Log::debug(TAG, "barrel launched from x {:.1f} at frame {}", transform().position().x,
                               world().clock().frameCount());
        decided = centred = pressed = false;
        reset();
    }
    wasFlying_ = flying;
    const auto* axe = l->axeController.get();
    // Distance left along the log's way, positive while it approaches: at x -5, heading right with
    // the axe at -1, it is (-1 + 5) * 1 = 4. Past the axe it turns negative.
    const float toAxe = axe ? (axe->transform().position().x - transform().position().x) *
                                  (l->target.x >= l->startPosition.x ? 1.0f : -1.0f)
                            : 0.0f;
    setWholeOrder(flying && toAxe > STRIKE_REACH ? APPROACH_ORDER : FLYING_ORDER);
    // Runs after reset, which enables the whole sprites, so a barrel with a hidden mesh stays
    // hidden in its launch frame too.
    if (auto* t = tnt.get())
        for (auto& s : whole)
            if (auto* r = s.get())
                r->setEnabled(t->meshVisible);
    auto* b = breakdown.get();
    // Tested before the split below, so a flag raised there is first seen in the next update.
    // Moved after the split, this block would throw the halves in the chop's own frame.
    if (b && launchPending_) {
        launchPending_ = false;
        for (int h = 0; h < 2; ++h)
            if (auto* half = halves[h].body.get())
                ApplyLogMovement(*b, h == 0 ? b->leftMovement : b->rightMovement, *half, h == 1);
    }
    // split_ allows one split per flight. The combination must be None again at launch: reset has
    // just cleared split_, and a leftover value would split the new log at once.
    if (b && !split_ && b->currentLogCombination != LogCombination::None)
        split(*b);
    if (!dropped_ && !split_ && l->movementStopedForGameOver && l->movementStoppedFromHit)
        if (auto* r = body.get()) {
            dropped_ = true;
            drop(*r);
        }
}

void LogView::drop(engine::Rigidbody& r) {
    r.setKinematic(false);
    // A kinematic body's velocity is inferred from its moves (a pool's teleport among them); the drop starts still.
    r.setVelocity(glm::vec3(0.0f));
    r.setAngularVelocity(glm::vec3(0.0f));
    r.setUseGravity(true);
    r.setMass(initMass / 2.0f);
    const glm::vec3 outward{transform().position().x < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f};
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // The blend is 0.2 outward plus 0.8 up; times 12 this gives (-2.4, 9.6, 0) on the left side
    // and (2.4, 9.6, 0) on the right, where x = 0 counts as right.
    r.applyImpulse((outward + (up - outward) * DROP_UPWARD_SHARE) * DROP_IMPULSE);
    r.addForce(DROP_PULL);
    r.applyImpulse(LogBreakDownMovement::ESCAPE_TABLE_FORCE);
}

// The early return spares the renderers while the order stays the same. The sprites have to start
// at FLYING_ORDER, the initial wholeOrder_, because a first request for that order changes
// nothing.
void LogView::setWholeOrder(int order) {
    if (order == wholeOrder_)
        return;
    wholeOrder_ = order;
    for (auto& s : whole)
        if (auto* r = s.get())
            r->orderInLayer = order;
}

void LogView::onDisable() {
    // A barrel that ends its group and is let through is never chopped: the group is over all the same.
    auto* l = log.get();
    auto* t = tnt.get();
    auto* spawner = LogSpawner::Instance();
    // wasFlying_ holds the last update's answer, so a barrel already stopped by a hit then does
    // not release the spawner here.
    if (l && t && spawner && l->IsLatestObject && t->meshVisible && wasFlying_)
        spawner->WaitForLastLog = false;
    // A log disabled in mid-flight thus counts as newly launched when it flies again.
    wasFlying_ = false;
}

void LogView::reset() {
    split_ = false;
    launchPending_ = false;
    if (dropped_)
        if (auto* r = body.get()) {
            r->setVelocity(glm::vec3(0.0f));
            r->setAngularVelocity(glm::vec3(0.0f));
            r->setUseGravity(false);
            r->setMass(initMass);
            r->setKinematic(true);
            transform().setRotation(glm::quat(1, 0, 0, 0));
        }
    dropped_ = false;
    for (auto& s : whole)
        if (auto* r = s.get())
            r->setEnabled(true);
    for (auto& h : halves)
        if (auto* half = h.body.get())
            half->gameObject().setActive(false);
}

void LogView::ApplyLogMovement(const LogBreakDownMovement& b, const std::optional<LogMovement>& m,
                               engine::Rigidbody& half, bool isRight) const {
    if (!m)
        return;
    const HalfLaunch launch = b.HalfLaunchOf(*m, isRight);
    half.applyImpulse(launch.push * halfStats.forceScale);
    half.applyImpulse(launch.escape * halfStats.escapeForceScale);
    half.applyTorqueImpulse(launch.turn * halfStats.torqueScale);
}

void LogView::split(LogBreakDownMovement& b) {
    split_ = true;
    // The number of segments the left half takes; the right half gets those from this index on.
    const int cut = b.currentLogCombination == LogCombination::Left    ? 1
                    : b.currentLogCombination == LogCombination::Right ? 3
                                                                       : 2;
    for (auto& s : whole)
        if (auto* r = s.get())
            r->setEnabled(false);
    const glm::vec3 at = transform().position();
    for (int h = 0; h < 2; ++h) {
        auto* half = halves[h].body.get();
        if (!half)
            continue;
        const int from = h == 0 ? 0 : cut;
        const int to = h == 0 ? cut : SEGMENTS;
        // The half's middle, measured from the log's middle. With four segments of width w and cut
        // 1, the left half sits at -2w + 0.5w = -1.5w and the right one at -2w + 2.5w = 0.5w.
        const float centre = -SEGMENTS * SEGMENT_WIDTH / 2.0f + (from + to) * SEGMENT_WIDTH / 2.0f;
        half->gameObject().setActive(true);
        half->transform().setPosition(at + glm::vec3(centre, 0.0f, 0.0f));
        half->transform().setRotation(glm::quat(1, 0, 0, 0));
        for (int i = 0; i < SEGMENTS; ++i) {
            auto* r = halves[h].segments[static_cast<std::size_t>(i)].get();
            if (!r)
                continue;
            r->setEnabled(i >= from && i < to);
            // Subtracting the centre keeps the wood where it was in the whole log, while the
            // half's origin lies in its own middle.
            r->transform().setLocalPosition({segmentCentre(i) - centre, 0.0f, 0.0f});
        }
        // The fresh wood shows at the cut: the left half's right end, the right half's left end.
        if (auto* face = halves[h].cutFace.get()) {
            // In the same example the cut is at -w, which is 0.5w from the left half's middle and
            // -1.5w from the right one's.
            const float edge = -SEGMENTS * SEGMENT_WIDTH / 2.0f + cut * SEGMENT_WIDTH - centre;
            face->transform().setLocalPosition({edge, 0.0f, 0.0f});
            face->flipX = h == 1;
        }
    }
    launchPending_ = true;
    engine::Log::debug(TAG, "chop ({}) at x {:.2f}, frame {}",
                       cut == 2   ? "central"
                       : cut == 1 ? "left pair"
                                  : "right pair",
                       at.x, world().clock().frameCount());
    if (splinters)
        startRoutine(burstSplinters(at, b.SplinterCount()), "burstSplinters");
}

// Position and count come by value, since the log may have moved on when the wait ends.
engine::Routine LogView::burstSplinters(glm::vec3 at, int count) {
    co_await engine::waitSeconds(LogBreakDownMovement::SPLINTER_DELAY);
    // The emitter is shared by every log: it goes where this one was chopped just before it bursts.
    if (auto* p = splinters.get()) {
        p->transform().setPosition(at);
        p->emit(count);
    }
}

} // namespace grove
