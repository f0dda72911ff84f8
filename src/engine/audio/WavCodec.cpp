/*
 * Converts between RIFF WAV bytes and interleaved 16-bit samples, handling each field byte by byte
 * so the host's byte order and alignment don't matter. Decoding walks the chunks from byte 12,
 * keeps the layout found in the format chunk and returns at the first data chunk, so the format
 * has to come first. Encoding writes a fixed header and then the samples.
 */
#include "engine/audio/WavCodec.h"

#include <cstring>

namespace engine {
namespace {

uint32_t readU32(const uint8_t* p) {
    // The top byte is widened before its shift: as a plain int, a value of 128 or more shifted by
    // 24 would run into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t readU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Byte by byte: GCC 12 at -O3 mistakes a four-byte insert for an overflow.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
}

} // namespace

bool decodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = readU32(chunk + 4);
        const size_t bodyStart = pos + 8;
        // Compares with the bytes left rather than adding size to bodyStart, so a huge size cannot
        // wrap. The loop condition keeps bodyStart within the buffer, so the subtraction cannot go
        // below zero.
        if (size > bytes.size() - bodyStart) {
            error = "truncated chunk";
            return false;
        }
        const uint8_t* body = bytes.data() + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16; a longer chunk is accepted and its extra bytes
            // are skipped.
            if (size < 16) {
                error = "format chunk too short";
                return false;
            }
            const uint16_t tag = readU16(body);
            channels = readU16(body + 2);
            // A rate too large for int turns negative here and is refused by the range check
            // below.
            rate = int(readU32(body + 4));
            bits = readU16(body + 14);
            // 0xFFFE is WAVE_FORMAT_EXTENSIBLE; its subformat is PCM for every file we accept.
            if (tag != 1 && tag != 0xFFFE) {
                error = "not PCM (format tag " + std::to_string(tag) + ")";
                return false;
            }
            if (channels < 1 || channels > 2 || (bits != 16 && bits != 8) || rate <= 0 || rate > 384000) {
                error = "unsupported layout (" + std::to_string(channels) + " channels, " + std::to_string(bits) +
                        " bits, " + std::to_string(rate) + " Hz)";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data chunk before format chunk";
                return false;
            }
            // The output is first touched here, after every check, so a refused file leaves the
            // caller's data as it was.
            out.channels = channels;
            out.sampleRate = rate;
            out.samples.clear();
            if (bits == 16) {
                // Rounds down to whole frames: 10 bytes of stereo hold 5 samples, of which 4 are
                // kept.
                const size_t count = size / 2 / size_t(channels) * size_t(channels);
                out.samples.resize(count);
                for (size_t i = 0; i < count; ++i)
                    out.samples[i] = int16_t(readU16(body + 2 * i));
            } else {
                const size_t count = size / size_t(channels) * size_t(channels);
                out.samples.resize(count);
                // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
                // and 255 becomes 32512.
                for (size_t i = 0; i < count; ++i)
                    out.samples[i] = int16_t((int(body[i]) - 128) << 8);
            }
            return true;
        }
        // Chunks are padded to an even length: a 5-byte body starting at 20 puts the next header
        // at 26, not 25.
        pos = bodyStart + size + (size & 1);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

std::vector<uint8_t> encodeWav(std::span<const int16_t> samples, int channels, int sampleRate) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, uint16_t(channels));
    putU32(out, uint32_t(sampleRate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    putU32(out, uint32_t(sampleRate * channels * 2));
    putU16(out, uint16_t(channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (int16_t s : samples)
        putU16(out, uint16_t(s));
    return out;
}

} // namespace engine
