/*
 * Checks how AnimationState advances tracks, fires callbacks, mixes entries and poses a skeleton.
 * The tests set or queue animations, step time with update() and then call apply() to write the
 * pose, whose arm rotation is compared with values worked out by hand. In the fixture, "swing"
 * turns the arm from 0 to -90 degrees in one second and "spin" turns it the other way at 90
 * degrees per second. Entries are referred to by id, and looking one up after it has ended gives
 * null.
 */
#include "SkeletonFixture.h"

#include "engine/log/Log.h"
#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::skeleton;

namespace {

struct Recorder {
    std::vector<std::string> notes;
    // The id must belong to a live entry, as the lookup is not checked. The callbacks keep a
    // pointer to this recorder, so it must not move or go away while the state can still call
    // them.
    void attach(AnimationState& state, TrackEntryId id, const std::string& tag) {
        TrackEntry* e = state.entry(id);
        e->onEvent = [this, tag](TrackEntryId, const Event& ev) { notes.push_back(tag + " event " + ev.name); };
        e->onComplete = [this, tag](TrackEntryId) { notes.push_back(tag + " complete"); };
        e->onEnd = [this, tag](TrackEntryId) { notes.push_back(tag + " end"); };
    }
    int count(const std::string& note) const { return static_cast<int>(std::count(notes.begin(), notes.end(), note)); }
};

void run(AnimationState& s, float seconds, float step) {
    // The small margin keeps a rounded sum that falls just short of the target from adding an
    // extra step.
    for (float t = 0; t < seconds - 1e-6f; t += step)
        s.update(step);
}

float armRotation(const Skeleton& sk) {
    return sk.pose().bones[1].rotation;
}

} // namespace

TEST(AnimationState, EventFiresOncePerPassWhateverTheStep) {
    // 0.3 lands on neither the event at 0.5 nor the end at 1.0. The event has to be found between
    // 0.3 and 0.6, and the completion between 0.9 and 1.2.
    for (float step : {1.0f / 60.0f, 0.1f, 0.25f, 0.5f, 0.3f}) {
        AnimationState s(fixture::chopper());
        Recorder r;
        r.attach(s, s.setAnimation(0, "swing", false), "swing");
        run(s, 3.0f, step);
        EXPECT_EQ(r.count("swing event hit"), 1) << "step " << step;
        EXPECT_EQ(r.count("swing event die"), 1) << "step " << step;
        EXPECT_EQ(r.count("swing complete"), 1) << "step " << step;
        // A finished entry stays on its track until something replaces it, so it completes without
        // ending.
        EXPECT_EQ(r.count("swing end"), 0);
    }
}

TEST(AnimationState, LoopingEntryFiresEventsAndCompletesOncePerLoop) {
    // With a step of 2.5 s a single update spans several loops of one second, and each pass must
    // still report its own event and completion.
    for (float step : {1.0f / 60.0f, 0.25f, 2.5f}) {
        AnimationState s(fixture::chopper());
        Recorder r;
        r.attach(s, s.setAnimation(0, "swing", true), "swing");
        run(s, 5.0f, step);
        EXPECT_EQ(r.count("swing event hit"), 5) << "step " << step;
        EXPECT_EQ(r.count("swing complete"), 5) << "step " << step;
    }
    // Events at the very start and the very end of a loop both fire once per pass.
    AnimationState s(fixture::chopper());
    Recorder r;
    r.attach(s, s.setAnimation(0, "spin", true), "spin");
    // Steps of 0.25 add up without rounding, so the run stops exactly on the loop boundary at 3.0.
    // The event at the end of the third pass fires, but the one at the start of a fourth does not.
    run(s, 3.0f, 0.25f);
    EXPECT_EQ(r.count("spin event late"), 3);
    EXPECT_EQ(r.count("spin event hit"), 3);
}

