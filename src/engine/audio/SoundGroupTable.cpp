/*
 * Turns a JSON sound-group table into SoundGroupDef values, all or nothing. readSoundGroups loads
 * the text and runs it through the bounded JSON parser, then parseSoundGroups checks the tree
 * group by group and copies it out. The first bad field throws SoundTableError through fail(), so
 * a caller never receives a partly filled list. Optional fields that are absent keep the defaults
 * of SoundGroupDef, and keys that are not looked up are ignored.
 */
#include "engine/audio/SoundGroupTable.h"

#include "engine/json/BoundedJson.h"

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

[[noreturn]] void fail(std::string_view source, std::string_view field, std::string_view problem) {
    throw SoundTableError(fmt::format("{}: {}: {}", source, field, problem));
}

// Checks the text of the path only, without touching the disk. A part must equal ".." as a whole
// to be refused: "a/../b.wav" fails, "a..b.wav" passes. The root name test is for Windows, where
// "C:x.wav" names a drive yet is not absolute.
bool safeRelative(const std::string& clip) {
    const std::filesystem::path p(clip);
    if (clip.empty() || p.is_absolute() || p.has_root_name())
        return false;
    for (const auto& part : p)
        if (part == "..")
            return false;
    return true;
}

float volumeField(const nlohmann::json& v, std::string_view source, const std::string& field) {
    if (!v.is_number())
        fail(source, field, "must be a number");
    const double d = v.get<double>();
    // Negating the accepted range also rejects NaN. The test runs on the double, before narrowing,
    // so 1.00000001 is refused instead of rounding to 1.0f.
    if (!(d >= 0.0 && d <= 1.0))
        fail(source, field, "must be in 0..1");
    return float(d);
}

} // namespace

std::vector<SoundGroupDef> parseSoundGroups(const nlohmann::json& table, std::string_view source) {
    if (!table.is_object())
        fail(source, "(root)", "must be an object");
    const auto groups = table.find("groups");
    if (groups == table.end())
        fail(source, "groups", "missing");
    if (!groups->is_object())
        fail(source, "groups", "must be an object");
    std::vector<SoundGroupDef> out;
    for (const auto& [name, g] : groups->items()) {
        const std::string at = "groups." + name;
        if (!g.is_object())
            fail(source, at, "must be an object");
        SoundGroupDef def;
        def.name = name;
        const auto clips = g.find("clips");
        if (clips == g.end())
            fail(source, at + ".clips", "missing");
        if (!clips->is_array() || clips->empty())
            fail(source, at + ".clips", "must be a non-empty array of paths");
        for (size_t i = 0; i < clips->size(); ++i) {
            const auto& c = (*clips)[i];
            const std::string field = fmt::format("{}.clips[{}]", at, i);
            if (!c.is_string())
                fail(source, field, "must be a string");
            // Clip paths stay inside the content directory whatever the table says.
            if (!safeRelative(c.get<std::string>()))
                fail(source, field, "must be a relative path inside the content directory");
            def.clips.push_back(c.get<std::string>());
        }
        if (const auto v = g.find("volume"); v != g.end())
            def.volume = volumeField(*v, source, at + ".volume");
        if (const auto v = g.find("loop"); v != g.end()) {
            if (!v->is_boolean())
                fail(source, at + ".loop", "must be true or false");
            def.loop = v->get<bool>();
        }
        if (const auto v = g.find("pitchRandom"); v != g.end()) {
            const std::string field = at + ".pitchRandom";
            if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
                fail(source, field, "must be [min, max]");
            def.pitchMin = (*v)[0].get<float>();
            def.pitchMax = (*v)[1].get<float>();
            // The minimum must be above zero, but both ends may be equal: [1, 1] is a fixed pitch,
            // [0, 1] is an error.
            if (!(def.pitchMin > 0.0f && def.pitchMin <= def.pitchMax && def.pitchMax <= 4.0f))
                fail(source, field, "needs 0 < min <= max <= 4");
        }
        if (const auto v = g.find("variation"); v != g.end()) {
            // No type check is needed first: a value that is not a string, such as 3, equals
            // neither name and ends in the error below.
            if (*v == "random")
                def.variation = ClipVariation::Random;
            else if (*v == "sequence")
                def.variation = ClipVariation::Sequence;
            else
                fail(source, at + ".variation", "must be \"random\" or \"sequence\"");
        }
        out.push_back(std::move(def));
    }
    return out;
}

std::vector<SoundGroupDef> readSoundGroups(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw SoundTableError(fmt::format("{}: cannot open file", file.string()));
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json parsed;
    try {
        parsed = engine::json::parse<nlohmann::json>(text);
    } catch (const engine::json::LimitError& e) {
        throw SoundTableError(fmt::format("{}: invalid JSON: {}", file.string(), e.what()));
    } catch (const nlohmann::json::parse_error& e) {
        throw SoundTableError(fmt::format("{}: invalid JSON: {}", file.string(), e.what()));
    }
    return parseSoundGroups(parsed, file.string());
}

} // namespace engine
