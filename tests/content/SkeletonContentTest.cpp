// The first character's baked skeletons as the game plays them: they load against their atlas, the swing's
// events fire once each at their authored times with the blade on the strike point, loops close, the hands
// keep hold of the axe, and the explosion ends with nothing shown.
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "JsonFile.h"
#include "SkeletonBaker.h"

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace grove::baker;
namespace fs = std::filesystem;
namespace sk = engine::skeleton;

namespace {

fs::path baked() {
    return grove::test::buildDir() / "content";
}

nlohmann::ordered_json config() {
    return readJsonFile(baked() / "data" / "characters" / "character1.json");
}

std::shared_ptr<const sk::SkeletonData> load(const std::string& rel) {
    return sk::SkeletonLoader::loadFile(baked() / rel);
}

// Poses the skeleton at time t of the animation and returns what it would draw. The reset comes
// first because callers reuse one skeleton, and a value this animation does not set could
// otherwise stay from the previous call. World transforms are updated after apply so that they
// match the new pose. The skeleton is left in that pose, which lets callers read bone transforms
// afterwards.
sk::SkeletonDrawList poseAt(sk::Skeleton& skeleton, const sk::Animation& anim, float t) {
    skeleton.setToSetupPose();
    anim.apply(skeleton.data(), skeleton.pose(), t);
    skeleton.updateWorldTransform();
    sk::SkeletonDrawList list;
    skeleton.draw(list);
    return list;
}

// Finds the first quad whose region ends in the suffix, so "_axe" matches both "normal_axe" and
// "rage_axe" and one test serves both figures. The length check keeps the subtraction from
// wrapping on names shorter than the suffix. The result points into the list, which must outlive
// it, and is null when nothing matches.
const sk::AttachmentQuad* quadOf(const sk::SkeletonDrawList& list, const std::string& regionSuffix) {
    for (const auto& q : list.quads)
        if (q.region.size() >= regionSuffix.size() &&
            q.region.compare(q.region.size() - regionSuffix.size(), regionSuffix.size(), regionSuffix) == 0)
            return &q;
    return nullptr;
}

bool insideQuad(const sk::AttachmentQuad& q, float x, float y) {
    // The quad is convex and wound counter-clockwise (bottom-left, bottom-right, top-right, top-left).
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = q.vertices[i];
        const auto& b = q.vertices[(i + 1) % 4];
        // The cross product is negative when the point lies to the right of the edge, which is
        // outside for this winding. For an edge from (0,0) to (2,0), the point (1,1) gives 2 and
        // passes, while (1,-1) gives -2 and fails. A point on an edge gives 0 and counts as
        // inside.
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0)
            return false;
    }
    return true;
}

// One playable form of the character: the configuration key it came from, used in failure
// messages, and its own copy of the settings under that key, so it stays valid after the
// configuration is gone.
struct Figure {
    std::string field;
    nlohmann::ordered_json data;
};

std::vector<Figure> figures() {
    const auto c = config();
    return {{"characterSpineObj", c.at("characterSpineObj")}, {"characterRageSpineObj", c.at("characterRageSpineObj")}};
}

// Every skeleton the configuration plays with looping animations, and the names of those loops.
std::vector<std::pair<std::string, std::string>> loops() {
    std::vector<std::pair<std::string, std::string>> out;
    // A std::function is used because the lambda has to call itself by name. It descends into the
    // children of an object even after taking loops from it, so nested skeletons are found at any
    // depth. A pair that occurs twice in the configuration is listed twice.
    std::function<void(const nlohmann::ordered_json&)> walk = [&](const nlohmann::ordered_json& v) {
        if (v.is_object()) {
            if (v.contains("skeleton"))
                for (const char* key : {"idleAnimationKey", "idleAnimation2Key"})
                    if (v.contains(key))
                        out.emplace_back(v["skeleton"].get<std::string>(), v[key].get<std::string>());
            for (const auto& child : v)
                walk(child);
        } else if (v.is_array()) {
            for (const auto& child : v)
                walk(child);
        }
    };
    walk(config());
    return out;
}

} // namespace

TEST(SkeletonContent, EverySkeletonLoadsAgainstTheRealAtlas) {
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(baked() / "skeletons")) {
        if (e.path().extension() != ".json")
            continue;
        const std::string rel = fs::relative(e.path(), baked()).generic_string();
        const auto doc = nlohmann::json::parse(grove::test::readFile(e.path()));
        EXPECT_EQ(SkeletonBaker::check(doc, rel, baked() / "atlases"), std::vector<std::string>{}) << rel;
        ++count;
    }
    // Without a lower bound, an empty skeletons folder would pass, as the loop above would check
    // nothing.
    EXPECT_GE(count, 11);
    for (const auto& f : figures()) {
        const auto data = load(f.data.at("skeleton").get<std::string>());
        for (const char* key : {"idleAnimationKey", "idleAnimation2Key", "hitAnimationKey"})
            EXPECT_NE(data->findAnimation(f.data.at(key).get<std::string>()), nullptr) << f.field << " " << key;
    }
}