TEST(AnimationState, EventCarriesItsValuesAndDefaults) {
    AnimationState s(fixture::chopper());
    std::vector<Event> seen;
    // A handler on the state itself receives the events of its entries without being attached to
    // each of them.
    s.onEvent = [&](TrackEntryId, const Event& e) { seen.push_back(e); };
    s.setAnimation(0, "swing", false);
    run(s, 1.0f, 0.1f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "hit");
    EXPECT_EQ(seen[0].intValue, 7);
    EXPECT_FLOAT_EQ(seen[0].time, 0.5f);
    EXPECT_EQ(seen[1].stringValue, "freeze");
    EXPECT_FLOAT_EQ(seen[1].floatValue, 1.5f);
}

TEST(AnimationState, NonLoopingEntryCompletesAtItsEndAndHoldsThePose) {
    AnimationState s(fixture::chopper());
    Skeleton sk(fixture::chopper());
    Recorder r;
    TrackEntryId id = s.setAnimation(0, "swing", false);
    r.attach(s, id, "swing");
    run(s, 0.9f, 0.1f);
    EXPECT_EQ(r.count("swing complete"), 0);
    s.update(0.1f);
    EXPECT_EQ(r.count("swing complete"), 1);
    s.update(0.5f);
    s.apply(sk);
    EXPECT_FLOAT_EQ(armRotation(sk), -90.0f);
    // 1.5 s have been played, but the animation time is held at the length of 1.0, which keeps the
    // arm at -90.
    EXPECT_FLOAT_EQ(s.entry(id)->animationTime(), 1.0f);
}

TEST(AnimationState, TimeScalesMultiply) {
    AnimationState s(fixture::chopper());
    Recorder r;
    TrackEntryId id = s.setAnimation(0, "swing", false);
    r.attach(s, id, "swing");
    s.timeScale = 2.0f;
    s.entry(id)->timeScale = 2.0f;
    // The scales give 2 * 2 = 4, so 0.24 s plays 0.96 s and stays short of the end. Another 0.01 s
    // brings it to exactly 1.0.
    s.update(0.24f);
    EXPECT_EQ(r.count("swing complete"), 0);
    s.update(0.01f);
    EXPECT_EQ(r.count("swing complete"), 1);
    EXPECT_FLOAT_EQ(s.entry(id)->trackTime(), 1.0f);
}

TEST(AnimationState, SettingTrackTimeBackMovesThePoseAndFiresOnlyWhatIsPlayedAgain) {
    AnimationState s(fixture::chopper());
    Skeleton sk(fixture::chopper());
    Recorder r;
    TrackEntryId id = s.setAnimation(0, "swing", false);
    r.attach(s, id, "swing");
    run(s, 0.9f, 0.1f);
    EXPECT_EQ(r.count("swing event hit"), 1);
    EXPECT_EQ(r.count("swing event die"), 1);

    ASSERT_TRUE(s.setTrackTime(id, 0.6f)); // back past "die" but not past "hit"
    s.entry(id)->timeScale = 0.0f;         // frozen, like a player settling on a pose
    s.update(0.1f);
    s.apply(sk);
    // -90 * 0.6 = -54. With a time scale of 0 the update leaves the entry at 0.6, so both the pose
    // and the silence come from the jump alone.
    EXPECT_NEAR(armRotation(sk), -54.0f, 1e-4f);
    EXPECT_EQ(r.count("swing event die"), 1) << "a jump fires nothing";

    s.entry(id)->timeScale = 1.0f;
    // Plays from 0.6 to 1.1, passing "die" a second time and reaching the end for the first time.
    run(s, 0.5f, 0.1f);
    EXPECT_EQ(r.count("swing event hit"), 1) << "hit lies before the new time and is not replayed";
    EXPECT_EQ(r.count("swing event die"), 2) << "die is played through again";
    EXPECT_EQ(r.count("swing complete"), 1);
}

