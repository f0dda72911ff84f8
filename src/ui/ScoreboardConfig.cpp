/*
 * Turns the scoreboard's JSON into a ScoreboardConfig and stops at the first field that does not
 * fit. readFile loads and parses the text, then fromJson walks it with helpers that fetch their
 * values through field(). Each helper takes the path so far in where, so an error names the exact
 * spot. The fields read are all required: the struct's defaults do not fill in for absent ones.
 * Errors leave as exceptions, so a caller gets a complete config or none.
 */
#include "ui/ScoreboardConfig.h"

#include "engine/json/BoundedJson.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

namespace grove {
namespace {

// where is empty or ends in a dot, as in "themes[1].logItem.". The check comes first because
// operator[] on a const json must not be given an absent key. The result refers into j, so j has
// to outlive it.
const nlohmann::json& field(const nlohmann::json& j, const std::string& where, const char* name) {
    if (!j.is_object() || !j.contains(name))
        throw ScoreboardConfigError(fmt::format("scoreboard.json: {}{}: missing", where, name));
    return j[name];
}

// Checks the shape alone; whether the atlas and region exist shows when the sprite is looked up.
AtlasSprite sprite(const nlohmann::json& j, const std::string& where, const char* name) {
    const auto& s = field(j, where, name);
    if (!s.is_object() || !s.contains("atlas") || !s.contains("region") || !s["atlas"].is_string() ||
        !s["region"].is_string())
        throw ScoreboardConfigError(
            fmt::format("scoreboard.json: {}{}: expected {{\"atlas\", \"region\"}}", where, name));
    return {s["atlas"].get<std::string>(), s["region"].get<std::string>()};
}

glm::vec4 color(const nlohmann::json& j, const std::string& where, const char* name) {
    const auto& c = field(j, where, name);
    if (!c.is_array() || c.size() != 4)
        throw ScoreboardConfigError(fmt::format("scoreboard.json: {}{}: expected four numbers", where, name));
    glm::vec4 out;
    for (int i = 0; i < 4; ++i) {
        // is_number takes integers as well as fractions, so 1 is read as 1.0f.
        if (!c[static_cast<std::size_t>(i)].is_number())
            throw ScoreboardConfigError(fmt::format("scoreboard.json: {}{}: expected four numbers", where, name));
        out[i] = c[static_cast<std::size_t>(i)].get<float>();
    }
    return out;
}

// Compares the text with toString of the values 1 to 6, so the file must use exactly that
// spelling, capitals included. dump() lets the error show the value even when it is not a string.
Character character(const nlohmann::json& j, const std::string& where) {
    const auto& c = field(j, where, "character");
    for (int i = 1; i <= 6; ++i)
        if (c.is_string() && c.get<std::string>() == toString(static_cast<Character>(i)))
            return static_cast<Character>(i);
    throw ScoreboardConfigError(fmt::format("scoreboard.json: {}character: unknown character {}", where, c.dump()));
}

} // namespace

ScoreboardConfig ScoreboardConfig::fromJson(const nlohmann::json& j) {
    ScoreboardConfig config;
    const auto& themes = field(j, "", "themes");
    if (!themes.is_array())
        throw ScoreboardConfigError("scoreboard.json: themes: expected a list");
    // Entries stay in file order and repeats are kept; the container later takes the last one for
    // a character. An empty list passes.
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const auto& t = themes[i];
        const std::string where = fmt::format("themes[{}].", i);
        ScoreboardThemeData theme;
        theme.character = character(t, where);
        theme.boardImage = sprite(t, where, "boardImage");
        const auto& item = field(t, where, "logItem");
        theme.activeImage = sprite(item, where + "logItem.", "activeImage");
        theme.inactiveImage = sprite(item, where + "logItem.", "inactiveImage");
        theme.animateImage = sprite(item, where + "logItem.", "animateImage");
        theme.chipColor = color(t, where, "chipColor");
        config.themes.push_back(theme);
    }
    config.numberColor = color(j, "", "numberColor");
    config.numberOutline = color(j, "", "numberOutline");
    config.thick = sprite(j, "", "thick");
    config.whiteThick = sprite(j, "", "whiteThick");
    config.spark = sprite(j, "", "spark");
    config.chip = sprite(j, "", "chip");
    config.miniLog = sprite(j, "", "miniLog");
    config.stump = sprite(j, "", "stump");
    config.whiteStump = sprite(j, "", "whiteStump");
    return config;
}

ScoreboardConfig ScoreboardConfig::readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw ScoreboardConfigError("cannot read " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    nlohmann::json j = engine::json::parseOrDiscard<nlohmann::json>(text, &why);
    // The parser reports bad text through a discarded value and why; here it becomes the same
    // exception type as other errors.
    if (j.is_discarded())
        throw ScoreboardConfigError(path + ": not JSON (" + why + ")");
    return fromJson(j);
}

} // namespace grove
