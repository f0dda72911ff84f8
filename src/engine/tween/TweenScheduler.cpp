/*
 * Turns accumulated time into an absolute position: step() adds each top-level node's scaled delta
 * to its elapsed time, and goTo() derives loop and progress from it, applies the value and runs
 * the callbacks. A sequence's children are driven recursively from its time, so adopted nodes
 * leave top_ but stay in slots_. Finished or killed nodes are first only flagged; compact() frees
 * them when no step is running, and recycle() keeps their memory for later tweens. TweenRef looks
 * its node up by slot and generation, so a stale handle does nothing.
 */
#include "engine/tween/TweenScheduler.h"

#include "engine/guard/Guard.h"

#include <algorithm>
#include <cmath>

namespace engine {

// [SECTION] Nodes

struct TweenScheduler::Node {
    enum class Kind { Value, Sequence, Callback, Interval };
    Kind kind = Kind::Value;
    SlotId id;
    std::unique_ptr<Driver> driver;
    InlineFunction<void()> callback;
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float timeScale = 1.0f;
    bool unscaled = false;
    bool paused = false;
    InlineFunction<void()> onUpdate;
    InlineFunction<void()> onComplete;
    InlineFunction<void()> onStepComplete;
    InlineFunction<bool()> alive;
    Node* parent = nullptr;
    struct Child {
        Node* node;
        // Start in the parent's own time, before the child's delay is added.
        float at;
    };
    std::vector<Child> children;
    // Start of the child adopted last, for join() to reuse.
    float lastStart = 0.0f;
    // Advances only for top-level nodes; a child's time is worked out from its parent's.
    double elapsed = 0.0;
    int lastLoop = -1;
    int cyclesReported = 0;
    // Survives rewind(), so a looping sequence keeps the start values its children captured first.
    bool started = false;
    bool completed = false;
    bool completing = false; // inside complete(): callbacks that complete again are ignored
    bool dead = false;
};

namespace {

using Node = TweenScheduler::Node;

double cycleOf(const Node& n);

// Time the node spans in its parent; negative for endless loops.
double spanOf(const Node& n) {
    if (n.loops < 0)
        return -1.0;
    // A scale of 0 counts as 1 to avoid dividing by zero. With delay 1, a 2-second cycle, 3 loops
    // and scale 2, the span is (1 + 6) / 2 = 3.5.
    const double scale = n.timeScale > 0.0f ? n.timeScale : 1.0;
    return (n.delay + cycleOf(n) * n.loops) / scale;
}

double cycleOf(const Node& n) {
    switch (n.kind) {
    case Node::Kind::Value:
    case Node::Kind::Interval:
        return std::max(0.0f, n.duration);
    case Node::Kind::Callback:
        return 0.0;
    case Node::Kind::Sequence: {
        double end = 0.0;
        for (const auto& c : n.children) {
            double span = spanOf(*c.node);
            if (span < 0.0) // an endless child counts one cycle
                span = (c.node->delay + cycleOf(*c.node)) / (c.node->timeScale > 0.0f ? c.node->timeScale : 1.0);
            end = std::max(end, c.at + span);
        }
        return end;
    }
    }
    return 0.0;
}

} // namespace

TweenScheduler::TweenScheduler() = default;
TweenScheduler::~TweenScheduler() = default;

namespace {
// Enough for every tween a busy screen runs at once; a larger burst is freed rather than kept.
constexpr std::size_t MAX_SPARES = 512;
} // namespace

std::unique_ptr<TweenScheduler::Node> TweenScheduler::takeNode() {
    if (spareNodes_.empty()) {
        // Any node may come back as a sequence: room for a usual sequence's children from the start, so a
        // recycled value node does not grow its list child by child.
        constexpr std::size_t USUAL_SEQUENCE_CHILDREN = 8;
        auto fresh = std::make_unique<Node>();
        fresh->children.reserve(USUAL_SEQUENCE_CHILDREN);
        return fresh;
    }
    auto n = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    return n;
}

void TweenScheduler::recycle(std::unique_ptr<Node> node) {
    if (!node)
        return;
    // Reset field by field through a fresh node, keeping only the child list's capacity.
    std::vector<Node::Child> children = std::move(node->children);
    children.clear();
    // Taken out first, since resetting the node would destroy it.
    std::unique_ptr<Driver> driver = std::move(node->driver);
    *node = Node{};
    node->children = std::move(children);
    if (driver) {
        driver->clear();
        // The list index must match the driver's concrete type, because takeDriver() casts what it
        // finds there without checking.
        auto& spare = spareDrivers_[driver->spare()];
        if (spare.size() < MAX_SPARES)
            spare.push_back(std::move(driver));
    }
    if (spareNodes_.size() < MAX_SPARES)
        spareNodes_.push_back(std::move(node));
}

TweenRef TweenScheduler::add(std::unique_ptr<Node> node) {
    Node& n = *node;
    // The raw pointers in top_ rely on a node keeping its address while slots_ owns it.
    top_.push_back(&n);
    n.id = slots_.insert(std::move(node));
    return TweenRef(this, n.id.index, n.id.generation);
}

TweenRef TweenScheduler::makeValue(std::unique_ptr<Driver> driver, float duration) {
    auto n = takeNode();
    n->driver = std::move(driver);
    n->duration = duration;
    n->ease = defaultEase_;
    return add(std::move(n));
}

struct TweenScheduler::CustomDriver final : Driver {
    // Lists 0 to 3 belong to the ValueDriver types.
    static constexpr int SPARE = 4;
    InlineFunction<void(float)> fn;
    void capture() override {}
    void apply(float e) override { fn(e); }
    void clear() override { fn = nullptr; }
    int spare() const override { return SPARE; }
    static_assert(SPARE < DRIVER_KINDS);
};

TweenRef TweenScheduler::custom(InlineFunction<void(float)> apply, float duration) {
    if (!apply)
        return {};
    auto d = takeDriver<CustomDriver>();
    d->fn = std::move(apply);
    return makeValue(std::move(d), duration);
}

TweenRef TweenScheduler::sequence() {
    auto n = takeNode();
    n->kind = Node::Kind::Sequence;
    return add(std::move(n));
}

// A callback's cycle is 0, so goTo() finishes it in the first step that reaches the delay.
TweenRef TweenScheduler::delayedCall(float delay, InlineFunction<void()> fn) {
    auto n = takeNode();
    n->kind = Node::Kind::Callback;
    n->callback = std::move(fn);
    n->delay = delay;
    return add(std::move(n));
}

// Finished and dead nodes already count as gone here, although their slots live on until
// compact().
TweenScheduler::Node* TweenScheduler::node(const TweenRef& r) const {
    if (r.s_ != this)
        return nullptr;
    Node* n = slots_.get({r.index_, r.gen_});
    return n && !n->dead && !n->completed ? n : nullptr;
}

// Children are absent from top_, so freeing the parent is what releases them, deepest first.
void TweenScheduler::free(Node& n) {
    for (auto& c : n.children)
        free(*c.node);
    recycle(slots_.remove(n.id));
}

void TweenScheduler::adopt(Node& parent, Node& child, float at) {
    // A refused child stays a top-level tween and runs on its own.
    if (&parent == &child || child.parent || child.started || parent.kind != Node::Kind::Sequence)
        return;
    // Walking up from the parent finds a child that is its ancestor; adopting it would close a
    // loop in the tree.
    for (const Node* p = &parent; p; p = p->parent)
        if (p == &child)
            return;
    top_.erase(std::remove(top_.begin(), top_.end(), &child), top_.end());
    child.parent = &parent;
    parent.children.push_back({&child, at});
    // insert() and the interval and callback helpers pass through here too, so a join() after them
    // shares their start.
    parent.lastStart = at;
}

// [SECTION] Evaluation

void TweenScheduler::rewind(Node& n) {
    // Last to first: where several children drive the same value, the start value of the one added
    // first is what remains.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
        rewind(*it->node);
    if (n.started && n.driver)
        n.driver->apply(applyEase(n.ease, 0.0f));
    n.completed = false;
    n.lastLoop = -1;
    n.cyclesReported = 0;
}

// t is the node's own scaled time with the delay included. It is absolute, so a long step lands in
// the right place without catching up.
void TweenScheduler::goTo(Node& n, double t) {
    if (n.completed || n.dead || t < n.delay)
        return;
    if (!n.started) {
        n.started = true;
        if (n.driver)
            n.driver->capture();
    }
    const double local = t - n.delay;
    const double cycle = cycleOf(n);
    bool finished = false;
    int loop = 0;
    double p = 1.0;
    // Zero-length nodes finish at once, even endless ones, which also keeps the divisions below
    // away from zero.
    if (cycle <= 0.0) {
        finished = true;
    } else if (n.loops >= 0 && local >= cycle * n.loops) {
        finished = true;
        // The last loop decides where a yoyo ends: with 2 loops, loop is 1 and p is 1, so q is 0
        // and the start value returns.
        loop = std::max(0, n.loops - 1);
    } else {
        // With a 2-second cycle and local at 5, loop is 2 and p is 0.5.
        loop = static_cast<int>(std::floor(local / cycle));
        p = (local - loop * cycle) / cycle;
    }
    auto runChildren = [&](double time) {
        // Size and dead are read anew each round, since a child's callback may append to this
        // sequence or kill it. Children run in the order they were added, not by start time.
        for (std::size_t i = 0; i < n.children.size() && !n.dead; ++i) {
            const auto& c = n.children[i];
            if (time >= c.at)
                goTo(*c.node, (time - c.at) * c.node->timeScale);
        }
    };
    switch (n.kind) {
    case Node::Kind::Value: {
        const double q = (n.loopType == LoopType::Yoyo && loop % 2 == 1) ? 1.0 - p : p;
        n.driver->apply(applyEase(n.ease, static_cast<float>(q)));
        break;
    }
    case Node::Kind::Callback:
        if (n.callback)
            n.callback();
        break;
    case Node::Kind::Interval:
        break;
    case Node::Kind::Sequence:
        // A step from loop 0 straight into loop 3 finishes loop 0 and goes on in loop 3; callbacks
        // in loops 1 and 2 do not run.
        if (n.lastLoop >= 0 && loop > n.lastLoop) {
            runChildren(cycle); // finish the cycle that just ended, then start over
            for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
                rewind(*it->node);
        }
        n.lastLoop = loop;
        // A sequence's own ease reshapes its timeline (linear unless set).
        runChildren(finished ? cycle : applyEase(n.ease, static_cast<float>(p)) * cycle);
        break;
    }
    // A callback above may have completed or killed this very node (re-entrantly); it is settled then.
    if (n.dead || n.completed)
        return;
    if (n.onUpdate)
        n.onUpdate();
    if (n.dead || n.completed)
        return;
    // loop counts from 0 and leaves out the cycle in progress, so finishing 3 loops has loop at 2
    // but 3 cycles ended.
    const int cyclesEnded = finished ? std::max(1, n.loops) : loop;
    if (n.onStepComplete && cyclesEnded > n.cyclesReported) {
        n.cyclesReported = cyclesEnded;
        n.onStepComplete();
        if (n.dead || n.completed)
            return;
    }
    if (finished && !n.dead) {
        // Set before the callback, so calls on this tween's ref from inside onComplete find
        // nothing to act on.
        n.completed = true;
        if (n.onComplete)
            n.onComplete();
    }
}

void TweenScheduler::step(float deltaTime, float unscaledDeltaTime) {
    // Holds back compact() while nodes are evaluated, so a kill() from a callback only flags its
    // node.
    ++stepping_;
    const std::size_t count = top_.size();
    // Indexed, because a callback that creates a tween may make top_ reallocate.
    for (std::size_t i = 0; i < count; ++i) {
        Node* n = top_[i];
        if (n->dead || n->completed || n->paused)
            continue;
        bool ownerAlive = true;
        // A check that throws counts as a lost owner.
        if (n->alive && !guardedCall("tween", [&] { ownerAlive = n->alive(); }))
            ownerAlive = false;
        if (!ownerAlive) {
            n->dead = true;
            continue;
        }
        // The delay is measured in this scaled time as well: a delay of 1 at scale 2 ends after
        // 0.5 seconds.
        n->elapsed += static_cast<double>(n->unscaled ? unscaledDeltaTime : deltaTime) * n->timeScale;
        if (!guardedCall("tween", [&] { goTo(*n, n->elapsed); }))
            n->dead = true;
    }
    --stepping_;
    compact();
}

void TweenScheduler::compact() {
    if (stepping_ > 0)
        return;
    // The kept list is taken for the pass (a compaction nested in a free gets an empty one) and given back.
    std::vector<Node*> finished = std::move(finished_);
    finished.clear();
    // Pointers leave top_ before their nodes are freed, so a compaction nested in a free cannot
    // meet them again.
    std::erase_if(top_, [&](Node* n) {
        if (!n->dead && !n->completed)
            return false;
        finished.push_back(n);
        return true;
    });
    for (Node* n : finished)
        free(*n);
    finished.clear();
    // A nested pass may have left its own list behind; the roomier buffer is kept.
    if (finished.capacity() > finished_.capacity())
        finished_ = std::move(finished);
}

// Only flags the nodes, so no completion callback runs; when called within a step, freeing waits
// for its end.
void TweenScheduler::killAll() {
    for (Node* n : top_)
        n->dead = true;
    compact();
}

// Counts a sequence as one, whatever its children; paused and delayed tweens count too.
std::size_t TweenScheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(top_.begin(), top_.end(), [](const Node* n) { return !n->dead && !n->completed; }));
}

