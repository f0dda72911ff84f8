// libFuzzer target: any bytes as a tuning record (player, log movement, bounce, split halves, a theme's logs, the
// character list's entries, screen tweens, sound names) are read or refused with an exception naming the field,
// never a crash, a hang or undefined behaviour; the first byte picks the record.
#include "scene/BounceMovementStats.h"
#include "scene/LogMovementStats.h"
#include "scene/PlayerStats.h"
#include "scene/SplitHalfStats.h"
#include "scene/ThemeLogStats.h"
#include "startup/AudioGroupNames.h"
#include "ui/ScreenTweenAnimationInfo.h"

#include "fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = grove::fuzz::pickedDocument(data, size);
    if (!input)
        return 0;
    const auto& doc = input->document;
    try {
        switch (input->pick % 8) {
        case 0:
            grove::PlayerStats::fromJson(doc);
            break;
        case 1:
            grove::LogMovementStats::fromJson(doc);
            break;
        case 2:
            grove::BounceMovementStats::fromJson(doc);
            break;
        case 3:
            grove::SplitHalfStats::fromJson(doc);
            break;
        case 4:
            grove::ThemeLogStats::fromJson(doc, "fuzz");
            break;
        case 5:
            grove::AssetCharacterConfig::fromJson(doc, "fuzz");
            break;
        case 6:
            grove::ScreenTweenAnimationInfo::fromJson(doc, "fuzz");
            break;
        default:
            grove::AudioGroupNames::fromJson(doc, "fuzz");
            break;
        }
    } catch (const std::exception&) {
    }
    return 0;
}