TEST(AnimationState, CrossfadeBlendsThenEndsTheOldEntry) {
    AnimationState s(fixture::chopper());
    Skeleton sk(fixture::chopper());
    Recorder r;
    TrackEntryId spin = s.setAnimation(0, "spin", true);
    r.attach(s, spin, "spin");
    s.update(0.5f); // spin at 45 degrees
    // Set before the next setAnimation, so that the change to swing takes 0.4 s.
    s.defaultMix = 0.4f;
    TrackEntryId swing = s.setAnimation(0, "swing", false);
    r.attach(s, swing, "swing");
    s.update(0.2f); // spin at 63, swing at -18, half mixed
    s.apply(sk);
    // The old entry keeps moving while it is mixed out: spin is at 0.7 s and swing at 0.2 s, and
    // 0.2 / 0.4 weighs them equally, giving 22.5.
    EXPECT_NEAR(armRotation(sk), (63.0f - 18.0f) * 0.5f, 1e-3f);
    EXPECT_EQ(r.count("spin end"), 0);
    EXPECT_EQ(r.count("spin event hit"), 0) << "an entry being mixed out fires no events";
    s.update(0.2f);
    EXPECT_EQ(r.count("spin end"), 1);
    EXPECT_EQ(s.entry(spin), nullptr);
    s.apply(sk);
    // The mix is over, so the pose is that of swing alone: 0.4 s * -90 = -36.
    EXPECT_NEAR(armRotation(sk), -36.0f, 1e-3f);
    s.update(1.0f);
    EXPECT_EQ(r.count("spin end"), 1);
}

TEST(AnimationState, QueuedEntryStartsAtThePreviousEnd) {
    AnimationState s(fixture::chopper());
    Recorder r;
    TrackEntryId swing = s.setAnimation(0, "swing", false);
    r.attach(s, swing, "swing");
    // A delay of 0 means starting when the previous entry ends, not at once.
    TrackEntryId idle = s.addAnimation(0, "idle", true, 0.0f);
    r.attach(s, idle, "idle");
    run(s, 0.9f, 0.1f);
    EXPECT_EQ(s.current(0), swing);
    s.update(0.15f);
    EXPECT_EQ(s.current(0), idle);
    // The time beyond the end is carried over: 0.9 + 0.15 - 1.0 = 0.05.
    EXPECT_NEAR(s.entry(idle)->trackTime(), 0.05f, 1e-5f);
    EXPECT_EQ(r.notes, (std::vector<std::string>{"swing event hit", "swing event die", "swing complete", "swing end"}));

    // A positive delay counts from the previous entry's start; an empty track waits it out.
    AnimationState s2(fixture::chopper());
    TrackEntryId later = s2.addAnimation(1, "spin", false, 0.5f);
    s2.update(0.4f);
    // A waiting entry on an empty track can already be looked up, with a negative track time that
    // counts up to its start.
    EXPECT_LT(s2.entry(later)->trackTime(), 0.0f);
    s2.update(0.2f);
    EXPECT_NEAR(s2.entry(later)->trackTime(), 0.1f, 1e-5f);
}

TEST(AnimationState, EmptyAnimationFadesBackToSetup) {
    AnimationState s(fixture::chopper());
    Skeleton sk(fixture::chopper());
    s.setAnimation(0, "swing", false);
    s.update(1.0f);
    TrackEntryId empty = s.setEmptyAnimation(0, 0.5f);
    s.update(0.25f);
    s.apply(sk);
    // 0.25 of the 0.5 s mix has passed, so half of swing's final -90 is left.
    EXPECT_NEAR(armRotation(sk), -45.0f, 1e-3f);
    s.update(0.3f);
    s.apply(sk);
    EXPECT_FLOAT_EQ(armRotation(sk), 0.0f);
    // The empty entry stays on the track after its mix has finished.
    EXPECT_NE(s.entry(empty), nullptr);

    // Queued empty animation after a delay.
    s.setAnimation(0, "spin", false);
    s.addEmptyAnimation(0, 0.0f, 0.5f);
    s.update(0.6f);
    s.apply(sk);
    // Spin alone would be at 54 degrees after 0.6 s, so 0 shows that the queued empty entry has
    // taken over.
    EXPECT_FLOAT_EQ(armRotation(sk), 0.0f);
}

