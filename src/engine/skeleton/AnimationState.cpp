/*
 * Moves track entries through time, mixes their poses and reports events, completions and ends.
 * Each track slot holds the id of its playing entry; next_ leads to the queued entries and
 * mixingFrom_ to those fading out. update() advances the times and notes what happened in queue_,
 * then dispatch() runs the callbacks and releases ended entries, so an ended entry can still be
 * looked up until its End note is handled. apply() leaves times and links alone and only builds
 * the pose.
 */
#include "engine/skeleton/AnimationState.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::skeleton {

namespace {

constexpr const char* kTag = "skeleton";
constexpr int kMaxLoopsPerUpdate = 64; // a huge step on a short loop reports this many passes at most

// Nothing the callback throws while running gets out, so dispatch() goes on to the next note and
// reaches the lines that clear its queue and flag.
template <class Fn, class... Args> void guarded(const char* what, const Fn& fn, Args&&... args) {
    if (!fn)
        return;
    auto copy = fn; // the callback may replace itself
    try {
        copy(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        Log::error(kTag, "{} callback failed: {}", what, e.what());
    } catch (...) {
        Log::error(kTag, "{} callback failed with an unknown exception", what);
    }
}

// One zero-length animation shared by every state, so entries never point into a state that may move.
const Animation& emptyAnimation() {
    static const Animation empty{"<empty>", 0, {}, {}, {}, {}, {}};
    return empty;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Turns the shorter way round. From 350 to 10 the difference is -340, plus 540 is 200, less 180 is
// 20, so the angle runs from 350 up to 370. The inner fmod keeps the sum positive for the outer
// one. The result is not wrapped back into 0 to 360.
float lerpAngle(float a, float b, float t) {
    const float diff = std::fmod(std::fmod(b - a, 360.0f) + 540.0f, 360.0f) - 180.0f;
    return a + diff * t;
}

// The loops follow the sizes of out, so from and to need at least as many bones and slot colours;
// applyEntry ensures this by copying the same pose into both.
void blend(const LocalPose& from, const LocalPose& to, float t, LocalPose& out) {
    for (size_t i = 0; i < out.bones.size(); ++i) {
        const BoneLocal& a = from.bones[i];
        const BoneLocal& b = to.bones[i];
        out.bones[i] = BoneLocal{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerpAngle(a.rotation, b.rotation, t),
                                 lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t)};
    }
    for (size_t i = 0; i < out.slotColors.size(); ++i) {
        const Color& a = from.slotColors[i];
        const Color& b = to.slotColors[i];
        out.slotColors[i] = Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
    }
    const LocalPose& discrete = t < 0.5f ? from : to;
    out.slotAttachments = discrete.slotAttachments;
    out.drawOrder = discrete.drawOrder;
}

} // namespace

float TrackEntry::duration() const {
    return animation_ ? animation_->duration : 0.0f;
}

float TrackEntry::animationTime() const {
    const float d = duration();
    const float t = std::max(trackTime_, 0.0f);
    // Must come before the fmod, which gives NaN for a zero duration. With a duration of 2 and a
    // track time of 5, a looping entry yields 1 and any other yields 2.
    if (d <= 0)
        return 0;
    return loop ? std::fmod(t, d) : std::min(t, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (!data_)
        throw std::invalid_argument("AnimationState needs skeleton data");
}

const Animation* AnimationState::find(const std::string& name) const {
    const Animation* a = data_->findAnimation(name);
    if (!a)
        throw std::invalid_argument("Unknown animation '" + name + "' in skeleton '" + data_->name + "'");
    return a;
}

// Grows the track table on demand. The reference lasts until a higher track grows it again; make()
// leaves tracks_ alone, so queue() may hold the reference across that call.
TrackEntryId& AnimationState::trackRef(int track) {
    if (track < 0)
        throw std::invalid_argument("Negative animation track");
    if (static_cast<size_t>(track) >= tracks_.size())
        tracks_.resize(static_cast<size_t>(track) + 1);
    return tracks_[static_cast<size_t>(track)];
}

TrackEntry* AnimationState::entry(TrackEntryId id) {
    return entries_.get(id);
}

const TrackEntry* AnimationState::entry(TrackEntryId id) const {
    return const_cast<AnimationState*>(this)->entry(id);
}

TrackEntryId AnimationState::current(int track) const {
    return track >= 0 && static_cast<size_t>(track) < tracks_.size() ? tracks_[static_cast<size_t>(track)]
                                                                     : TrackEntryId{};
}

TrackEntryId AnimationState::make(int track, const Animation* animation, bool loop) {
    std::unique_ptr<TrackEntry> e;
    if (spareEntries_.empty()) {
        e = std::make_unique<TrackEntry>();
    } else {
        e = std::move(spareEntries_.back());
        spareEntries_.pop_back();
    }
    // A spare was reset by release(), so it matches a new entry and only these three fields need a
    // value.
    e->animation_ = animation;
    e->track_ = track;
    e->loop = loop;
    return entries_.insert(std::move(e));
}

void AnimationState::release(TrackEntryId id) {
    // Entries are kept for the next animation set (a looping scenery object sets one every few seconds);
    // reset at once, so the callbacks' captures go now, as before.
    constexpr std::size_t maxSpares = 16;
    if (auto e = entries_.remove(id)) {
        *e = TrackEntry{};
        if (spareEntries_.size() < maxSpares)
            spareEntries_.push_back(std::move(e));
    }
}

void AnimationState::dropQueued(TrackEntryId first) {
    while (TrackEntry* e = entry(first)) {
        // Read before release(), which resets the entry and its link. Queued entries never
        // started, so they get no End note.
        const TrackEntryId next = e->next_;
        release(first);
        first = next;
    }
}

// ended_ makes sure that an entry gets a single End note. The call then follows mixingFrom_: if C
// fades in over B while B still fades in over A, ending C notes the ends of C, B and A in that
// order. A missing entry stops the chain.
void AnimationState::endEntry(TrackEntryId id) {
    TrackEntry* e = entry(id);
    if (!e || e->ended_)
        return;
    e->ended_ = true;
    // Set only when a callback caused the end; an end that comes from update() itself lets the
    // entry's earlier notes run.
    e->silenced_ = dispatching_;
    const TrackEntryId from = e->mixingFrom_;
    e->mixingFrom_ = {};
    note(Note::End, id);
    endEntry(from);
}

void AnimationState::replace(int track, TrackEntryId id) {
    TrackEntryId& slot = trackRef(track);
    TrackEntry* incoming = entry(id);
    incoming->started_ = true;
    if (TrackEntry* cur = entry(slot)) {
        dropQueued(cur->next_);
        cur->next_ = {};
        // With a fade the old entry lives on as mixingFrom_, and advanceMixing() ends it later. On
        // an empty track there is nothing to fade from, so the new entry shows in full at once.
        if (incoming->mixDuration > 0)
            incoming->mixingFrom_ = slot;
        else
            endEntry(slot);
    }
    slot = id;
}

TrackEntryId AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* a = find(name);
    // Called for its check: a negative track throws here, before make() puts an entry into
    // entries_ that no track would refer to.
    trackRef(track);
    TrackEntryId id = make(track, a, loop);
    entry(id)->mixDuration = defaultMix;
    replace(track, id);
    return id;
}

TrackEntryId AnimationState::setEmptyAnimation(int track, float mixDuration) {
    trackRef(track);
    TrackEntryId id = make(track, &emptyAnimation(), false);
    entry(id)->mixDuration = std::max(0.0f, mixDuration);
    replace(track, id);
    return id;
}

TrackEntryId AnimationState::queue(int track, const Animation* animation, bool loop, float delay, float mixDuration) {
    TrackEntryId& slot = trackRef(track);
    TrackEntryId id = make(track, animation, loop);
    TrackEntry* e = entry(id);
    e->mixDuration = std::max(0.0f, mixDuration);
    TrackEntry* last = entry(slot);
    if (!last) {
        // Nothing plays: start now, waiting out the delay as negative track time.
        e->trackTime_ = -std::max(0.0f, delay);
        e->started_ = true;
        slot = id;
        return id;
    }
    while (TrackEntry* n = entry(last->next_))
        last = n;
    // After an entry of duration 2, a delay of 3 gives 3, 0 gives 2, -0.5 gives 1.5 and -5 is held
    // at 0. A looping predecessor counts as one pass, so a delay of 0 takes over after its first
    // loop.
    e->delay_ = std::max(0.0f, delay > 0 ? delay : last->duration() + delay);
    last->next_ = id;
    return id;
}

TrackEntryId AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay,
                                          float mixDuration) {
    return queue(track, find(name), loop, delay, mixDuration);
}