// [SECTION] TweenRef

bool TweenRef::alive() const {
    return s_ && s_->node(*this);
}

// expr may use n, the live node, and hold several statements, but a comma outside parentheses
// would split the macro's argument. The return keeps setters chainable on a dead ref too.
#define GROVE_TWEEN_SET(expr)                                                                                          \
    do {                                                                                                               \
        if (auto* n = s_ ? s_->node(*this) : nullptr) {                                                                \
            expr;                                                                                                      \
        }                                                                                                              \
        return *this;                                                                                                  \
    } while (false)

TweenRef& TweenRef::setDelay(float seconds) {
    GROVE_TWEEN_SET(n->delay = std::max(0.0f, seconds));
}
TweenRef& TweenRef::setEase(Ease ease) {
    GROVE_TWEEN_SET(n->ease = ease);
}
TweenRef& TweenRef::setLoops(int count, LoopType type) {
    // 0 becomes 1 because goTo() and spanOf() multiply the cycle by the loop count.
    GROVE_TWEEN_SET(n->loops = count == 0 ? 1 : count; n->loopType = type);
}
TweenRef& TweenRef::setTimeScale(float scale) {
    // 0 holds a top-level tween still, while spanOf() lays a child out as if its scale were 1.
    GROVE_TWEEN_SET(n->timeScale = std::max(0.0f, scale));
}
TweenRef& TweenRef::setUnscaled(bool unscaled) {
    GROVE_TWEEN_SET(n->unscaled = unscaled);
}
TweenRef& TweenRef::onUpdate(InlineFunction<void()> fn) {
    GROVE_TWEEN_SET(n->onUpdate = std::move(fn));
}
TweenRef& TweenRef::onComplete(InlineFunction<void()> fn) {
    GROVE_TWEEN_SET(n->onComplete = std::move(fn));
}
TweenRef& TweenRef::onStepComplete(InlineFunction<void()> fn) {
    GROVE_TWEEN_SET(n->onStepComplete = std::move(fn));
}
TweenRef& TweenRef::bindAlive(InlineFunction<bool()> alive) {
    GROVE_TWEEN_SET(n->alive = std::move(alive));
}
TweenRef& TweenRef::pause() {
    GROVE_TWEEN_SET(n->paused = true);
}
TweenRef& TweenRef::play() {
    GROVE_TWEEN_SET(n->paused = false);
}