TEST(SkeletonContent, EachSwingEventFiresOnceAtItsAuthoredTimeWithTheBladeOnTheStrikePoint) {
    for (const auto& f : figures()) {
        const std::string rel = f.data.at("skeleton").get<std::string>();
        const auto data = load(rel);
        const std::string swing = f.data.at("hitAnimationKey").get<std::string>();
        const sk::Animation* anim = data->findAnimation(swing);
        ASSERT_NE(anim, nullptr) << rel;
        // The times the file states, read independently of the loader.
        std::map<std::string, float> authored;
        const auto file = readJsonFile(baked() / rel);
        // Keyed by event name, so the times below can be looked up by the name the configuration
        // gives.
        for (const auto& e : file.at("animations").at(swing).at("events"))
            authored[e.at("name").get<std::string>()] = e.at("time").get<float>();

        sk::AnimationState state(data);
        std::vector<std::pair<std::string, float>> fired;
        state.onEvent = [&](sk::TrackEntryId, const sk::Event& e) { fired.emplace_back(e.name, e.time); };
        bool completed = false;
        const auto id = state.setAnimation(0, swing, false);
        state.entry(id)->onComplete = [&](sk::TrackEntryId) { completed = true; };
        // The cap of 600 frames, 10 s at 60 frames a second, ends the loop if the swing never
        // completes; the assertion after it then reports that.
        for (int frame = 0; frame < 600 && !completed; ++frame)
            state.update(1.0f / 60.0f);
        ASSERT_TRUE(completed) << rel;

        std::map<std::string, float> at;
        for (const char* key : {"hitStartEvent", "hitDieEvent", "lateHitEvent"}) {
            const std::string name = f.data.at(key).get<std::string>();
            const auto n = std::count_if(fired.begin(), fired.end(), [&](const auto& e) { return e.first == name; });
            EXPECT_EQ(n, 1) << rel << " " << name;
            ASSERT_TRUE(authored.contains(name)) << rel << " " << name;
            // The event must carry its keyed time and not the time of the frame that passed it.
            // Frames are about 16.7 ms apart, so a key at 0.25 s falls on a frame but one at 0.26
            // s does not.
            for (const auto& [firedName, time] : fired) {
                if (firedName == name) {
                    EXPECT_FLOAT_EQ(time, authored[name]) << rel << " " << name;
                }
            }
            // The event has to lie strictly inside the swing, neither on its first moment nor on
            // its last.
            EXPECT_GT(authored[name], 0.0f) << rel << " " << name;
            EXPECT_LT(authored[name], anim->duration) << rel << " " << name;
            // Stored under the configuration's field and not the event's own name, so the order
            // checks below read the same for both figures even if their events are named
            // differently.
            at[key] = authored[name];
        }
        // The strike comes first; the freeze pose and the late mark follow it.
        EXPECT_LT(at["hitStartEvent"], at["hitDieEvent"]) << rel;
        EXPECT_LT(at["hitStartEvent"], at["lateHitEvent"]) << rel;

        // At the strike the blade lies on the skeleton's origin, the point the scene puts on the log path.
        sk::Skeleton skeleton(data);
        // The list is kept in a variable because the axe pointer refers into it.
        const auto list = poseAt(skeleton, *anim, at["hitStartEvent"]);
        const auto* axe = quadOf(list, "_axe");
        ASSERT_NE(axe, nullptr) << rel;
        EXPECT_TRUE(insideQuad(*axe, 0, 0)) << rel;
        // And before the swing starts it does not.
        const auto ready = poseAt(skeleton, *anim, 0);
        EXPECT_FALSE(insideQuad(*quadOf(ready, "_axe"), 0, 0)) << rel;
    }
}

TEST(SkeletonContent, LoopsEndInThePoseTheyStartIn) {
    const auto all = loops();
    EXPECT_GE(all.size(), 14u); // two figures, four scenery pieces, the ground grass and three fires
    for (const auto& [rel, name] : all) {
        const auto data = load(rel);
        const sk::Animation* anim = data->findAnimation(name);
        ASSERT_NE(anim, nullptr) << rel << " " << name;
        sk::Skeleton skeleton(data);
        const auto start = poseAt(skeleton, *anim, 0);
        const auto end = poseAt(skeleton, *anim, anim->duration);
        // This has to stop the test, because the loop below indexes both lists with the same i.
        ASSERT_EQ(start.quads.size(), end.quads.size()) << rel << " " << name;
        for (size_t i = 0; i < start.quads.size(); ++i) {
            // Comparing regions position by position also catches a changed draw order or a
            // swapped picture, which corner positions alone could miss.
            EXPECT_EQ(start.quads[i].region, end.quads[i].region) << rel << " " << name;
            for (size_t k = 0; k < 4; ++k) {
                // Half a design pixel.
                EXPECT_NEAR(start.quads[i].vertices[k].x, end.quads[i].vertices[k].x, 0.5f) << rel << " " << name;
                EXPECT_NEAR(start.quads[i].vertices[k].y, end.quads[i].vertices[k].y, 0.5f) << rel << " " << name;
            }
            // Opacity is compared as well, since a piece could return to its place and still pop
            // in brightness when the loop restarts.
            EXPECT_NEAR(start.quads[i].color.a, end.quads[i].color.a, 0.01f) << rel << " " << name;
        }
    }
}

