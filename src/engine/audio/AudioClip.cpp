/*
 * Turns the bytes of a sound file into a shared, read-only clip of 16-bit samples. loadAudioClip
 * reads the whole file and hands it to decodeAudioClip, which chooses the decoder from the first
 * four bytes. Each failure returns null with a reason in the error string, and no partly decoded
 * clip reaches the caller.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "engine/audio/VorbisMemory.h"

namespace engine {
namespace {

// Whole clips are held decoded; longer ones are refused rather than filling memory.
constexpr int64_t MAX_SECONDS = 15 * 60;

// Decodes the whole stream block by block into pcm. On failure pcm is reset to empty, so samples
// gathered before the error are dropped. The input object has to outlive the decoder's file
// handle, which reads through it.
bool decodeVorbis(std::span<const uint8_t> bytes, PcmData& pcm, std::string& error) {
    // The reference decoder (stb_vorbis asked its allocator for 2^64 bytes on a damaged header).
    detail::VorbisMemoryInput input{bytes};
    OggVorbis_File file;
    if (ov_open_callbacks(&input, &file, nullptr, 0, detail::VORBIS_MEMORY_CALLBACKS) != 0) {
        error = "not a decodable Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    bool ok = false;
    if (!info || info->channels < 1 || info->channels > 2) {
        error = "unsupported channel count " + std::to_string(info ? info->channels : 0);
    } else if (info->rate < 1 || info->rate > 384000) {
        error = "unsupported sample rate " + std::to_string(info->rate);
    } else {
        pcm.channels = info->channels;
        pcm.sampleRate = int(info->rate);
        // The cap counts single samples, not frames: 44.1 kHz stereo gives 900 * 44100 * 2 =
        // 79,380,000 samples, about 159 MB.
        const size_t maxSamples = size_t(MAX_SECONDS) * size_t(info->rate) * size_t(info->channels);
        char buffer[8192];
        int section = 0;
        ok = true;
        for (;;) {
            // Asks for little-endian, 2-byte, signed samples. The result is a byte count, 0 at the
            // end and negative on error.
            const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
            if (got == 0)
                break;
            if (got == OV_HOLE)
                continue; // a gap in the stream: decoding goes on after it
            const vorbis_info* now = ov_info(&file, section);
            // An Ogg file may chain several streams. The clip has one rate and channel count, so a
            // section that differs would play at the wrong speed or with its channels mixed up.
            if (got < 0 || !now || now->channels != pcm.channels || now->rate != info->rate) {
                error = got < 0 ? "not a decodable Ogg Vorbis stream" : "the format changes inside the file";
                ok = false;
                break;
            }
            const auto* samples = reinterpret_cast<const int16_t*>(buffer);
            pcm.samples.insert(pcm.samples.end(), samples, samples + got / 2);
            // Checked after each block, so the vector passes the cap by at most one buffer, 4096
            // samples, before decoding stops.
            if (pcm.samples.size() > maxSamples) {
                error = "longer than " + std::to_string(MAX_SECONDS / 60) + " minutes";
                ok = false;
                break;
            }
        }
    }
    // Reached by each path after a successful open, including the refused formats, so the
    // decoder's memory is freed.
    ov_clear(&file);
    if (!ok)
        pcm = PcmData{};
    return ok;
}

} // namespace

std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeAudioClip(bytes, path.string(), error);
}

std::shared_ptr<const AudioClip> decodeAudioClip(std::span<const uint8_t> bytes, const std::string& name,
                                                 std::string& error) {
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        error = "too large";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // Anything without the Ogg signature goes to the WAV decoder, whose error then describes the
    // file.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        if (!decodeVorbis(bytes, clip->pcm, error))
            return nullptr;
    } else if (!decodeWav(bytes, clip->pcm, error)) {
        return nullptr;
    }
    // A file can decode without error and still hold no audio; callers may therefore rely on a
    // non-null clip having samples.
    if (clip->pcm.samples.empty()) {
        error = "no samples";
        return nullptr;
    }
    return clip;
}

} // namespace engine
