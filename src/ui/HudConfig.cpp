/*
 * Turns the HUD's JSON into a HudConfig laid over the struct's defaults: an absent setting keeps
 * its value, a malformed one raises HudConfigError. readFile loads and parses the text and hands
 * it to fromJson, which reads the pictures, then the failure text, then the Chinese pictures on
 * top. The small readers name the field in their errors, and fromJson turns the JSON library's own
 * exceptions into HudConfigError.
 */
#include "ui/HudConfig.h"

#include "engine/json/BoundedJson.h"
#include "engine/json/Numbers.h"

#include <fstream>
#include <iterator>

namespace grove {
namespace {

// Absent means the fallback, but a field that is present in the wrong shape throws, so a mistake
// does not pass as a default.
std::string region(const nlohmann::json& j, const char* field, const std::string& fallback) {
    if (!j.contains(field))
        return fallback;
    const auto& ref = j.at(field);
    if (!ref.is_object() || !ref.contains("region") || !ref.at("region").is_string())
        throw HudConfigError(std::string("hud.json: ") + field + ": expected {\"atlas\", \"region\"}");
    return ref.at("region").get<std::string>();
}

Awesomeness awesomenessNamed(const std::string& name) {
    // Relies on the enum running without gaps from 0 to Godlike as its last value; a rating added
    // after it would not be found by name.
    for (int i = 0; i <= static_cast<int>(Awesomeness::Godlike); ++i)
        if (toString(static_cast<Awesomeness>(i)) == name)
            return static_cast<Awesomeness>(i);
    throw HudConfigError("hud.json: messages: unknown awesomeness " + name);
}

// Checked: get<int>() on 2e121 is undefined behaviour.
int integer(const nlohmann::json& j, const char* field) {
    try {
        // A missing field makes at throw the library's own exception, which passes this catch and
        // is translated in fromJson.
        return engine::json::toInteger<int>(j.at(field));
    } catch (const engine::json::NumberError& e) {
        throw HudConfigError(std::string("hud.json: ") + field + ": " + e.what());
    }
}

float number(const nlohmann::json& j, const char* field) {
    try {
        return engine::json::toFiniteFloat(j);
    } catch (const engine::json::NumberError& e) {
        throw HudConfigError(std::string("hud.json: ") + field + ": " + e.what());
    }
}

glm::vec4 colour(const nlohmann::json& j, const char* field, glm::vec4 fallback) {
    if (!j.contains(field))
        return fallback;
    const auto& c = j.at(field);
    if (!c.is_array() || c.size() != 4)
        throw HudConfigError(std::string("hud.json: failedText: ") + field + ": expected four numbers");
    return {number(c[0], field), number(c[1], field), number(c[2], field), number(c[3], field)};
}

void readPictures(const nlohmann::json& j, HudConfig& c) {
    c.x2Image = region(j, "x2Image", c.x2Image);
    c.x3Image = region(j, "x3Image", c.x3Image);
    c.rageModeSprite = region(j, "rageModeSprite", c.rageModeSprite);
    c.godModeSprite = region(j, "godModeSprite", c.godModeSprite);
    c.leftWarningImage = region(j, "leftWarningImage", c.leftWarningImage);
    c.rightWarningImage = region(j, "rightWarningImage", c.rightWarningImage);
    c.inlineLogSprite = region(j, "inlineLogSprite", c.inlineLogSprite);
    if (j.contains("messages")) {
        // A list that is present replaces the rows as a whole, in the Chinese section too, and
        // keeps the file's order, on which HitMessage::rate relies when ranges overlap.
        c.messages.clear();
        for (const auto& m : j.at("messages")) {
            HitMessageType row;
            row.minCount = integer(m, "minCount");
            row.maxCount = integer(m, "maxCount");
            row.sprite = region(m, "sprite", "");
            row.awesomeness = awesomenessNamed(m.at("awesomeness").get<std::string>());
            c.messages.push_back(row);
        }
    }
}

} // namespace

HudConfig HudConfig::fromJson(const nlohmann::json& j, bool chinese) {
    HudConfig c;
    try {
        readPictures(j, c);
        if (j.contains("failedText")) {
            const auto& f = j.at("failedText");
            c.failedTextColor = colour(f, "textColor", c.failedTextColor);
            c.failedOutlineColor = colour(f, "outlineColor", c.failedOutlineColor);
            if (f.contains("outlineWidth"))
                c.failedOutlineWidth = integer(f, "outlineWidth");
            if (f.contains("fontSize"))
                c.failedFontSize = integer(f, "fontSize");
            c.failedBackdrop = region(f, "backdrop", c.failedBackdrop);
        }
        // Runs last, with the values read so far as fallbacks: a Chinese section holding only
        // x2Image changes that one picture.
        if (chinese && j.contains("chinese"))
            readPictures(j.at("chinese"), c);
    } catch (const nlohmann::json::exception& e) {
        throw HudConfigError(std::string("hud.json: ") + e.what());
    }
    return c;
}

HudConfig HudConfig::readFile(const std::string& path, bool chinese) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw HudConfigError("cannot read " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Limit and syntax errors gain the path here; errors in the fields come out of fromJson
    // already worded and pass through.
    try {
        return fromJson(engine::json::parse<nlohmann::json>(text), chinese);
    } catch (const engine::json::LimitError& e) {
        throw HudConfigError(path + ": " + e.what());
    } catch (const nlohmann::json::parse_error& e) {
        throw HudConfigError(path + ": " + e.what());
    }
}

} // namespace grove
