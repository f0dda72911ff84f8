// Plays named animations of one skeleton on numbered tracks, with queuing, crossfades and guarded callbacks.
#pragma once

#include "engine/skeleton/Skeleton.h"
#include "engine/slots/SlotMap.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::skeleton {

// Names a track entry. Entries are owned by the AnimationState; an id stays valid from the call that made the
// entry until its end callback has run (or, for a queued entry that never started, until it is dropped), and is
// rejected (entry() returns nullptr) afterwards.
struct TrackEntryId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const TrackEntryId&, const TrackEntryId&) = default;
};

// One animation playing, or queued, on a track.
struct TrackEntry {
    // Set freely at any time; an empty callback is not called.
    bool loop = false;
    float timeScale = 1;   // multiplies the state's time scale for this entry
    float mixDuration = 0; // seconds over which this entry fades in over the one it replaces
    std::function<void(TrackEntryId, const Event&)> onEvent;
    std::function<void(TrackEntryId)> onComplete; // each time the track time passes the end of the animation
    std::function<void(TrackEntryId)> onEnd;      // once, when the entry is replaced, mixed out or cleared

    const Animation* animation() const { return animation_; }
    int track() const { return track_; }
    float trackTime() const { return trackTime_; }
    float mixTime() const { return mixTime_; }
    float delay() const { return delay_; }
    // Time within the animation: wrapped for a looping entry, held at the end for a finished one.
    float animationTime() const;
    float duration() const;

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int track_ = 0;
    float trackTime_ = 0;
    float mixTime_ = 0;
    float delay_ = 0; // queued: starts when the previous entry's track time reaches this
    bool started_ = false;
    bool ended_ = false;
    bool silenced_ = false; // ended by a callback: its notes still queued are dropped
    TrackEntryId mixingFrom_;
    TrackEntryId next_;
};

// Rules:
// - update(dt) advances every track by dt times the state's timeScale times the entry's timeScale, then
//   runs the callbacks queued since the last update, in order. All callbacks run from update(), never from the
//   call that caused them; an exception escaping a callback is logged and the rest still run.
// - Events fire when update() carries an entry's track time across them: from <= t < to, plus t == to when the
//   animation's end is reached or passed; a looping entry fires them once per loop. Setting the track time by
//   hand fires nothing: the next update fires only what lies between the new time and where update() takes it,
//   so jumping backwards replays the moved-back stretch and jumping forwards skips the events jumped over.
// - Once a callback replaces or clears an entry, that entry's events and completions still waiting in the same
//   dispatch are dropped; only its end callback runs.
// - A non-looping entry completes once each time its track time passes its duration, then holds its last pose
//   until it is replaced. A zero-length animation (the empty animation) completes on its first update.
// - Crossfades: an entry with a mixDuration blends from the pose of the entry it replaced (which keeps playing
//   but fires no events) to its own, linearly over mixDuration; attachments and draw order switch half-way. The
//   replaced entry ends when the mix finishes, or at once with a zero mixDuration. Higher tracks override the
//   properties they key.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    float timeScale = 1;
    float defaultMix = 0; // mixDuration given to entries made by setAnimation

    // Plays name on track at once, replacing what plays there (crossfading over defaultMix) and dropping queued
    // entries. Throws std::invalid_argument for an unknown animation or a negative track.
    TrackEntryId setAnimation(int track, const std::string& name, bool loop);
    // Queues name after the last entry of track. delay > 0: start that many seconds (of the previous entry's track
    // time) after the previous entry started; delay <= 0: at the previous entry's end plus delay. An empty track
    // starts it after delay seconds.
    TrackEntryId addAnimation(int track, const std::string& name, bool loop, float delay, float mixDuration = 0);
    // Fades the track out to the setup pose over mixDuration.
    TrackEntryId setEmptyAnimation(int track, float mixDuration);
    TrackEntryId addEmptyAnimation(int track, float mixDuration, float delay);
    void clearTrack(int track);
    void clearTracks();

    // nullptr once the entry's end callback has run, or for an id that never named an entry.
    TrackEntry* entry(TrackEntryId id);
    const TrackEntry* entry(TrackEntryId id) const;
    TrackEntryId current(int track) const;
    // Moves the entry to a track time (see the rules on events); false for a stale id.
    bool setTrackTime(TrackEntryId id, float time);

    void update(float dt);
    // Poses the skeleton: setup pose, then every track in order, then the world transforms.
    void apply(Skeleton& skeleton) const;

    // Called for every entry's events, after the entry's own callback.
    std::function<void(TrackEntryId, const Event&)> onEvent;

private:
    enum class Note { Event, Complete, End };
    struct Queued {
        Note note;
        TrackEntryId entry;
        const Event* event = nullptr;
    };
    TrackEntryId make(int track, const Animation* animation, bool loop);
    TrackEntryId queue(int track, const Animation* animation, bool loop, float delay, float mixDuration);
    void dropQueued(TrackEntryId first);
    void advanceMixing(TrackEntry& e, float dt);
    void note(Note n, TrackEntryId id, const Event* event = nullptr) { queue_.push_back({n, id, event}); }
    void release(TrackEntryId id);
    void endEntry(TrackEntryId id); // ends it and everything it mixes from
    void replace(int track, TrackEntryId id);
    void advance(TrackEntry& e, TrackEntryId id, float dt, bool fireEvents);
    TrackEntryId& trackRef(int track);
    void applyEntry(const TrackEntry& e, LocalPose& pose, std::size_t depth) const;
    void dispatch();
    const Animation* find(const std::string& name) const;

    std::shared_ptr<const SkeletonData> data_;
    SlotMap<TrackEntry, TrackEntryId> entries_;
    std::vector<std::unique_ptr<TrackEntry>> spareEntries_; // released entries, cleared, for make()
    std::vector<TrackEntryId> tracks_;
    std::vector<Queued> queue_;
    std::vector<const Event*> scratch_;
    // Two poses per level of crossfade nesting, kept between frames so that blending allocates nothing; each in
    // its own allocation so that a deeper level added during a blend leaves the outer levels' poses in place.
    mutable std::vector<std::unique_ptr<LocalPose>> mixPoses_;
    bool dispatching_ = false;
};

} // namespace engine::skeleton
