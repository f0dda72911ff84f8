// libFuzzer target: any bytes as a content file (locale table, curve, skeleton, effect) are read or refused with an
// exception, never a crash, a hang or undefined behaviour; the byte after the first picks the reader.
#include "engine/curve/AnimationCurve.h"
#include "engine/json/BoundedJson.h"
#include "engine/locale/Localization.h"
#include "engine/log/Log.h"
#include "engine/particles/EmitterDefReader.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 4) {
        case 0:
            engine::locale::LocaleTable::parse(text, "fuzz");
            break;
        case 1:
            engine::AnimationCurve::fromJsonText(text);
            break;
        case 2:
            engine::skeleton::SkeletonLoader::loadText(text);
            break;
        default: {
            const auto doc = engine::json::parseOrDiscard<nlohmann::json>(text);
            if (!doc.is_discarded())
                engine::particles::EmitterDefReader::fromJson(doc, "fuzz");
            break;
        }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
