#include "engine/routine/RoutineScheduler.h"

#include "engine/guard/Guard.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::string_view TAG = "routine";
// Waits end when the clock reaches the deadline within this tolerance, so 30 frames of 1/60 s make 0.5 s.
constexpr double TIME_EPSILON = 1e-7;

} // namespace

struct RoutineScheduler::Entry {
    std::uint64_t id = 0;
    std::uint64_t owner = 0;
    std::string name;
    // Innermost last; every frame is owned here.
    std::vector<detail::RoutineCoro> stack;
    bool done = false;
    bool stopRequested = false;
    // True while one of its frames is on the call stack; it must not be destroyed then.
    bool executing = false;
};

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        finish(*e);
}

RoutineHandle RoutineScheduler::start(Routine routine, std::uint64_t owner, std::string_view name) {
    if (!routine.valid())
        return {};
    std::unique_ptr<Entry> entry;
    if (spare_.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        // A finished entry: its frame stack keeps its capacity.
        entry = std::move(spare_.back());
        spare_.pop_back();
        entry->done = false;
        entry->stopRequested = false;
        entry->executing = false;
        entry->stack.clear();
    }
    entry->id = nextId_++;
    entry->owner = owner;
    entry->name.assign(name); // a reused entry's name keeps its capacity
    entry->stack.push_back(routine.release());
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    ++depth_;
    advance(e);
    --depth_;
    const RoutineHandle handle{e.done ? 0 : e.id};
    if (depth_ == 0)
        compact();
    return handle;
}

void RoutineScheduler::arm(detail::WaitRequest& wait) const {
    wait.armed = true;
    wait.frame = clock_.frameCount();
    switch (wait.kind) {
    case detail::WaitKind::GameSeconds:
        wait.deadline = clock_.time() + wait.seconds;
        break;
    case detail::WaitKind::UnscaledSeconds:
        wait.deadline = clock_.unscaledTime() + wait.seconds;
        break;
    default:
        break;
    }
}

void RoutineScheduler::advance(Entry& e) {
    e.executing = true;
    while (!e.done && !e.stopRequested) {
        detail::RoutineCoro h = e.stack.back();
        h.promise().wait = {};
        try {
            h.resume();
        } catch (...) {
            // Only reachable if the promise itself threw; the routine cannot go on.
            h.promise().error = std::current_exception();
        }
        if (e.stopRequested)
            break;
        if (h.done()) {
            std::exception_ptr error = std::exchange(h.promise().error, nullptr);
            e.stack.pop_back();
            h.destroy();
            if (e.stack.empty()) {
                reportException(TAG, e.name, error);
                e.done = true;
                break;
            }
            e.stack.back().promise().childError = error;
            continue; // the parent goes on in the same phase
        }
        auto& promise = h.promise();
        if (promise.pendingChild) {
            e.stack.push_back(std::exchange(promise.pendingChild, {}));
            continue; // a child runs at once up to its first wait
        }
        arm(promise.wait);
        break;
    }
    e.executing = false;
    if (e.stopRequested)
        finish(e);
}

bool RoutineScheduler::waitOver(Entry& e) {
    auto& wait = e.stack.back().promise().wait;
    switch (wait.kind) {
    case detail::WaitKind::None:
        return true;
    case detail::WaitKind::NextFrame:
        return clock_.frameCount() > wait.frame;
    case detail::WaitKind::GameSeconds:
        return clock_.time() + TIME_EPSILON >= wait.deadline;
    case detail::WaitKind::UnscaledSeconds:
        return clock_.unscaledTime() + TIME_EPSILON >= wait.deadline;
    case detail::WaitKind::Until: {
        bool over = false;
        if (!guardedCall(
                TAG, [&] { over = !wait.until || wait.until(); }, e.name)) {
            e.stopRequested = true; // a failing condition ends its routine
            return false;
        }
        return over;
    }
    }
    return true;
}

void RoutineScheduler::tick() {
    ++depth_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.stopRequested || e.stack.empty())
            continue;
        if (waitOver(e))
            advance(e);
        if (e.stopRequested && !e.done)
            finish(e);
    }
    --depth_;
    if (depth_ == 0)
        compact();
}

void RoutineScheduler::finish(Entry& e) {
    if (e.executing || (e.done && e.stack.empty()))
        return;
    // Innermost first, so a parent's locals outlive the child that may refer to them.
    while (!e.stack.empty()) {
        e.stack.back().destroy();
        e.stack.pop_back();
    }
    e.done = true;
}

RoutineScheduler::Entry* RoutineScheduler::find(std::uint64_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
    if (it == entries_.end() || (*it)->id != id)
        return nullptr;
    return it->get();
}

void RoutineScheduler::stop(RoutineHandle handle) {
    Entry* e = find(handle.id);
    if (!e || e->done)
        return;
    e->stopRequested = true;
    // Inside its own resumption the frame is destroyed once it suspends (see advance).
    finish(*e);
}

void RoutineScheduler::stopOwner(std::uint64_t owner) {
    if (owner == 0)
        return;
    for (auto& e : entries_) {
        if (e->owner == owner && !e->done) {
            e->stopRequested = true;
            finish(*e);
        }
    }
}

void RoutineScheduler::stopAll() {
    for (auto& e : entries_) {
        if (!e->done) {
            e->stopRequested = true;
            finish(*e);
        }
    }
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    const Entry* e = find(handle.id);
    return e && !e->done && !e->stopRequested;
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done && !e->stopRequested; }));
}

void RoutineScheduler::compact() {
    // Finished entries are kept for the next starts, up to a bound; the live ones keep their start order.
    std::size_t live = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i]->done) {
            if (live != i)
                entries_[live] = std::move(entries_[i]);
            ++live;
        } else if (spare_.size() < MAX_SPARE_ENTRIES) {
            spare_.push_back(std::move(entries_[i]));
        }
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(live), entries_.end());
}

} // namespace engine
