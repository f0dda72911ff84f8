// Tweens and sequences: values driven over time with eases, delays, loops and callbacks, stepped once a frame.
#pragma once

#include "engine/core/InlineFunction.h"
#include "engine/slots/SlotMap.h"
#include "engine/tween/Ease.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class TweenScheduler;
enum class LoopType { Restart, Yoyo };

// A handle to a tween or sequence; every call on a dead one (finished, killed, its owner gone) does nothing.
// Configure right after creation, before the next step; a ref must not outlive its scheduler.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenScheduler* s, std::uint32_t index, std::uint32_t generation)
        : s_(s), index_(index), gen_(generation) {}

    bool alive() const;
    explicit operator bool() const { return alive(); }

    // Seconds before it starts (inside a sequence: after its place in the sequence).
    TweenRef& setDelay(float seconds);
    // On a sequence the ease reshapes the whole timeline its children see (sequences start linear).
    TweenRef& setEase(Ease ease);
    // count < 0 loops for ever. Yoyo plays every second cycle backwards (sequences always restart).
    TweenRef& setLoops(int count, LoopType type = LoopType::Restart);
    // Multiplies the time it receives (a sequence passes its own scaled time to its children).
    TweenRef& setTimeScale(float scale);
    // Runs on unscaled time, so it plays while the game's time scale is 0. Ignored inside a sequence.
    TweenRef& setUnscaled(bool unscaled = true);
    // Called after each step that changed it, and once when it completes.
    TweenRef& onUpdate(InlineFunction<void()> fn);
    TweenRef& onComplete(InlineFunction<void()> fn);
    // Called at the end of each loop cycle (a yoyo's every half), after that step's value is applied and before
    // onComplete; once per step however many cycles the step passed.
    TweenRef& onStepComplete(InlineFunction<void()> fn);
    // Dies, without completion, as soon as owner.alive() is false (an ObjectHandle, for example).
    template <class Owner> TweenRef& bindTo(const Owner& owner) {
        return bindAlive([owner] { return owner.alive(); });
    }
    TweenRef& bindAlive(InlineFunction<bool()> alive);
    TweenRef& pause();
    TweenRef& play();

    // Sequences. A child taken into a sequence is driven by it and no longer stepped on its own.
    TweenRef& append(TweenRef child);                  // after everything so far
    TweenRef& join(TweenRef child);                    // at the start time of the last appended or joined child
    TweenRef& insert(float atSeconds, TweenRef child); // at a fixed time
    TweenRef& appendInterval(float seconds);
    TweenRef& appendCallback(InlineFunction<void()> fn);
    TweenRef& insertCallback(float atSeconds, InlineFunction<void()> fn);

    // Jumps to the end, applying end values and running the completion callback (for endless loops: the
    // end of the current cycle). Then it is dead.
    void complete();
    // Stops where it is; no completion callback. Then it is dead.
    void kill();

    // Delay plus all loops; negative when it loops for ever.
    float fullDuration() const;
    bool isPlaying() const;

private:
    TweenScheduler* s_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
    friend class TweenScheduler;
};

// Owns every tween. step() advances the top-level tweens in creation order; a tween created during a step
// is first advanced by the next step. Every call into game code (setters, onUpdate, onComplete, sequence
// callbacks) is guarded: a tween whose step throws is killed and the others go on.
class TweenScheduler {
public:
    TweenScheduler();
    ~TweenScheduler();
    TweenScheduler(const TweenScheduler&) = delete;
    TweenScheduler& operator=(const TweenScheduler&) = delete;

    // Value tweens of float, glm::vec2, glm::vec3 or glm::vec4 (colours). to() reads the start value
    // through get when the tween starts (after its delay); fromTo() starts from `from`.
    template <class T>
    TweenRef to(std::type_identity_t<InlineFunction<T()>> get, std::type_identity_t<InlineFunction<void(T)>> set, T end,
                float duration);
    template <class T> TweenRef fromTo(std::type_identity_t<InlineFunction<void(T)>> set, T from, T end, float duration);
    // Any setter: receives the eased progress (0 at start, 1 at end; may overshoot with back eases).
    TweenRef custom(InlineFunction<void(float)> apply, float duration);
    TweenRef sequence();
    TweenRef delayedCall(float delay, InlineFunction<void()> fn);

