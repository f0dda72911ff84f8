/*
 * Evaluates keyed animations into poses and resolves asset names to indices. resetToSetupPose
 * sizes and fills a pose, then Animation::apply overwrites the parts that are keyed. apply indexes
 * the pose without checks, so the pose must already hold this skeleton's bones and slots. Bone and
 * colour values pass through keyAt, sample and Curve::apply, while attachments and draw order need
 * keyAt alone because they switch instead of blending. The search in keyAt needs keys sorted by
 * time.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

namespace {

template <class T> int findByName(const std::vector<T>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Index of the last key at or before time, -1 when time is before the first key.
template <class K> int keyAt(const std::vector<K>& keys, float time) {
    // When keys share a time, upper_bound steps past all of them and the last one wins: for key
    // times 0, 1, 1, 2 and time 1 the result is index 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Values of a curved timeline at time; before the first key the first key holds, after the last the last.
std::array<float, 4> sample(const std::vector<Key>& keys, float time) {
    const int i = keyAt(keys, time);
    if (i < 0)
        return keys.front().values;
    if (static_cast<size_t>(i) + 1 >= keys.size())
        return keys[static_cast<size_t>(i)].values;
    const Key& a = keys[static_cast<size_t>(i)];
    const Key& b = keys[static_cast<size_t>(i) + 1];
    const float span = b.time - a.time;
    // The earlier key's curve shapes the span. Linear keys of 0 at time 0 and 90 at time 2 give
    // the fraction 0.25 at time 0.5, and so the value 22.5.
    const float p = a.curve.apply(span > 0 ? (time - a.time) / span : 1.0f);
    std::array<float, 4> out{};
    for (size_t k = 0; k < 4; ++k)
        out[k] = a.values[k] + (b.values[k] - a.values[k]) * p;
    return out;
}

float cubic(float a, float b, float t) {
    // Bezier from 0 to 1 with control values a and b.
    const float u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

} // namespace

int SlotData::findAttachment(const std::string& n) const {
    return findByName(attachments, n);
}

float Curve::apply(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (kind) {
    case Kind::Linear:
        return t;
    case Kind::Stepped:
        return t >= 1.0f ? 1.0f : 0.0f;
    case Kind::Bezier:
        break;
    }
    // Find the curve parameter whose x is t by bisection (x is monotonic for control x in 0..1), then its y.
    float lo = 0, hi = 1, s = t;
    // 24 halvings narrow the interval to about 6e-8, close to float precision. With bezier {0.5,
    // 0, 0.5, 0} and t = 0.5 the parameter found is 0.5, whose y is 0.125.
    for (int i = 0; i < 24; ++i) {
        s = (lo + hi) * 0.5f;
        if (cubic(bezier[0], bezier[2], s) < t)
            lo = s;
        else
            hi = s;
    }
    return cubic(bezier[1], bezier[3], (lo + hi) * 0.5f);
}

void Animation::apply(const SkeletonData& data, LocalPose& pose, float time) const {
    for (const BoneTimeline& tl : bones) {
        if (tl.keys.empty())
            continue;
        const auto v = sample(tl.keys, time);
        BoneLocal& b = pose.bones[static_cast<size_t>(tl.bone)];
        const BoneLocal& setup = data.bones[static_cast<size_t>(tl.bone)].setup;
        // Values are built from the setup pose, not from what pose holds, so repeated calls do not
        // accumulate: setup rotation 30 with a key of 15 gives 45 every time.
        switch (tl.property) {
        case BoneProperty::Rotate:
            b.rotation = setup.rotation + v[0];
            break;
        case BoneProperty::Translate:
            b.x = setup.x + v[0];
            b.y = setup.y + v[1];
            break;
        case BoneProperty::Scale:
            b.scaleX = setup.scaleX * v[0];
            b.scaleY = setup.scaleY * v[1];
            break;
        }
    }
    for (const ColorTimeline& tl : colors) {
        if (tl.keys.empty())
            continue;
        const auto v = sample(tl.keys, time);
        pose.slotColors[static_cast<size_t>(tl.slot)] = Color{v[0], v[1], v[2], v[3]};
    }
    for (const AttachmentTimeline& tl : attachments) {
        const int i = keyAt(tl.keys, time);
        // Before its first key an attachment timeline leaves the pose alone, whereas the curved
        // timelines above already hold their first key's value.
        if (i >= 0)
            pose.slotAttachments[static_cast<size_t>(tl.slot)] = tl.keys[static_cast<size_t>(i)].attachment;
    }
    const int d = keyAt(drawOrder, time);
    if (d >= 0) {
        const auto& order = drawOrder[static_cast<size_t>(d)].order;
        if (order.empty()) {
            for (size_t s = 0; s < pose.drawOrder.size(); ++s)
                pose.drawOrder[s] = static_cast<int>(s);
        } else {
            pose.drawOrder = order;
        }
    }
}

void Animation::collectEvents(float from, float to, bool includeEnd, std::vector<const Event*>& out) const {
    for (const Event& e : events) {
        if (e.time < from)
            continue;
        // The half-open window lets adjacent windows share a bound without reporting an event
        // twice: one at 0.5 belongs to 0.5..1, not to 0..0.5. Stopping at the first later event
        // relies on the sort by time.
        if (e.time < to || (includeEnd && e.time == to))
            out.push_back(&e);
        else
            break;
    }
}

int SkeletonData::findBone(const std::string& n) const {
    return findByName(bones, n);
}
int SkeletonData::findSlot(const std::string& n) const {
    return findByName(slots, n);
}

const Animation* SkeletonData::findAnimation(const std::string& n) const {
    const int i = findByName(animations, n);
    return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

LocalPose SkeletonData::setupPose() const {
    LocalPose p;
    resetToSetupPose(p);
    return p;
}

void SkeletonData::resetToSetupPose(LocalPose& p) const {
    p.bones.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        p.bones[i] = bones[i].setup;
    p.slotColors.resize(slots.size());
    p.slotAttachments.resize(slots.size());
    p.drawOrder.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        p.slotColors[i] = slots[i].color;
        p.slotAttachments[i] = slots[i].attachment;
        p.drawOrder[i] = static_cast<int>(i);
    }
}

} // namespace engine::skeleton