TrackEntryId AnimationState::addEmptyAnimation(int track, float mixDuration, float delay) {
    return queue(track, &emptyAnimation(), false, delay, mixDuration);
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size())
        return;
    TrackEntryId& slot = tracks_[static_cast<size_t>(track)];
    if (TrackEntry* cur = entry(slot)) {
        dropQueued(cur->next_);
        cur->next_ = {};
        endEntry(slot);
    }
    // The entry leaves the pose at once, while its end callback waits for the next dispatch.
    slot = {};
}

void AnimationState::clearTracks() {
    for (size_t t = 0; t < tracks_.size(); ++t)
        clearTrack(static_cast<int>(t));
}

bool AnimationState::setTrackTime(TrackEntryId id, float time) {
    TrackEntry* e = entry(id);
    if (!e)
        return false;
    e->trackTime_ = time;
    return true;
}

void AnimationState::advance(TrackEntry& e, TrackEntryId id, float dt, bool fireEvents) {
    float from = e.trackTime_;
    const float to = from + dt * e.timeScale;
    e.trackTime_ = to;
    // Entries fading out pass fireEvents as false: their time moves but nothing is noted. A step
    // that stands still or goes backwards also ends here.
    if (!fireEvents || !(to > from))
        return;
    const Animation& a = *e.animation_;
    const float d = a.duration;
    if (d <= 0) {
        if (from <= 0 && to > 0)
            note(Note::Complete, id);
        return;
    }
    if (to <= 0)
        return;
    from = std::max(from, 0.0f);
    scratch_.clear();
    if (!e.loop) {
        // The end was reached in an earlier step, so Complete is not noted again. With d = 2, a
        // step from 1.9 to 2.1 completes, and the next one, from 2.1, returns here.
        if (from >= d)
            return;
        a.collectEvents(from, std::min(to, d), to >= d, scratch_);
        for (const Event* ev : scratch_)
            note(Note::Event, id, ev);
        if (to >= d)
            note(Note::Complete, id);
        return;
    }
    // k counts passes. With d = 1, a step from 0.8 to 2.3 covers 0.8 to 1 and 0 to 1, each with
    // its end included and a Complete, then 0 to 0.3 with its end left out for the next update to
    // pick up.
    const double k0 = std::floor(from / d);
    double k1 = std::floor(to / d);
    double k = k0;
    // Drops the oldest passes: the last 64 full ones and the current partial one remain.
    if (k1 - k0 > kMaxLoopsPerUpdate)
        k = k1 - kMaxLoopsPerUpdate;
    for (; k <= k1; ++k) {
        const float lo = k == k0 ? from - static_cast<float>(k0) * d : 0.0f;
        scratch_.clear();
        if (k < k1) {
            a.collectEvents(lo, d, true, scratch_);
            for (const Event* ev : scratch_)
                note(Note::Event, id, ev);
            note(Note::Complete, id);
        } else {
            a.collectEvents(lo, to - static_cast<float>(k1) * d, false, scratch_);
            for (const Event* ev : scratch_)
                note(Note::Event, id, ev);
        }
    }
}

