// Writes synthesised sound as 16-bit PCM WAV or as Ogg Vorbis.
#pragma once

#include "SoundSynth.h"

#include <string>

namespace grove::baker {

class AudioWriter {
public:
    static std::string encodeWav(const SoundBuffer& sound);
    // Quality 0..1 (libvorbisenc VBR). The stream serial is fixed so a rebake gives the same bytes.
    static std::string encodeOgg(const SoundBuffer& sound, float quality = 0.5f);
};

// Reads back a 16-bit PCM WAV written by encodeWav (or any plain PCM16 file); throws BakeError otherwise.
SoundBuffer decodeWav(const std::string& bytes, const std::string& where);

} // namespace grove::baker
