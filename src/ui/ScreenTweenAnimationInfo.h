// The timing record of a screen's enter and exit animations, authored as a data asset several screens may share.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace grove {

// Read once and shared immutable (screens hold it by shared_ptr). Durations and delays in seconds of unscaled
// time; movementDistance in canvas units (positive: panels come down from above and leave downwards).
class ScreenTweenAnimationInfo {
public:
    float movementDistance = 0.0f;
    float hiddenAlpha = 0.0f;
    float showDurationPerItem = 0.0f;
    float showFadeDurationPerItem = 0.0f;
    float hideDurationPerItem = 0.0f;
    float hideFadeDurationPerItem = 0.0f;
    float showDelayBetweenItems = 0.0f;
    float hideDelayBetweenItems = 0.0f;

    float MovementDistance() const { return movementDistance; }
    float HiddenAlpha() const { return hiddenAlpha; }
    float ShowDurationPerItem() const { return showDurationPerItem; }
    float ShowFadeDurationPerItem() const { return showFadeDurationPerItem; }
    float HideDurationPerItem() const { return hideDurationPerItem; }
    float HideFadeDurationPerItem() const { return hideFadeDurationPerItem; }
    float ShowDelayBetweenItems() const { return showDelayBetweenItems; }
    float HideDelayBetweenItems() const { return hideDelayBetweenItems; }

    // Every field is required; errors are TuningErrors reading "<file>: <field>: <problem>".
    static ScreenTweenAnimationInfo fromJson(const nlohmann::json& json, const std::string& file);
    static std::shared_ptr<const ScreenTweenAnimationInfo> readFile(const std::string& path);
};

} // namespace grove