    void step(float deltaTime, float unscaledDeltaTime);
    void killAll();
    std::size_t activeCount() const;

    // The ease of new tweens when none is set.
    Ease defaultEase() const { return defaultEase_; }
    void setDefaultEase(Ease e) { defaultEase_ = e; }

    struct Node;

private:
    friend class TweenRef;
    // Drivers and nodes of finished tweens are kept for the next ones (cleared, so captures are released at
    // once), so steady play that keeps starting tweens allocates nothing for them. SPARE is the driver's list.
    static constexpr int DRIVER_KINDS = 5;
    struct Driver {
        virtual ~Driver() = default;
        virtual void capture() = 0;
        virtual void apply(float eased) = 0;
        virtual void clear() = 0;
        virtual int spare() const = 0;
    };
    template <class T> struct ValueDriver final : Driver {
        static constexpr int SPARE = std::is_same_v<T, float>       ? 0
                                     : std::is_same_v<T, glm::vec2> ? 1
                                     : std::is_same_v<T, glm::vec3> ? 2
                                                                    : 3;
        InlineFunction<T()> get;
        InlineFunction<void(T)> set;
        T from{};
        T end{};
        void capture() override {
            if (get)
                from = get();
        }
        void apply(float e) override { set(from + (end - from) * e); }
        void clear() override {
            get = nullptr;
            set = nullptr;
            from = T{};
            end = T{};
        }
        int spare() const override { return SPARE; }
    };
    struct CustomDriver;
    template <class T>
    static constexpr bool SUPPORTED = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
                                      std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

    // A cleared driver of type D from the spares, or a new one.
    template <class D> std::unique_ptr<D> takeDriver() {
        auto& spare = spareDrivers_[D::SPARE];
        if (spare.empty())
            return std::make_unique<D>();
        std::unique_ptr<D> d(static_cast<D*>(spare.back().release()));
        spare.pop_back();
        return d;
    }
    std::unique_ptr<Node> takeNode();
    void recycle(std::unique_ptr<Node> node);

    TweenRef add(std::unique_ptr<Node> node);
    TweenRef makeValue(std::unique_ptr<Driver> driver, float duration);
    Node* node(const TweenRef& r) const;
    void adopt(Node& parent, Node& child, float at);
    void free(Node& n);
    void goTo(Node& n, double t);
    void rewind(Node& n);
    void compact();

    SlotMap<Node> slots_;
    std::vector<Node*> top_;
    Ease defaultEase_ = Ease::OutQuad;
    int stepping_ = 0;
    std::vector<Node*> finished_; // compact's list, kept between steps
    std::vector<std::unique_ptr<Node>> spareNodes_;
    std::vector<std::unique_ptr<Driver>> spareDrivers_[DRIVER_KINDS];
};

template <class T>
TweenRef TweenScheduler::to(std::type_identity_t<InlineFunction<T()>> get,
                            std::type_identity_t<InlineFunction<void(T)>> set, T end, float duration) {
    static_assert(SUPPORTED<T>, "tween values are float, glm::vec2, glm::vec3 or glm::vec4");
    auto d = takeDriver<ValueDriver<T>>();
    d->get = std::move(get);
    d->set = std::move(set);
    d->end = end;
    if (!d->set)
        return {};
    return makeValue(std::move(d), duration);
}

template <class T>
TweenRef TweenScheduler::fromTo(std::type_identity_t<InlineFunction<void(T)>> set, T from, T end, float duration) {
    static_assert(SUPPORTED<T>, "tween values are float, glm::vec2, glm::vec3 or glm::vec4");
    auto d = takeDriver<ValueDriver<T>>();
    d->set = std::move(set);
    d->from = from;
    d->end = end;
    if (!d->set)
        return {};
    return makeValue(std::move(d), duration);
}

} // namespace engine