TEST(SkeletonContent, BothHandsKeepHoldOfTheAxeInEveryAnimation) {
    for (const auto& f : figures()) {
        const std::string rel = f.data.at("skeleton").get<std::string>();
        const auto data = load(rel);
        sk::Skeleton skeleton(data);
        const int axe = data->findBone("axe"), back = data->findBone("hand_back");
        ASSERT_GE(axe, 0);
        ASSERT_GE(back, 0);
        for (const auto& anim : data->animations) {
            float worst = 0, worstTime = 0;
            // Sampling at 240 steps a second takes four poses for every frame at 60 frames a
            // second, so a slip between two frames is seen too.
            for (float t = 0; t <= anim.duration; t += 1.0f / 240.0f) {
                // The returned draw list is not needed; the call is made for the bone transforms
                // it leaves in the skeleton.
                poseAt(skeleton, anim, t);
                // The back fist closes 30 px down its own axis; it must sit on the handle line.
                const auto& a = skeleton.boneWorld(axe);
                const glm::vec2 grip = skeleton.boneWorld(back).apply(0, -30);
                // The pair (b, d) is the axe bone's y axis in world space. Scaling it to length 1
                // makes the cross product below a distance in pixels, whatever the bone's scale.
                const glm::vec2 along = glm::vec2(a.b, a.d) / std::hypot(a.b, a.d);
                const glm::vec2 d = grip - glm::vec2(a.tx, a.ty);
                // This is the distance from the grip to the line through the axe bone, so sliding
                // along the handle costs nothing. With along = (0, 1) and d = (5, -40), the result
                // is 5.
                const float off = std::abs(d.x * along.y - d.y * along.x);
                if (off > worst)
                    worst = off, worstTime = t;
            }
            // Half the handle's thickness is 13 px, so a grip less than 8 px off the line still
            // lies within the wood.
            EXPECT_LT(worst, 8.0f) << rel << " " << anim.name << " at " << worstTime; // the handle is 26 px thick
        }
    }
}

TEST(SkeletonContent, TheExplosionEndsWithNothingShown) {
    const auto c = config();
    const auto& effect = c.at("effectAnimations").at("explosion");
    const auto data = load(effect.at("skeleton").get<std::string>());
    const sk::Animation* boom = data->findAnimation(effect.at("boomAnimationKey").get<std::string>());
    ASSERT_NE(boom, nullptr);
    sk::Skeleton skeleton(data);
    // Something must be visible shortly after the start, or the empty end would prove nothing.
    EXPECT_FALSE(poseAt(skeleton, *boom, 0.02f).quads.empty());
    EXPECT_TRUE(poseAt(skeleton, *boom, boom->duration).quads.empty());
    // Played as the barrel plays it, the last frame drawn before completion is already empty.
    sk::AnimationState state(data);
    const auto id = state.setAnimation(0, boom->name, false);
    state.setTrackTime(id, 0.02f);
    bool completed = false;
    state.entry(id)->onComplete = [&](sk::TrackEntryId) { completed = true; };
    // Steps of 1/60 s may carry the track past the animation's end, so the pose applied afterwards
    // must be empty there as well, not just at the exact duration tested above.
    while (!completed)
        state.update(1.0f / 60.0f);
    state.apply(skeleton);
    sk::SkeletonDrawList list;
    skeleton.draw(list);
    EXPECT_TRUE(list.quads.empty());
}

TEST(SkeletonContent, TheSwingStartsFromTheIdlePose) {
    for (const auto& f : figures()) {
        const auto data = load(f.data.at("skeleton").get<std::string>());
        sk::Skeleton skeleton(data);
        // The swing's quads are kept in their own list, so the same skeleton can be posed again
        // for each idle. Matching first poses let the swing take over from the start of either
        // idle without a visible jump.
        const auto swing = poseAt(skeleton, *data->findAnimation(f.data.at("hitAnimationKey").get<std::string>()), 0);
        for (const char* key : {"idleAnimationKey", "idleAnimation2Key"}) {
            const auto idle = poseAt(skeleton, *data->findAnimation(f.data.at(key).get<std::string>()), 0);
            ASSERT_EQ(idle.quads.size(), swing.quads.size());
            for (size_t i = 0; i < idle.quads.size(); ++i)
                for (size_t k = 0; k < 4; ++k) {
                    EXPECT_NEAR(idle.quads[i].vertices[k].x, swing.quads[i].vertices[k].x, 0.5f) << f.field << key;
                    EXPECT_NEAR(idle.quads[i].vertices[k].y, swing.quads[i].vertices[k].y, 0.5f) << f.field << key;
                }
        }
    }
}