void AnimationState::advanceMixing(TrackEntry& e, float dt) {
    TrackEntry* from = entry(e.mixingFrom_);
    if (!from)
        return;
    advance(*from, e.mixingFrom_, dt, false);
    // A fade that was itself interrupted carries on underneath, so nested fades advance and finish
    // from the innermost outwards.
    advanceMixing(*from, dt);
    e.mixTime_ += dt;
    if (e.mixTime_ >= e.mixDuration) {
        const TrackEntryId done = e.mixingFrom_;
        e.mixingFrom_ = {};
        endEntry(done);
    }
}

void AnimationState::update(float dt) {
    dt = std::max(0.0f, dt) * timeScale;
    for (size_t t = 0; t < tracks_.size(); ++t) {
        const TrackEntryId id = tracks_[t];
        TrackEntry* e = entry(id);
        if (!e)
            continue;
        advance(*e, id, dt, true);
        advanceMixing(*e, dt * e->timeScale);
        TrackEntry* next = entry(e->next_);
        if (next && e->trackTime_ >= next->delay_) {
            // The overshoot carries over: if the next entry is due at 1.5 and this one stands at
            // 1.6, the next starts at 0.1 and a chain of entries does not drift.
            next->trackTime_ = e->trackTime_ - next->delay_;
            const TrackEntryId nextId = e->next_;
            // Unlinked first, because replace() drops whatever still hangs on the old entry and
            // would release the very entry it is about to start.
            e->next_ = {};
            replace(static_cast<int>(t), nextId);
        }
    }
    dispatch();
}

