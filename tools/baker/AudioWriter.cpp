/*
 * Converts sound buffers to 16-bit mono WAV and to Ogg Vorbis, and decodes 16-bit PCM WAV into
 * float samples. The WAV side builds and reads its little-endian fields byte by byte, so it does
 * not depend on the byte order of the machine. The Ogg side feeds samples to the encoder in chunks
 * and drains finished packets into pages after each one, until the page marked as the end of the
 * stream has been appended.
 */
#include "AudioWriter.h"

#include "BakeError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vorbis/vorbisenc.h>

namespace grove::baker {

namespace {

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// The cast to an unsigned byte comes before widening, since a signed char of 0x80 or more would
// otherwise set the upper bits. The caller makes sure that four bytes exist at this position.
std::uint32_t get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t get16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8));
}

constexpr long OGG_SERIAL = 0x47524f56; // any fixed value; streams are never chained

} // namespace

std::string AudioWriter::encodeWav(const SoundBuffer& sound) {
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file. For 100 samples, dataBytes is 200,
    // this field is 236 and the whole file is 244 bytes.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<std::uint32_t>(sound.sampleRate));
    put32(out, static_cast<std::uint32_t>(sound.sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (float s : sound.samples) {
        // Clamping keeps loud samples from wrapping round in 16 bits. Full scale maps to 32767 and
        // -32767, so -32768 is never written.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

// Walks the chunks and returns at the first data chunk. The format chunk must come before it,
// because bits is still 0 until then and the data is refused.
SoundBuffer decodeWav(const std::string& bytes, const std::string& where) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw BakeError(where + ": not a RIFF/WAVE file");
    SoundBuffer out;
    int channels = 0, bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id = bytes.substr(pos, 4);
        const std::uint32_t len = get32(bytes, pos + 4);
        const std::size_t body = pos + 8;
        if (body + len > bytes.size())
            throw BakeError(where + ": chunk '" + id + "' runs past the end of the file");
        if (id == "fmt ") {
            if (len < 16 || get16(bytes, body) != 1)
                throw BakeError(where + ": only PCM WAV is supported");
            channels = get16(bytes, body + 2);
            out.sampleRate = static_cast<int>(get32(bytes, body + 4));
            bits = get16(bytes, body + 14);
        } else if (id == "data") {
            if (bits != 16 || channels < 1)
                throw BakeError(where + ": expected 16-bit PCM");
            // A frame holds one sample per channel: 400 bytes of stereo make 100 frames, and an
            // incomplete frame at the end is dropped.
            const std::size_t frames = len / (2u * static_cast<unsigned>(channels));
            out.samples.resize(frames);
            // Only the first channel is kept. Dividing by 32768 maps the lowest value to exactly
            // -1, so a 1.0 written by encodeWav comes back as 32767/32768.
            for (std::size_t i = 0; i < frames; ++i)
                out.samples[i] = static_cast<std::int16_t>(get16(bytes, body + i * 2 * channels)) / 32768.0f;
            return out;
        }
        // Chunks are padded to an even length that len does not count, so a chunk of 5 bytes
        // advances by 6.
        pos = body + len + (len & 1);
    }
    throw BakeError(where + ": no data chunk");
}

std::string AudioWriter::encodeOgg(const SoundBuffer& sound, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, sound.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw BakeError("Vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "grove-baker");
    // The loop tags count in samples and span the whole sound from its start.
    if (sound.loop) {
        vorbis_comment_add_tag(&vc, "LOOPSTART", "0");
        vorbis_comment_add_tag(&vc, "LOOPLENGTH", std::to_string(sound.samples.size()).c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, OGG_SERIAL);

    std::string out;
    auto appendPage = [&out](const ogg_page& og) {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
    };
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    // Flushing forces the headers out even if the page is not full, so that audio data begins on a
    // new page as Vorbis requires.
    while (ogg_stream_flush(&os, &og) != 0)
        appendPage(og);

    constexpr std::size_t CHUNK = 4096;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min(CHUNK, sound.samples.size() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended. An empty sound gets
            // here on the first pass.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memcpy(buffer[0], sound.samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // Runs until the encoder needs more input, since one chunk may yield several blocks or
        // none.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    appendPage(og);
                    eos = ogg_page_eos(&og) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // Cleared last, because the encoder state set up above still refers to vi.
    vorbis_info_clear(&vi);
    return out;
}

} // namespace grove::baker
