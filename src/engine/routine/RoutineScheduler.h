// Runs routines for their owners: resumes each routine when its wait is over, stops them by handle or owner.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/time/Clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A started routine; stale once it has finished or was stopped (ids are never reused).
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Owner keys identify who started a routine (the engine uses the behaviour's handle); stopping an owner
// stops all its routines. Key 0 means "no owner".
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. name tags its log lines. Returns an empty handle
    // when the routine is invalid or finished within that first run.
    RoutineHandle start(Routine routine, std::uint64_t owner = 0, std::string_view name = {});

    // Stops a routine: its coroutine frame is destroyed (locals' destructors run) before the next resumption.
    // A routine that stops itself (directly or through its owner) is destroyed when it next suspends.
    void stop(RoutineHandle handle);
    void stopOwner(std::uint64_t owner);
    void stopAll();

    bool running(RoutineHandle handle) const;
    std::size_t count() const;

    // The routine phase of a frame: every routine started before this call whose wait is over resumes once,
    // in start order. Routines started during the phase first run inside start() and are not resumed again
    // in the same phase.
    void tick();

private:
    struct Entry;
    void advance(Entry& entry);
    bool waitOver(Entry& entry);
    void arm(detail::WaitRequest& wait) const;
    void finish(Entry& entry);
    Entry* find(std::uint64_t id) const;
    void compact();

    const Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_; // in start order; ids increase
    static constexpr std::size_t MAX_SPARE_ENTRIES = 256;
    std::vector<std::unique_ptr<Entry>> spare_; // finished entries kept for reuse (done, no frames)
    std::uint64_t nextId_ = 1;
    int depth_ = 0; // nesting of tick/start, so entries are only erased at the outermost level
};

} // namespace engine
