// Immutable skeleton assets: bones, slots, attachments, events and animations, shared by every instance.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::skeleton {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Local transform of a bone relative to its parent: translate, then rotate (degrees, counter-clockwise), then scale.
struct BoneLocal {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct BoneData {
    std::string name;
    int parent = -1; // always an earlier bone, so bones can be posed in order
    BoneLocal setup;
};

enum class AttachmentType { Region, Mesh };

// A region attachment is a rectangle of width x height centred at (x, y) in its bone's frame, turned and scaled;
// a mesh attachment is a list of bone-frame vertices with region-relative UVs and triangles.
struct AttachmentData {
    std::string name;
    AttachmentType type = AttachmentType::Region;
    std::string region; // atlas region name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    std::vector<float> vertices; // mesh: x, y pairs
    std::vector<float> uvs;      // mesh: u, v pairs in 0..1 of the region, (0, 0) bottom-left
    std::vector<uint16_t> triangles;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    int attachment = -1; // setup attachment, index into attachments, -1 for none
    float depth = 0;     // z offset used while the skeleton's depth reordering is on
    std::vector<AttachmentData> attachments;

    int findAttachment(const std::string& name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// A fired or keyed event. time is in the animation's own time.
struct Event {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// How a key's value moves towards the next key's.
struct Curve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    std::array<float, 4> bezier{}; // cx1, cy1, cx2, cy2, control points in 0..1

    // Progress 0..1 between two keys for a linear fraction 0..1.
    float apply(float t) const;
};

struct Key {
    float time = 0;
    std::array<float, 4> values{}; // rotate: [0]; translate/scale: [0], [1]; colour: r g b a
    Curve curve;
};

enum class BoneProperty { Rotate, Translate, Scale };

// Rotate keys are degrees added to the setup rotation, translate keys are added to the setup position, scale keys
// multiply the setup scale.
struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    std::vector<Key> keys;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<Key> keys; // absolute colour
};

struct AttachmentKey {
    float time = 0;
    int attachment = -1; // -1 hides the slot
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order; // slot indices back to front; empty means the setup order
};

// The posable state of a skeleton that animations write and mixing blends.
struct LocalPose {
    std::vector<BoneLocal> bones;
    std::vector<Color> slotColors;
    std::vector<int> slotAttachments;
    std::vector<int> drawOrder; // slot indices, back to front
};

struct SkeletonData;

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<ColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<Event> events; // sorted by time

    // Overwrites every keyed property with its value at the given animation time (not blended); properties the
    // animation does not key keep what pose holds.
    void apply(const SkeletonData& data, LocalPose& pose, float time) const;
    // Appends the events with from <= time < to, and also time == to when includeEnd.
    void collectEvents(float from, float to, bool includeEnd, std::vector<const Event*>& out) const;
};

struct SkeletonData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots; // setup draw order, back to front
    std::vector<EventData> events;
    std::vector<Animation> animations;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    LocalPose setupPose() const;
    // Puts the setup pose into pose, reusing its buffers (no allocation once it has held this skeleton's pose).
    void resetToSetupPose(LocalPose& pose) const;
};

} // namespace engine::skeleton