TEST(AnimationState, ClearTracksEndsEveryEntryFromUpdate) {
    AnimationState s(fixture::chopper());
    Recorder r;
    r.attach(s, s.setAnimation(0, "spin", true), "spin");
    r.attach(s, s.setAnimation(1, "idle", true), "idle");
    TrackEntryId queued = s.addAnimation(1, "swing", false, 5.0f);
    s.update(0.1f);
    s.clearTracks();
    // clearTracks itself reports no end. At most the event at the start of spin has been noted,
    // from the update before it.
    EXPECT_TRUE(r.notes.empty() || r.notes == std::vector<std::string>{"spin event late"});
    r.notes.clear();
    // A step of zero is enough to deliver the pending end callbacks, which arrive in track order.
    s.update(0.0f);
    EXPECT_EQ(r.notes, (std::vector<std::string>{"spin end", "idle end"}));
    EXPECT_EQ(s.entry(queued), nullptr);
    EXPECT_FALSE(s.current(0));
}

TEST(AnimationState, CallbackReplacingItsEntryDropsItsLaterNotes) {
    AnimationState s(fixture::chopper());
    Recorder r;
    TrackEntryId swing = s.setAnimation(0, "swing", false);
    r.attach(s, swing, "swing");
    // Replaces only the event callback set by attach, so completion and end are still recorded.
    s.entry(swing)->onEvent = [&](TrackEntryId, const Event& e) {
        r.notes.push_back("swing event " + e.name);
        // Replaces the entry from inside its own callback, in the middle of an update. The old
        // entry's later "die" and completion are dropped, but its end is still reported, and the
        // new entry notes nothing in this update.
        if (e.name == "hit")
            r.attach(s, s.setAnimation(0, "swing", false), "again");
    };
    s.update(1.0f); // hit and die in the same update
    EXPECT_EQ(r.notes, (std::vector<std::string>{"swing event hit", "swing end"}));
    EXPECT_EQ(s.entry(swing), nullptr);
}

TEST(AnimationState, FailingCallbackIsLoggedAndOthersStillRun) {
    std::vector<std::string> logged;
    engine::Log::setSink([&](engine::LogLevel, std::string_view, std::string_view m) { logged.emplace_back(m); });
    AnimationState s(fixture::chopper());
    Recorder r;
    TrackEntryId swing = s.setAnimation(0, "swing", false);
    r.attach(s, swing, "swing");
    s.entry(swing)->onEvent = [](TrackEntryId, const Event&) { throw std::runtime_error("bad handler"); };
    EXPECT_NO_THROW(s.update(1.0f));
    engine::Log::setSink({});
    EXPECT_EQ(r.count("swing complete"), 1);
    // One message for each of the two events: the first throw stops neither the second event nor
    // the completion.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("bad handler"), std::string::npos);
}

TEST(AnimationState, UnknownAnimationIsRefused) {
    AnimationState s(fixture::chopper());
    EXPECT_THROW(s.setAnimation(0, "dance", true), std::invalid_argument);
    EXPECT_THROW(s.addAnimation(0, "dance", true, 0), std::invalid_argument);
    // The refused calls leave the track empty.
    EXPECT_FALSE(s.current(0));
}

TEST(AnimationState, StateMayMoveWhileEntriesPlay) {
    std::vector<AnimationState> states;
    states.emplace_back(fixture::chopper());
    states[0].setAnimation(0, "swing", false);
    states[0].setEmptyAnimation(1, 0.2f);
    for (int i = 0; i < 8; ++i)
        states.emplace_back(fixture::chopper()); // reallocates, moving the first state
    Skeleton sk(fixture::chopper());
    // The moved state must still play its entries: 0.5 s of swing gives -45, and the empty entry
    // on track 1 does not change that.
    states[0].update(0.5f);
    states[0].apply(sk);
    EXPECT_NEAR(armRotation(sk), -45.0f, 1e-3f);
}
