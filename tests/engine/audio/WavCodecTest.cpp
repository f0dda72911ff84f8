/*
 * Encodes small sample sets to WAV bytes and decodes them again, then damages a valid image to
 * check each refusal and its message.
 */
#include "engine/audio/WavCodec.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(WavCodec, RoundTripsStereo) {
    // Three stereo frames that include both ends of the 16-bit range, where a scaling or sign
    // error would show.
    const std::vector<int16_t> samples{0, 1, -1, 32767, -32768, 5};
    const auto bytes = encodeWav(samples, 2, 22050);
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(decodeWav(bytes, pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.samples, samples);
}

TEST(WavCodec, RejectsWhatItCannotPlay) {
    auto valid = encodeWav(std::vector<int16_t>{1, 2, 3, 4}, 1, 8000);
    auto float32 = valid;
    float32[20] = 3; // IEEE float
    auto sixChannels = valid;
    // Byte 22 is the low byte of the channel count in the format chunk.
    sixChannels[22] = 6;
    auto truncated = valid;
    // The header takes 44 bytes and the four samples 8 more. Cutting at 46 leaves 2 of the 8 bytes
    // the data chunk declares.
    truncated.resize(46);
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases{
        {{}, "not a RIFF WAVE file"},
        {float32, "not PCM (format tag 3)"},
        {sixChannels, "unsupported layout (6 channels, 16 bits, 8000 Hz)"},
        {truncated, "truncated chunk"},
    };
    for (const auto& [bytes, message] : cases) {
        PcmData pcm;
        std::string error;
        EXPECT_FALSE(decodeWav(bytes, pcm, error));
        EXPECT_EQ(error, message);
    }
}

} // namespace
} // namespace engine
