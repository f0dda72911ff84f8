/*
 * Turns a JSON document into a SkeletonData, checking it on the way and throwing
 * SkeletonFormatError at the first problem. loadFile reads the bytes and passes them to loadText,
 * which parses them and calls load, which runs a Reader for that one document. The Reader works
 * through the sections in dependency order and replaces the names used in the document with
 * indices into the lists built so far. Lengths are multiplied by the options' scale as they are
 * read, so the finished data needs no further conversion.
 */
#include "engine/skeleton/SkeletonLoader.h"

#include "engine/json/BoundedJson.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::skeleton {

namespace {

using nlohmann::json;

// The one accepted value of "format"; a document without that field is refused as well.
constexpr int kFormatVersion = 1;
// 65536 vertices use the indices 0 to 65535, exactly what uint16_t holds.
constexpr size_t kMaxMeshVertices = 65536; // triangles index with 16 bits

// Reads one document, once. The read methods share data_, the asset under construction, and the
// helpers below them check a single value and return it or throw. The where arguments only
// describe the place in the document for error messages.
class Reader {
public:
    Reader(const json& root, const SkeletonLoadOptions& options) : root_(root), options_(options) {}

    // Builds the asset in a local shared_ptr and hands it out as const only when every section has
    // been read, so a failure leaves no half-filled asset behind.
    std::shared_ptr<const SkeletonData> read() {
        auto data = std::make_shared<SkeletonData>();
        data_ = data.get();
        if (!root_.is_object())
            fail("the document is not a JSON object");
        // Settled before the format check so that this error and the later ones carry the name. A
        // "name" that is not a string is ignored in favour of the options' name.
        data_->name =
            root_.contains("name") && root_["name"].is_string() ? root_["name"].get<std::string>() : options_.name;
        // A missing format becomes -1, which ends in the same error as a wrong one.
        const int format = root_.contains("format") ? integer(root_["format"], "format") : -1;
        if (format != kFormatVersion)
            fail(fmt::format("unsupported format {} (expected {})", format, kFormatVersion));
        // The order matters: slots look up bones, attachments look up slots, and animations look
        // up bones, slots, attachments and events. A section moved ahead of one it refers to would
        // reject valid names as unknown.
        readBones();
        readSlots();
        readAttachments();
        readEvents();
        readAnimations();
        return data;
    }

private:
    // Marked noreturn because callers rely on it: code after a failed check uses the value without
    // testing again, and curve() ends in a call to it.
    [[noreturn]] void fail(const std::string& what) const {
        throw SkeletonFormatError(fmt::format("skeleton '{}': {}", data_ ? data_->name : options_.name, what));
    }

    // Fetches a required member. The result refers into the document, not to a copy, and a member
    // whose value is null counts as present.
    const json& member(const json& obj, const char* key, const std::string& where) const {
        // Checked first because operator[] on a const json must not be given a missing key.
        if (!obj.is_object() || !obj.contains(key))
            fail(fmt::format("{} has no \"{}\"", where, key));
        return obj[key];
    }

    float number(const json& v, const std::string& where) const {
        if (!v.is_number())
            fail(fmt::format("{} is not a number", where));
        const float f = v.get<float>();
        // A valid JSON number such as 1e300 does not fit a float; this check keeps infinities out
        // of the asset.
        if (!std::isfinite(f))
            fail(fmt::format("{} is not finite", where));
        return f;
    }

    // The fallback stands in for a missing key only. A key that is present with null or a string
    // still fails in number().
    float numberOr(const json& obj, const char* key, float fallback, const std::string& where) const {
        return obj.contains(key) ? number(obj[key], where + " \"" + key + "\"") : fallback;
    }

    int integer(const json& v, const std::string& where) const {
        // Only numbers written as integers pass: 3 is accepted, 3.0 is a floating-point value in
        // JSON terms and fails.
        if (!v.is_number_integer())
            fail(fmt::format("{} is not an integer", where));
        return v.get<int>();
    }

    std::string text(const json& v, const std::string& where) const {
        if (!v.is_string())
            fail(fmt::format("{} is not a string", where));
        return v.get<std::string>();
    }

