// libFuzzer target: any bytes as a clip are opened and decoded (pictures converted, sound resampled) or refused with
// a reason, never a crash, a hang or an allocation the clip's size does not justify.
#include "engine/video/VideoDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto decoder = engine::VideoDecoder::open(std::vector<std::uint8_t>(data, data + size), "fuzz.mp4", error);
    if (!decoder)
        return 0;
    const auto& info = decoder->info();
    std::vector<std::uint8_t> rgba(std::size_t(info.width) * std::size_t(info.height) * 4 +
                                   engine::VideoDecoder::CONVERT_SLACK);
    // Enough steps for a few pictures and a seek back, bounded whatever the clip claims.
    for (int i = 0; i < 64; ++i) {
        const auto step = decoder->step();
        if (step == engine::VideoDecoder::Step::Picture)
            decoder->convertPicture(rgba.data());
        else if (step != engine::VideoDecoder::Step::Audio)
            break;
        if (i == 32)
            decoder->seek(0);
    }
    return 0;
}
