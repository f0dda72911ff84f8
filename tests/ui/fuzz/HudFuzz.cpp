// libFuzzer target: any bytes as the HUD's configuration (pictures and rating table, either edition), its layout
// or the scoreboard's configuration are read or refused with an exception naming the field, never a crash, a hang
// or undefined behaviour; the first byte picks the reader.
#include "ui/HudConfig.h"
#include "ui/HudLayout.h"
#include "ui/ScoreboardConfig.h"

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
        switch (input->pick % 4) {
        case 0:
        case 1:
            grove::HudConfig::fromJson(doc, input->pick % 4 == 1);
            break;
        case 2:
            grove::HudLayout::fromJson(doc);
            break;
        default:
            grove::ScoreboardConfig::fromJson(doc);
            break;
        }
    } catch (const std::exception&) {
    }
    return 0;
}