    // Reads two hex digits per channel, in either case, and divides by 255. "ff8000" gives r = 1,
    // g = 128/255 (about 0.5), b = 0, and alpha 1 because there is no fourth pair.
    Color color(const json& v, const std::string& where) const {
        const std::string s = text(v, where);
        // All characters are checked before std::stoi sees them, since it would accept a sign or
        // leading space and would throw its own exception type on other text.
        if ((s.size() != 6 && s.size() != 8) ||
            !std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            fail(fmt::format("{} \"{}\" is not a colour (rrggbb or rrggbbaa)", where, s));
        auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        return Color{byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
    }

    // Appends bones in document order. Each parent is looked up among the bones already added, so
    // a parent's index is lower than its child's, and a bone can be neither its own ancestor nor
    // its own parent.
    void readBones() {
        const json& bones = member(root_, "bones", "the document");
        if (!bones.is_array() || bones.empty())
            fail("\"bones\" must be a non-empty array");
        for (size_t i = 0; i < bones.size(); ++i) {
            const json& b = bones[i];
            const std::string where = fmt::format("bone #{}", i);
            BoneData bone;
            bone.name = text(member(b, "name", where), where + " name");
            const std::string bw = "bone '" + bone.name + "'";
            // Names must be unique because everything else refers to bones by name and gets back a
            // single index.
            if (data_->findBone(bone.name) >= 0)
                fail(fmt::format("duplicate bone '{}'", bone.name));
            // A missing or null parent leaves -1, which makes the bone a root. Nothing here limits
            // the number of roots.
            if (b.contains("parent") && !b["parent"].is_null()) {
                const std::string parent = text(b["parent"], bw + " parent");
                bone.parent = data_->findBone(parent);
                if (bone.parent < 0)
                    fail(fmt::format("{} has unknown parent bone '{}' (parents come before their children)", bw,
                                     parent));
            }
            // Only the position is a length and takes the import scale; the angle and the scale
            // factors are independent of units. With a scale of 0.01, x = 250 becomes 2.5.
            bone.setup.x = numberOr(b, "x", 0, bw) * options_.scale;
            bone.setup.y = numberOr(b, "y", 0, bw) * options_.scale;
            bone.setup.rotation = numberOr(b, "rotation", 0, bw);
            bone.setup.scaleX = numberOr(b, "scaleX", 1, bw);
            bone.setup.scaleY = numberOr(b, "scaleY", 1, bw);
            data_->bones.push_back(std::move(bone));
        }
    }

    // Slots are optional. Their order in the array becomes both the slot index and the setup draw
    // order.
    void readSlots() {
        if (!root_.contains("slots"))
            return;
        const json& slots = root_["slots"];
        if (!slots.is_array())
            fail("\"slots\" must be an array");
        for (size_t i = 0; i < slots.size(); ++i) {
            const json& s = slots[i];
            const std::string where = fmt::format("slot #{}", i);
            SlotData slot;
            slot.name = text(member(s, "name", where), where + " name");
            const std::string sw = "slot '" + slot.name + "'";
            if (data_->findSlot(slot.name) >= 0)
                fail(fmt::format("duplicate slot '{}'", slot.name));
            const std::string bone = text(member(s, "bone", sw), sw + " bone");
            slot.bone = data_->findBone(bone);
            if (slot.bone < 0)
                fail(fmt::format("{} names unknown bone '{}'", sw, bone));
            // Without a colour the slot keeps the Color default, opaque white.
            if (s.contains("color"))
                slot.color = color(s["color"], sw + " color");
            // The depth is taken as written; the import scale is not applied to it.
            slot.depth = numberOr(s, "depth", 0, sw);
            data_->slots.push_back(std::move(slot));
            // The setup attachment is remembered by name, because the attachments are read later.
            // One entry is pushed for each slot, with or without an attachment, so that entry i
            // belongs to slot i.
            setupAttachment_.push_back(s.contains("attachment") && !s["attachment"].is_null()
                                           ? text(s["attachment"], sw + " attachment")
                                           : std::string());
        }
    }

    // Works in two passes: first it fills each slot's attachment list, then it turns the
    // remembered setup names into indices. The second pass runs even without an "attachments"
    // section, so a slot that names a setup attachment then fails.
    void readAttachments() {
        if (root_.contains("attachments")) {
            const json& all = root_["attachments"];
            if (!all.is_object())
                fail("\"attachments\" must be an object of slots");
            // nlohmann::json iterates an object in sorted key order, so an attachment's index
            // follows its name and not its place in the document.
            for (auto it = all.begin(); it != all.end(); ++it) {
                const int slotIndex = data_->findSlot(it.key());
                if (slotIndex < 0)
                    fail(fmt::format("attachments name unknown slot '{}'", it.key()));
                if (!it.value().is_object())
                    fail(fmt::format("attachments of slot '{}' must be an object", it.key()));
                SlotData& slot = data_->slots[static_cast<size_t>(slotIndex)];
                for (auto at = it.value().begin(); at != it.value().end(); ++at)
                    slot.attachments.push_back(readAttachment(slot, at.key(), at.value()));
            }
        }
        for (size_t i = 0; i < data_->slots.size(); ++i) {
            SlotData& slot = data_->slots[i];
            if (setupAttachment_[i].empty())
                continue;
            slot.attachment = slot.findAttachment(setupAttachment_[i]);
            if (slot.attachment < 0)
                fail(fmt::format("broken attachment: slot '{}' starts with attachment '{}', which it does not have",
                                 slot.name, setupAttachment_[i]));
        }
    }

    // Builds one attachment of either type. The slot serves only the error messages; the caller
    // appends the result to it.
    AttachmentData readAttachment(const SlotData& slot, const std::string& name, const json& a) {
        const std::string where = fmt::format("attachment '{}' of slot '{}'", name, slot.name);
        AttachmentData att;
        att.name = name;
        if (!a.is_object())
            fail(fmt::format("broken attachment: {} is not an object", where));
        const std::string type = a.contains("type") ? text(a["type"], where + " type") : "region";
        // Without a "region" the attachment's own name is used, so the common case of equal names
        // needs no extra field.
        att.region = a.contains("region") ? text(a["region"], where + " region") : name;
        if (att.region.empty())
            fail(fmt::format("broken attachment: {} has an empty region", where));
        // Region names are checked only when the options supply a set of them; otherwise an
        // unknown region goes through here unnoticed.
        if (options_.regions && !options_.regions->contains(att.region))
            fail(fmt::format("{} names unknown region '{}'", where, att.region));
        const float k = options_.scale;
        if (type == "region") {
            att.type = AttachmentType::Region;
            att.x = numberOr(a, "x", 0, where) * k;
            att.y = numberOr(a, "y", 0, where) * k;
            att.rotation = numberOr(a, "rotation", 0, where);
            att.scaleX = numberOr(a, "scaleX", 1, where);
            att.scaleY = numberOr(a, "scaleY", 1, where);
            // Width and height have no sensible default, so unlike the fields above they are
            // required.
            att.width = number(member(a, "width", where), where + " width") * k;
            att.height = number(member(a, "height", where), where + " height") * k;
            // Tested after scaling, so an import scale of 0 is caught here too.
            if (!(att.width > 0 && att.height > 0))
                fail(fmt::format("broken attachment: {} needs a positive width and height", where));
        } else if (type == "mesh") {
            att.type = AttachmentType::Mesh;
            // Reads a required array of numbers. Both mesh lists go through it, and the checks on
            // their lengths follow once both are known.
            auto floats = [&](const char* key) {
                const json& arr = member(a, key, where);
                if (!arr.is_array())
                    fail(fmt::format("broken attachment: {} \"{}\" is not an array", where, key));
                std::vector<float> out;
                for (const json& v : arr)
                    out.push_back(number(v, where + " " + key));
                return out;
            };
            att.vertices = floats("vertices");
            // The uvs are left alone: they are fractions of the region, not lengths.
            for (float& v : att.vertices)
                v *= k;
            att.uvs = floats("uvs");
            // Eight numbers make 4 vertices. The division drops an odd number at the end, so 7
            // would count as 3 vertices; the parity test below is what rejects them. Comparing the
            // list sizes then ensures one u,v pair per vertex.
            const size_t count = att.vertices.size() / 2;
            if (att.vertices.size() % 2 != 0 || count < 3 || att.uvs.size() != att.vertices.size())
                fail(fmt::format("broken attachment: {} needs at least 3 x,y vertices and one u,v pair each", where));
            if (count > kMaxMeshVertices)
                fail(fmt::format("broken attachment: {} has more than {} vertices", where, kMaxMeshVertices));
            const json& tris = member(a, "triangles", where);
            if (!tris.is_array() || tris.empty() || tris.size() % 3 != 0)
                fail(fmt::format("broken attachment: {} triangles must be a list of index triples", where));
            for (const json& t : tris) {
                const int idx = integer(t, where + " triangle index");
                // With count at most 65536, an index that passes is at most 65535, so the cast to
                // uint16_t below loses nothing and each triangle corner names an existing vertex.
                if (idx < 0 || static_cast<size_t>(idx) >= count)
                    fail(fmt::format("broken attachment: {} triangle index {} is out of range", where, idx));
                att.triangles.push_back(static_cast<uint16_t>(idx));
            }
        } else {
            fail(fmt::format("broken attachment: {} has unknown type '{}'", where, type));
        }
        return att;
    }

    // Reads the event definitions. Their values are the defaults for the keys that fire these
    // events in animations, and an animation can only fire an event defined here.
    void readEvents() {
        if (!root_.contains("events"))
            return;
        const json& events = root_["events"];
        if (!events.is_object())
            fail("\"events\" must be an object");
        for (auto it = events.begin(); it != events.end(); ++it) {
            const std::string where = "event '" + it.key() + "'";
            EventData e;
            e.name = it.key();
            const json& v = it.value();
            if (!v.is_object())
                fail(where + " must be an object");
            if (v.contains("int"))
                e.intValue = integer(v["int"], where + " int");
            e.floatValue = numberOr(v, "float", 0, where);
            if (v.contains("string"))
                e.stringValue = text(v["string"], where + " string");
            data_->events.push_back(std::move(e));
        }
    }

    // Reads how a key moves towards the next one. A key without a "curve" is linear, the same as
    // writing "linear".
    Curve curve(const json& key, const std::string& where) const {
        Curve c;
        if (!key.contains("curve"))
            return c;
        const json& v = key["curve"];
        if (v.is_string() && v.get<std::string>() == "linear")
            return c;
        if (v.is_string() && v.get<std::string>() == "stepped") {
            c.kind = Curve::Kind::Stepped;
            return c;
        }
        if (v.is_array() && v.size() == 4) {
            c.kind = Curve::Kind::Bezier;
            for (size_t i = 0; i < 4; ++i)
                c.bezier[i] = number(v[i], where + " curve");
            // Control x values within 0..1 keep the curve from running backwards in time, so each
            // moment between two keys has one progress value. The y values only have to be finite
            // numbers.
            if (c.bezier[0] < 0 || c.bezier[0] > 1 || c.bezier[2] < 0 || c.bezier[2] > 1)
                fail(fmt::format("{} curve control x values must lie in 0..1", where));
            return c;
        }
        // Reached by any other string, an array of the wrong length or another type.
        fail(fmt::format("{} curve must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]", where));
    }

    // Reads the "time" of key i of a timeline and checks that times rise.
    float keyTime(const json& key, float previous, size_t i, const std::string& where) {
        // A missing time counts as 0, which suits the first key; on a later key it fails unless
        // the key before it is also at 0. Equal times pass: 0.5 then 0.5 is accepted, 0.5 then 0.4
        // is not.
        const std::string kw = fmt::format("{} key #{}", where, i);
        const float t = numberOr(key, "time", 0, kw);
        if (t < 0)
            fail(fmt::format("{} has a negative time", kw));
        if (i > 0 && t < previous)
            fail(fmt::format("{} is earlier than the key before it", kw));
        // Gathers the latest key time over all timelines of the current animation, from which
        // readAnimation takes the default duration.
        maxTime_ = std::max(maxTime_, t);
        return t;
    }

    // Returns its argument, so a caller can check a section and bind a reference to it in one
    // step. keysOf does the same for arrays.
    const json& objectOf(const json& v, const std::string& where) const {
        if (!v.is_object())
            fail(fmt::format("{} must be an object", where));
        return v;
    }

    // Refusing empty lists means a timeline in the asset has at least one key.
    const json& keysOf(const json& v, const std::string& where) const {
        if (!v.is_array() || v.empty())
            fail(fmt::format("{} must be a non-empty array of keys", where));
        return v;
    }

    void readAnimations() {
        if (!root_.contains("animations"))
            return;
        const json& anims = root_["animations"];
        if (!anims.is_object())
            fail("\"animations\" must be an object");
        for (auto it = anims.begin(); it != anims.end(); ++it)
            data_->animations.push_back(readAnimation(it.key(), it.value()));
    }

    // Reads bone, slot and draw order keys first, then fixes the duration from the latest of them,
    // then reads the events, which must lie within that duration. Every section is optional, so an
    // animation can be empty and last 0 seconds.
    Animation readAnimation(const std::string& name, const json& a) {
        const std::string aw = "animation '" + name + "'";
        if (!a.is_object())
            fail(aw + " must be an object");
        Animation anim;
        anim.name = name;
        // Reset for each animation; otherwise a longer one read earlier would stretch this one.
        maxTime_ = 0;
        if (a.contains("bones")) {
            const json& bones = objectOf(a["bones"], aw + " \"bones\"");
            for (auto it = bones.begin(); it != bones.end(); ++it) {
                const int bone = data_->findBone(it.key());
                if (bone < 0)
                    fail(fmt::format("{} names unknown bone '{}'", aw, it.key()));
                const json& timelines = objectOf(it.value(), fmt::format("{} bone '{}'", aw, it.key()));
                for (auto tl = timelines.begin(); tl != timelines.end(); ++tl) {
                    const std::string tw = fmt::format("{} bone '{}' {}", aw, it.key(), tl.key());
                    BoneTimeline timeline;
                    timeline.bone = bone;
                    if (tl.key() == "rotate")
                        timeline.property = BoneProperty::Rotate;
                    else if (tl.key() == "translate")
                        timeline.property = BoneProperty::Translate;
                    else if (tl.key() == "scale")
                        timeline.property = BoneProperty::Scale;
                    else
                        fail(fmt::format("{} has unknown timeline '{}'", aw, tl.key()));
                    float prev = 0;
                    const json& keys = keysOf(tl.value(), tw);
                    for (size_t i = 0; i < keys.size(); ++i) {
                        const std::string kw = fmt::format("{} key #{}", tw, i);
                        Key k;
                        // prev carries this key's time into the check of the next key; it starts
                        // at 0 for each timeline.
                        k.time = prev = keyTime(keys[i], prev, i, tw);
                        k.curve = curve(keys[i], kw);
                        if (timeline.property == BoneProperty::Rotate) {
                            // A rotation uses only the first value; the others stay 0.
                            k.values[0] = numberOr(keys[i], "value", 0, kw);
                        } else {
                            // A missing component gets the value that changes nothing: 1 for
                            // scale, which multiplies the setup, and 0 for translate, which is
                            // added to it. A scale key with only x = 2 becomes (2, 1).
                            const float dflt = timeline.property == BoneProperty::Scale ? 1.0f : 0.0f;
                            // Translation is a length and must take the same import scale as the
                            // setup positions it is added to.
                            const float mul = timeline.property == BoneProperty::Translate ? options_.scale : 1.0f;
                            k.values[0] = numberOr(keys[i], "x", dflt, kw) * mul;
                            k.values[1] = numberOr(keys[i], "y", dflt, kw) * mul;
                        }
                        timeline.keys.push_back(k);
                    }
                    anim.bones.push_back(std::move(timeline));
                }
            }
        }
        if (a.contains("slots")) {
            const json& slots = objectOf(a["slots"], aw + " \"slots\"");
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                const int slotIndex = data_->findSlot(it.key());
                if (slotIndex < 0)
                    fail(fmt::format("{} names unknown slot '{}'", aw, it.key()));
                // The slot is needed below because attachment names are looked up in its own list;
                // two slots may use the same name for different attachments.
                const SlotData& slot = data_->slots[static_cast<size_t>(slotIndex)];
                const json& timelines = objectOf(it.value(), fmt::format("{} slot '{}'", aw, it.key()));
                for (auto tl = timelines.begin(); tl != timelines.end(); ++tl) {
                    const std::string tw = fmt::format("{} slot '{}' {}", aw, it.key(), tl.key());
                    const json& keys = keysOf(tl.value(), tw);
                    float prev = 0;
                    // Attachment keys switch rather than blend, so no curve is read for them.
                    if (tl.key() == "attachment") {
                        AttachmentTimeline timeline;
                        timeline.slot = slotIndex;
                        for (size_t i = 0; i < keys.size(); ++i) {
                            AttachmentKey k;
                            k.time = prev = keyTime(keys[i], prev, i, tw);
                            // The name must be present, but it may be null: that is how a key
                            // hides the slot, leaving the attachment index at -1.
                            const json& n = member(keys[i], "name", fmt::format("{} key #{}", tw, i));
                            if (!n.is_null()) {
                                const std::string att = text(n, tw + " name");
                                k.attachment = slot.findAttachment(att);
                                if (k.attachment < 0)
                                    fail(fmt::format("broken attachment: {} switches to '{}', which slot '{}' does "
                                                     "not have",
                                                     tw, att, slot.name));
                            }
                            timeline.keys.push_back(k);
                        }
                        anim.attachments.push_back(std::move(timeline));
                    } else if (tl.key() == "color") {
                        ColorTimeline timeline;
                        timeline.slot = slotIndex;
                        for (size_t i = 0; i < keys.size(); ++i) {
                            const std::string kw = fmt::format("{} key #{}", tw, i);
                            Key k;
                            k.time = prev = keyTime(keys[i], prev, i, tw);
                            k.curve = curve(keys[i], kw);
                            // The colour is required in each key, as there is no neutral value to
                            // fall back on.
                            const Color c = color(member(keys[i], "color", kw), kw + " color");
                            k.values = {c.r, c.g, c.b, c.a};
                            timeline.keys.push_back(k);
                        }
                        anim.colors.push_back(std::move(timeline));
                    } else {
                        fail(fmt::format("{} has unknown slot timeline '{}'", aw, tl.key()));
                    }
                }
            }
        }
        if (a.contains("drawOrder")) {
            const std::string tw = aw + " drawOrder";
            const json& keys = keysOf(a["drawOrder"], tw);
            float prev = 0;
            for (size_t i = 0; i < keys.size(); ++i) {
                const std::string kw = fmt::format("{} key #{}", tw, i);
                DrawOrderKey k;
                k.time = prev = keyTime(keys[i], prev, i, tw);
                // A missing or null order leaves the list empty, which stands for the setup order.
                if (keys[i].contains("order") && !keys[i]["order"].is_null()) {
                    const json& order = keys[i]["order"];
                    // The right length together with no repeats makes the list a full permutation.
                    // With three slots, [a, b, a] passes this test and fails at the second a;
                    // without the repeat check, the third slot would go missing.
                    if (!order.is_array() || order.size() != data_->slots.size())
                        fail(fmt::format("{} order must list every slot once", kw));
                    std::vector<bool> seen(data_->slots.size(), false);
                    for (const json& s : order) {
                        const std::string sn = text(s, kw + " order entry");
                        const int slotIndex = data_->findSlot(sn);
                        if (slotIndex < 0)
                            fail(fmt::format("{} names unknown slot '{}'", kw, sn));
                        if (seen[static_cast<size_t>(slotIndex)])
                            fail(fmt::format("{} lists slot '{}' twice", kw, sn));
                        seen[static_cast<size_t>(slotIndex)] = true;
                        k.order.push_back(slotIndex);
                    }
                }
                anim.drawOrder.push_back(std::move(k));
            }
        }
        // Taken before the events are read, because their keyTime calls raise maxTime_ too. Events
        // therefore never lengthen an animation.
        const float keyedEnd = maxTime_;
        if (a.contains("duration")) {
            anim.duration = number(a["duration"], aw + " duration");
            // A longer duration is fine and leaves time after the last key. As keyedEnd is at
            // least 0, this also rejects negative durations.
            if (anim.duration < keyedEnd)
                fail(fmt::format("{} duration {} is shorter than its last key at {}", aw, anim.duration, keyedEnd));
        } else {
            // An animation with only events and no "duration" gets 0 here, so any event later than
            // 0 is then refused.
            anim.duration = keyedEnd;
        }
        if (a.contains("events")) {
            const std::string tw = aw + " events";
            const json& keys = keysOf(a["events"], tw);
            float prev = 0;
            for (size_t i = 0; i < keys.size(); ++i) {
                const std::string kw = fmt::format("{} key #{}", tw, i);
                const std::string en = text(member(keys[i], "name", kw), kw + " name");
                // The definition supplies the defaults below, so it has to exist even if the key
                // gives every value itself.
                auto def = std::find_if(data_->events.begin(), data_->events.end(),
                                        [&](const EventData& e) { return e.name == en; });
                if (def == data_->events.end())
                    fail(fmt::format("{} names unknown event '{}'", aw, en));
                Event e;
                e.name = en;
                // The time check keeps the events sorted by time, as Animation::events requires;
                // events at the same time stay in document order.
                e.time = prev = keyTime(keys[i], prev, i, tw);
                // An event exactly at the end is allowed: with a duration of 1.2, one at 1.2
                // passes and one at 1.5 fails.
                if (e.time > anim.duration)
                    fail(fmt::format("{} event '{}' at {} lies outside the animation's duration {}", aw, en, e.time,
                                     anim.duration));
                // Each value falls back on its own, so a key may override just the int and keep
                // the defined float and string.
                e.intValue = keys[i].contains("int") ? integer(keys[i]["int"], kw + " int") : def->intValue;
                e.floatValue = numberOr(keys[i], "float", def->floatValue, kw);
                e.stringValue = keys[i].contains("string") ? text(keys[i]["string"], kw + " string") : def->stringValue;
                anim.events.push_back(std::move(e));
            }
        }
        return anim;
    }

    // Held by reference, so the document and the options must outlive the Reader; load() uses it
    // within a single expression.
    const json& root_;
    const SkeletonLoadOptions& options_;
    // Not owned: it points at the asset held by read() and is of use only while that call runs.
    // fail() takes the skeleton's name from it once it is set.
    SkeletonData* data_ = nullptr;
    // Setup attachment names by slot index, filled by readSlots and resolved by readAttachments.
    std::vector<std::string> setupAttachment_;
    float maxTime_ = 0;
};

} // namespace

// Converts the JSON library's own exceptions as well, so callers can handle a malformed document
// through SkeletonFormatError. The message uses the options' name, as the Reader no longer exists
// in the handler.
std::shared_ptr<const SkeletonData> SkeletonLoader::load(const nlohmann::json& root,
                                                         const SkeletonLoadOptions& options) {
    try {
        return Reader(root, options).read();
    } catch (const nlohmann::json::exception& e) {
        throw SkeletonFormatError(fmt::format("skeleton '{}': {}", options.name, e.what()));
    }
}

std::shared_ptr<const SkeletonData> SkeletonLoader::loadText(std::string_view text,
                                                             const SkeletonLoadOptions& options) {
    // The namespace is written in full because json alone names the nlohmann type here. Bad text
    // shows up as a discarded value, which must be tested before load() uses it.
    json root = engine::json::parseOrDiscard<json>(text);
    if (root.is_discarded())
        throw SkeletonFormatError(fmt::format("skeleton '{}': not valid JSON", options.name));
    return load(root, options);
}

// Reads the whole file into memory before parsing. Binary mode passes the bytes on without newline
// translation.
std::shared_ptr<const SkeletonData> SkeletonLoader::loadFile(const std::filesystem::path& path,
                                                             const SkeletonLoadOptions& options) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SkeletonFormatError(fmt::format("skeleton file '{}' cannot be read", path.string()));
    std::stringstream buffer;
    buffer << in.rdbuf();
    SkeletonLoadOptions named = options;
    // A name left at its default is replaced by the file name without its extension, so
    // "hero.json" gives "hero". A "name" in the document still takes precedence over this.
    if (named.name == SkeletonLoadOptions{}.name)
        named.name = path.stem().string();
    // The temporary string lives until loadText returns, which covers the whole parse of the view
    // onto it.
    return loadText(buffer.str(), named);
}

} // namespace engine::skeleton
