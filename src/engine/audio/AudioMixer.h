// The audio mixer: plays, fades and stops sounds known by the name of their sound group.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundGroupTable.h"
#include "engine/audio/StreamingSource.h"
#include "engine/audio/VorbisStream.h"
#include "engine/slots/SlotMap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A voice kept by the caller. Plain value; a stale handle (voice ended, stopped or stolen) is
// detected by its generation and every operation on it does nothing.
struct VoiceHandle {
    uint32_t index = 0;
    uint32_t generation = 0; // 0: no voice
    bool valid() const { return generation != 0; }
};

// Main thread only. Effective gain of a voice = the group's base volume (table) x the group's volume
// (set or faded, starts at 1) x the voice's own volume; muting silences the whole output.
class AudioMixer {
public:
    // Called exactly once, from update(): `reached` is true when the fade reached its target, false
    // when another fade or setGroupVolume on the group replaced it, or the group is unknown.
    using FadeDone = std::function<void(bool reached)>;

    static constexpr int DEFAULT_VOICE_CAP = 32;

    explicit AudioMixer(std::unique_ptr<AudioDevice> device, int voiceCap = DEFAULT_VOICE_CAP);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioDevice& device() { return *device_; }

    // Replaces every group (stopping all sounds). Clips resolve against `contentDir`; a clip that
    // cannot be loaded is logged and left out, and a group left with no clip stays silent. WAV clips are
    // decoded here; Ogg Vorbis clips (music) stay compressed and each voice decodes its own as it plays.
    void loadGroups(const std::vector<SoundGroupDef>& groups, const std::filesystem::path& contentDir);
    // Reads the table file first; a bad table throws SoundTableError and keeps the groups loaded before.
    void loadGroupsFile(const std::filesystem::path& tableFile, const std::filesystem::path& contentDir);

    bool hasGroup(std::string_view group) const;
    // True when the group exists and has at least one playable clip.
    bool isAudible(std::string_view group) const;

    // Plays once, no handle; with a delay (seconds of unscaled time) it starts from a later update.
    void play(std::string_view group, float delay = 0.0f);
    // Plays now and keeps a handle; invalid when the group is unknown or silent, or every voice loops.
    VoiceHandle playVoice(std::string_view group);
    bool isPlaying(VoiceHandle voice) const;
    void setVoicePitch(VoiceHandle voice, float pitch);
    void setVoiceVolume(VoiceHandle voice, float volume);
    void stopVoice(VoiceHandle voice);

    // Sets at once; replaces a running fade of the group (whose callback gets false).
    void setGroupVolume(std::string_view group, float volume);
    float groupVolume(std::string_view group) const;
    // Moves the group's volume linearly to `target` over `duration` seconds of unscaled time; new
    // voices of the group start at the current faded volume.
    void fadeGroup(std::string_view group, float target, float duration, FadeDone done = {});
    bool isFading(std::string_view group) const;

    // Stops the group's voices and drops its delayed plays. Fades go on (a stop does not end a fade).
    void stopGroup(std::string_view group);
    // Stops every voice and stream and drops every delayed play.
    void stopAll();

    // Silences every voice and stream (they go on underneath), except streams made heard when muted.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // A source for PCM produced elsewhere (a video's sound track). heardWhenMuted: it keeps sounding while the
    // output is muted (an ad's own sound while the game is muted for it); the caller decides whether it plays.
    std::unique_ptr<StreamingSource> createStream(bool heardWhenMuted = false);

    // Once per frame on the main thread: starts due delayed plays, steps fades, reclaims ended voices,
    // feeds streams and runs fade callbacks (an exception from one is logged and the rest still run).
    void update(float unscaledDt);

    int voiceCap() const { return int(voices_.size()); }
    int activeVoices() const;
    // Voices of the group still playing (0 for an unknown group).
    int activeVoices(std::string_view group) const;
    void seed(uint32_t value) { random_.seed(value); }

private:
    friend class StreamingSource;

    // A playable clip: a decoded buffer, or an encoded clip streamed through queued buffers.
    struct Clip {
        unsigned buffer = 0;
        std::shared_ptr<const EncodedClip> encoded;
    };
    struct Group {
        SoundGroupDef def;
        std::vector<Clip> clips;
        float volume = 1.0f;
        size_t nextClip = 0;
        bool fading = false;
        float fadeFrom = 0.0f, fadeTo = 0.0f, fadeElapsed = 0.0f, fadeDuration = 0.0f;
        FadeDone fadeDone;
    };
    struct Voice {
        unsigned source = 0;
        SlotGeneration generation; // voices are a fixed set reused by stealing, so only the generation is shared
        bool active = false;
        int group = -1;
        bool loop = false;
        float volume = 1.0f;
        uint64_t order = 0;
        std::unique_ptr<VorbisStream> stream; // while it plays an encoded clip
    };
    struct Delayed {
        int group;
        float remaining;
    };

    int findGroup(std::string_view name) const;
    int findGroupOrWarn(std::string_view name);
    Voice* resolve(VoiceHandle voice);
    const Voice* resolve(VoiceHandle voice) const;
    VoiceHandle startVoice(int group);
    void releaseVoice(Voice& v);
    void applyGain(const Voice& v) const;
    void applyGroupGains(int group);
    void endFade(Group& g, bool reached);
    void releaseBuffers();
    // Decodes into the stream's played buffers (or spare ones) and queues them; false once nothing is queued.
    bool feedStream(Voice& v);
    // Moves a streamed voice's played buffers to the spares.
    void reclaimPlayed(Voice& v);
    void forgetStream(StreamingSource* stream);
    bool audible() const { return device_->hasContext(); }

    std::unique_ptr<AudioDevice> device_;
    std::vector<Group> groups_;
    std::unordered_map<std::string, int> groupIndex_;
    std::map<std::string, Clip> loadedClips_; // clip path -> clip, shared by groups
    std::vector<unsigned> streamBuffers_;     // every buffer made for streaming
    std::vector<unsigned> spareStreamBuffers_;
    std::vector<int16_t> streamScratch_;
    std::vector<Voice> voices_;
    std::vector<Delayed> delayed_;
    std::vector<std::pair<FadeDone, bool>> dueCallbacks_;
    std::vector<StreamingSource*> streams_; // not owned; each unregisters itself when destroyed
    std::set<std::string, std::less<>> warnedUnknown_;
    std::mt19937 random_{std::random_device{}()};
    uint64_t playCounter_ = 0;
    bool muted_ = false;
};

} // namespace engine