TweenRef& TweenRef::append(TweenRef child) {
    // The cycle length so far is the latest end of any child: after appending 1 and 2 seconds, the
    // next child starts at 3.
    GROVE_TWEEN_SET(if (auto* c = s_->node(child)) s_->adopt(*n, *c, static_cast<float>(cycleOf(*n))));
}
TweenRef& TweenRef::join(TweenRef child) {
    GROVE_TWEEN_SET(if (auto* c = s_->node(child)) s_->adopt(*n, *c, n->lastStart));
}
TweenRef& TweenRef::insert(float at, TweenRef child) {
    GROVE_TWEEN_SET(if (auto* c = s_->node(child)) s_->adopt(*n, *c, std::max(0.0f, at)));
}
TweenRef& TweenRef::appendInterval(float seconds) {
    // The pause is a node of its own: add() puts it in top_, then adopt() moves it under the
    // sequence, where its duration pushes the end back.
    GROVE_TWEEN_SET(auto interval = s_->takeNode(); interval->kind = Node::Kind::Interval;
                    interval->duration = std::max(0.0f, seconds); TweenRef r = s_->add(std::move(interval));
                    s_->adopt(*n, *s_->node(r), static_cast<float>(cycleOf(*n))));
}
TweenRef& TweenRef::appendCallback(InlineFunction<void()> fn) {
    // A callback adds no length, so the next append() starts at the same time.
    GROVE_TWEEN_SET(TweenRef r = s_->delayedCall(0.0f, std::move(fn));
                    s_->adopt(*n, *s_->node(r), static_cast<float>(cycleOf(*n))));
}
TweenRef& TweenRef::insertCallback(float at, InlineFunction<void()> fn) {
    GROVE_TWEEN_SET(TweenRef r = s_->delayedCall(0.0f, std::move(fn)); s_->adopt(*n, *s_->node(r), std::max(0.0f, at)));
}

