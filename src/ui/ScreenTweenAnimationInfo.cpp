/*
 * Builds the timing record from JSON, reading the fields first and checking their ranges
 * afterwards, so a record is returned only when every check has passed.
 */
#include "ui/ScreenTweenAnimationInfo.h"

#include "scene/TuningReader.h"

#include <filesystem>

namespace grove {

ScreenTweenAnimationInfo ScreenTweenAnimationInfo::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    ScreenTweenAnimationInfo info;
    info.movementDistance = r.number("movementDistance");
    info.hiddenAlpha = r.number("hiddenAlpha");
    info.showDurationPerItem = r.number("showDurationPerItem");
    info.showFadeDurationPerItem = r.number("showFadeDurationPerItem");
    info.hideDurationPerItem = r.number("hideDurationPerItem");
    info.hideFadeDurationPerItem = r.number("hideFadeDurationPerItem");
    info.showDelayBetweenItems = r.number("showDelayBetweenItems");
    info.hideDelayBetweenItems = r.number("hideDelayBetweenItems");
    // Comes after the last field has been read, as this is the check for unknown ones.
    r.finish();
    if (info.hiddenAlpha < 0.0f || info.hiddenAlpha > 1.0f)
        r.fail("hiddenAlpha", "must lie in 0..1");
    // Zero is allowed and means no wait or an instant change. movementDistance is left out because
    // its sign gives the direction.
    for (const char* field : {"showDurationPerItem", "showFadeDurationPerItem", "hideDurationPerItem",
                              "hideFadeDurationPerItem", "showDelayBetweenItems", "hideDelayBetweenItems"})
        if (r.number(field) < 0.0f)
            r.fail(field, "must not be negative");
    return info;
}

std::shared_ptr<const ScreenTweenAnimationInfo> ScreenTweenAnimationInfo::readFile(const std::string& path) {
    // Errors name the file without its folders.
    const std::string name = std::filesystem::path(path).filename().string();
    return std::make_shared<const ScreenTweenAnimationInfo>(fromJson(TuningReader::readFile(path), name));
}

} // namespace grove
