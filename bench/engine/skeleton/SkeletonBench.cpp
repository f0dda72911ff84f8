/*
 * Times a frame of skeletal animation for four skeletons that share one rig. The rig is built as
 * JSON in memory and passed through SkeletonLoader before the timed loop. Each frame then advances
 * every AnimationState, applies it to the skeleton of the same index and draws that skeleton into
 * a shared list.
 */
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace engine::skeleton;
using nlohmann::json;

namespace {

// A character-sized rig: a chain of 40 bones, 24 slots, two animations keying every bone.
std::shared_ptr<const SkeletonData> character() {
    json j;
    j["format"] = 1;
    j["name"] = "bench";
    j["bones"].push_back({{"name", "b0"}});
    // Bone i hangs from bone i / 2, so parents are listed before their children and the rig
    // branches: b39 leads to the root b0 through b19, b9, b4, b2 and b1.
    for (int i = 1; i < 40; ++i)
        j["bones"].push_back({{"name", "b" + std::to_string(i)}, {"parent", "b" + std::to_string(i / 2)}, {"x", 10}});
    for (int i = 0; i < 24; ++i) {
        const std::string s = "s" + std::to_string(i);
        j["slots"].push_back({{"name", s}, {"bone", "b" + std::to_string(i + 10)}, {"attachment", s}});
        j["attachments"][s][s] = {{"region", s}, {"width", 50}, {"height", 30}};
    }
    j["events"]["hit"] = json::object();
    for (const char* name : {"idle", "swing"}) {
        json a;
        for (int i = 0; i < 40; ++i) {
            a["bones"]["b" + std::to_string(i)]["rotate"] = {
                {{"time", 0}, {"value", 0}},
                {{"time", 0.5}, {"value", 20}, {"curve", {0.3, 0, 0.7, 1}}},
                {{"time", 1}, {"value", 0}}};
            a["bones"]["b" + std::to_string(i)]["translate"] = {{{"time", 0}, {"x", 0}, {"y", 0}},
                                                                {{"time", 1}, {"x", 3}, {"y", 1}}};
        }
        a["events"] = {{{"time", 0.5}, {"name", "hit"}}};
        j["animations"][name] = a;
    }
    return SkeletonLoader::load(j);
}

} // namespace

// Four skeletons on screen (normal and rage chopper, two fires), one of them always crossfading.
static void BM_SkeletonUpdatePose4(benchmark::State& state) {
    auto data = character();
    std::vector<Skeleton> skeletons;
    std::vector<AnimationState> states;
    for (int i = 0; i < 4; ++i) {
        skeletons.emplace_back(data);
        states.emplace_back(data);
        states.back().setAnimation(0, "idle", true);
    }
    states[0].defaultMix = 0.2f;
    int frame = 0;
    SkeletonDrawList out;
    for (auto _ : state) {
        // Changes animation every 30 frames: frame 30 gives 30 % 60 = 30 and picks swing, frame 60
        // gives 0 and goes back to idle.
        if (++frame % 30 == 0)
            states[0].setAnimation(0, frame % 60 ? "swing" : "idle", true);
        for (size_t i = 0; i < 4; ++i) {
            // apply must follow update and come before draw, or the frame would show an older
            // pose.
            states[i].update(1.0f / 60.0f);
            states[i].apply(skeletons[i]);
            skeletons[i].draw(out);
            benchmark::DoNotOptimize(out.quads.data());
        }
    }
}
BENCHMARK(BM_SkeletonUpdatePose4);