#undef GROVE_TWEEN_SET

void TweenRef::complete() {
    Node* n = s_ ? s_->node(*this) : nullptr;
    // A child is driven by its sequence alone, so completing one does nothing.
    if (!n || n->parent || n->completing)
        return;
    n->completing = true;
    const double cycle = cycleOf(*n);
    if (n->loops < 0) {
        const double local = std::max(0.0, n->elapsed - n->delay);
        // Endless loops become finite at the current cycle: 5 seconds into 2-second cycles gives 3
        // loops and an end at 6. A tween still in its delay gets 1.
        n->loops = cycle > 0.0 ? static_cast<int>(std::floor(local / cycle)) + 1 : 1;
    }
    n->elapsed = n->delay + cycle * n->loops;
    if (!guardedCall("tween", [&] { s_->goTo(*n, n->elapsed); }))
        n->dead = true;
    n->completed = true;
    s_->compact();
}

void TweenRef::kill() {
    Node* n = s_ ? s_->node(*this) : nullptr;
    if (!n)
        return;
    // A killed child still counts in cycleOf(), so its sequence keeps its length.
    n->dead = true;
    if (n->parent) // a child dies with its sequence; until then it is only skipped
        return;
    s_->compact();
}

float TweenRef::fullDuration() const {
    const Node* n = s_ ? s_->node(*this) : nullptr;
    if (!n)
        return 0.0f;
    // Unlike spanOf(), this leaves out the tween's own time scale: delay 1 and three 2-second
    // loops give 7 at any scale.
    return n->loops < 0 ? -1.0f : static_cast<float>(n->delay + cycleOf(*n) * n->loops);
}

bool TweenRef::isPlaying() const {
    const Node* n = s_ ? s_->node(*this) : nullptr;
    // True during the delay as well; only this node's own pause flag counts, not its sequence's.
    return n && !n->paused;
}

} // namespace engine