void AnimationState::dispatch() {
    // A callback may call update(). Its notes then join the queue and the outer loop handles them,
    // which is why that loop rereads the size and copies each note: push_back may move the
    // storage.
    if (dispatching_)
        return;
    dispatching_ = true;
    for (size_t i = 0; i < queue_.size(); ++i) {
        const Queued q = queue_[i];
        TrackEntry* e = entry(q.entry);
        if (!e || (q.note != Note::End && e->silenced_))
            continue;
        switch (q.note) {
        case Note::Event: {
            guarded("animation event", e->onEvent, q.entry, *q.event);
            guarded("animation event", onEvent, q.entry, *q.event);
            break;
        }
        case Note::Complete:
            guarded("animation complete", e->onComplete, q.entry);
            break;
        case Note::End:
            guarded("animation end", e->onEnd, q.entry);
            // Released only after onEnd, so the callback can still look the entry up by its id.
            release(q.entry);
            break;
        }
    }
    queue_.clear();
    dispatching_ = false;
}

void AnimationState::applyEntry(const TrackEntry& e, LocalPose& pose, std::size_t depth) const {
    if (e.trackTime_ < 0)
        return;
    const TrackEntry* from = entry(e.mixingFrom_);
    if (!from || e.mixDuration <= 0) {
        e.animation_->apply(*data_, pose, e.animationTime());
        return;
    }
    // Each nesting level owns two poses: depth 0 uses 0 and 1, depth 1 uses 2 and 3. The recursive
    // call below therefore cannot overwrite the pair in use here.
    while (mixPoses_.size() < 2 * (depth + 1))
        mixPoses_.push_back(std::make_unique<LocalPose>());
    LocalPose& a = *mixPoses_[2 * depth];
    LocalPose& b = *mixPoses_[2 * depth + 1];
    a = pose;
    applyEntry(*from, a, depth + 1);
    // Both sides start from what the lower tracks left in pose, so a property that neither
    // animation keys blends between equal values and keeps that result.
    b = pose;
    e.animation_->apply(*data_, b, e.animationTime());
    blend(a, b, std::clamp(e.mixTime_ / e.mixDuration, 0.0f, 1.0f), pose);
}

void AnimationState::apply(Skeleton& skeleton) const {
    if (skeleton.data().bones.size() != data_->bones.size() || skeleton.data().slots.size() != data_->slots.size())
        throw std::invalid_argument("Skeleton does not match the animation state's skeleton data");
    LocalPose& pose = skeleton.pose();
    // Each call starts afresh, so a property that no track keys any more returns to its setup
    // value.
    data_->resetToSetupPose(pose);
    for (TrackEntryId id : tracks_)
        if (const TrackEntry* e = entry(id))
            applyEntry(*e, pose, 0);
    skeleton.updateWorldTransform();
}

} // namespace engine::skeleton
