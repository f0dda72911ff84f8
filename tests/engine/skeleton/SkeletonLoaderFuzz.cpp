// libFuzzer target: any bytes either load, animate and draw cleanly or are refused with a SkeletonFormatError.
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::skeleton;
    try {
        auto d = SkeletonLoader::loadText(std::string_view(reinterpret_cast<const char*>(data), size));
        Skeleton skeleton(d);
        AnimationState state(d);
        SkeletonDrawList out;
        for (const Animation& a : d->animations) {
            state.setAnimation(0, a.name, true);
            state.update(0.3f);
            state.apply(skeleton);
            skeleton.draw(out);
        }
    } catch (const SkeletonFormatError&) {
    }
    return 0;
}
