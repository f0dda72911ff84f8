/*
 * Plays named groups of sounds on a fixed pool of OpenAL sources, and runs their volumes, fades
 * and delayed starts. loadGroups fills the group table and the clip buffers; startVoice then
 * claims a slot and a clip, and returns a handle pairing the slot's index with its generation.
 * update must run regularly: it tops up streamed voices, frees finished ones, starts delayed
 * plays, moves fades and runs their callbacks. When nothing is audible, groups hold no clips, but
 * names, volumes and fades still work.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/log/Log.h"

#include <AL/al.h>
#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>
#include <future>
#include <unordered_map>

namespace engine {
namespace {

constexpr const char* TAG = "audio";
// A streamed voice keeps this many buffers of this many frames queued (about 0.75 s at 44.1 kHz): enough for a
// frame that takes a quarter of a second, little memory per voice.
constexpr int STREAM_BUFFERS = 4;
constexpr int STREAM_CHUNK_FRAMES = 8192;

// A missing file or one shorter than four bytes yields false, so it goes to loadAudioClip, which
// supplies the error text.
bool isOggFile(const std::string& path) {
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, 4) && std::memcmp(magic, "OggS", 4) == 0;
}

} // namespace

AudioMixer::AudioMixer(std::unique_ptr<AudioDevice> device, int voiceCap)
    : device_(device ? std::move(device) : AudioDevice::openDefault()) {
    // The pool gets its size here and keeps it, so slot indices in handles and pointers to slots
    // stay valid for the mixer's life.
    voices_.resize(size_t(std::max(voiceCap, 1)));
    if (!audible())
        return;
    alListenerf(AL_GAIN, 1.0f);
    alGetError();
    for (Voice& v : voices_) {
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            // The driver may offer fewer sources than the cap. A slot with source 0 stays in the
            // pool but startVoice passes over it.
            v.source = 0;
            continue;
        }
        // Placed at the listener itself, so distance and listener position have no effect on the
        // sound.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

AudioMixer::~AudioMixer() {
    // Streams may outlive the mixer; they must drop their sources while the context exists.
    for (StreamingSource* s : std::vector<StreamingSource*>(streams_))
        s->detach();
    streams_.clear();
    if (audible()) {
        for (Voice& v : voices_) {
            if (v.source) {
                // Stop, detach, delete, and only then releaseBuffers: OpenAL refuses to delete a
                // buffer that is still attached to a source.
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                alDeleteSources(1, &v.source);
            }
        }
        releaseBuffers();
    }
}

// Call only when no source has one of these buffers attached or queued. Groups keep copies of the
// clips with the same buffer names, so the group table must be dropped as well, as loadGroups does
// right after.
void AudioMixer::releaseBuffers() {
    for (auto& [path, clip] : loadedClips_)
        if (clip.buffer != 0)
            alDeleteBuffers(1, &clip.buffer);
    loadedClips_.clear();
    // Every voice has been released by now, so no stream buffer is queued.
    if (!streamBuffers_.empty())
        alDeleteBuffers(ALsizei(streamBuffers_.size()), streamBuffers_.data());
    streamBuffers_.clear();
    spareStreamBuffers_.clear();
}

// Replaces the whole table. stopAll comes first because voices and delayed plays refer to groups
// by index, and those indices mean something else once the table is rebuilt.
void AudioMixer::loadGroups(const std::vector<SoundGroupDef>& groups, const std::filesystem::path& contentDir) {
    stopAll();
    // Moves waiting fade callbacks out of the groups before these are cleared; they run with false
    // on the next update.
    for (Group& g : groups_)
        if (g.fading)
            endFade(g, false);
    if (audible()) {
        // releaseVoice detaches only streamed voices. A stopped voice with an ordinary clip still
        // holds its buffer, which would block the deletion.
        for (Voice& v : voices_)
            if (v.source)
                alSourcei(v.source, AL_BUFFER, 0);
        releaseBuffers();
    }
    groups_.clear();
    groupIndex_.clear();
    warnedUnknown_.clear();
    // Every clip not loaded yet is read at once on its own thread; the buffers are then made here, in the table's
    // order. WAV clips are decoded there; Ogg clips (the music) are only checked and stay compressed.
    struct Decoded {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<const EncodedClip> encoded;
        std::string error;
    };
    std::unordered_map<std::string, std::future<Decoded>> decoding;
    if (audible())
        for (const SoundGroupDef& def : groups)
            for (const std::string& clipPath : def.clips) {
                // Normalised, so "a/../b.wav" and "b.wav" give one key and share one buffer.
                std::string key = (contentDir / clipPath).lexically_normal().string();
                if (loadedClips_.count(key) || decoding.count(key))
                    continue;
                // The task captures its own copy of the key, since the original is moved into the
                // map just after.
                auto task = std::async(std::launch::async, [key] {
                    Decoded d;
                    if (isOggFile(key))
                        d.encoded = loadEncodedClip(key, d.error);
                    else
                        d.clip = loadAudioClip(key, d.error);
                    return d;
                });
                decoding.emplace(std::move(key), std::move(task));
            }
    for (const SoundGroupDef& def : groups) {
        Group g;
        g.def = def;
        for (const std::string& clipPath : def.clips) {
            // Without audio the group is still registered, with no clips, so that lookups, volumes
            // and fades behave the same.
            if (!audible())
                break;
            const std::string key = (contentDir / clipPath).lexically_normal().string();
            // An earlier group already loaded this file; both groups then use the same buffer or
            // compressed data.
            if (auto it = loadedClips_.find(key); it != loadedClips_.end()) {
                g.clips.push_back(it->second);
                continue;
            }
            auto pending = decoding.find(key);
            // get() below empties the future. A clip that failed is therefore found here with an
            // invalid future when a later group names it, and is skipped without a second message.
            if (pending == decoding.end() || !pending->second.valid())
                continue; // failed once already: logged then
            // Waits for this clip's thread; the others go on decoding meanwhile.
            Decoded decoded = pending->second.get();
            if (!decoded.clip && !decoded.encoded) {
                Log::error(TAG, "group \"{}\": clip {}: {}", def.name, key, decoded.error);
                continue;
            }
            Clip loaded;
            loaded.encoded = std::move(decoded.encoded);
            // alBufferData copies the samples, so the decoded clip can be dropped at the end of
            // this pass. An Ogg clip skips this and gets its buffers while it plays.
            if (const auto& clip = decoded.clip) {
                alGetError();
                alGenBuffers(1, &loaded.buffer);
                alBufferData(loaded.buffer, clip->pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                             clip->pcm.samples.data(), ALsizei(clip->pcm.samples.size() * sizeof(int16_t)),
                             clip->pcm.sampleRate);
                if (alGetError() != AL_NO_ERROR) {
                    Log::error(TAG, "group \"{}\": clip {}: could not upload", def.name, key);
                    alDeleteBuffers(1, &loaded.buffer);
                    continue;
                }
            }
            loadedClips_.emplace(key, loaded);
            g.clips.push_back(loaded);
        }
        if (audible() && g.clips.empty())
            Log::warn(TAG, "group \"{}\" has no playable clip and stays silent", def.name);
        // When two groups have the same name, the later one is found by name.
        groupIndex_[def.name] = int(groups_.size());
        groups_.push_back(std::move(g));
    }
}

void AudioMixer::loadGroupsFile(const std::filesystem::path& tableFile, const std::filesystem::path& contentDir) {
    loadGroups(readSoundGroups(tableFile), contentDir);
}

int AudioMixer::findGroup(std::string_view name) const {
    const auto it = groupIndex_.find(std::string(name));
    return it == groupIndex_.end() ? -1 : it->second;
}

int AudioMixer::findGroupOrWarn(std::string_view name) {
    const int gi = findGroup(name);
    // Once per name: a scene asking for a missing group every frame must not flood the log.
    if (gi < 0 && warnedUnknown_.insert(std::string(name)).second)
        Log::warn(TAG, "unknown sound group \"{}\"", name);
    return gi;
}

bool AudioMixer::hasGroup(std::string_view group) const {
    return findGroup(group) >= 0;
}

bool AudioMixer::isAudible(std::string_view group) const {
    const int gi = findGroup(group);
    return gi >= 0 && !groups_[size_t(gi)].clips.empty();
}

// Turns a handle into its slot, or null once the voice has ended. If slot 3 was played, released
// and reused, the old handle still says 3, but its generation no longer matches, so it cannot
// touch the new sound.
AudioMixer::Voice* AudioMixer::resolve(VoiceHandle voice) {
    if (voice.index >= voices_.size())
        return nullptr;
    Voice& v = voices_[voice.index];
    return v.active && v.generation.matches(voice.generation) ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::resolve(VoiceHandle voice) const {
    return const_cast<AudioMixer*>(this)->resolve(voice);
}

void AudioMixer::applyGain(const Voice& v) const {
    const Group& g = groups_[size_t(v.group)];
    // Three factors multiply: 0.8 from the table, 0.5 for the group and 0.5 for the voice give
    // 0.2. Muting replaces only the product, so unmuting brings back the stored volumes. Negative
    // gains are not valid in OpenAL, hence the clamp.
    alSourcef(v.source, AL_GAIN, muted_ ? 0.0f : std::max(g.def.volume * g.volume * v.volume, 0.0f));
}

void AudioMixer::applyGroupGains(int group) {
    for (const Voice& v : voices_)
        if (v.active && v.group == group)
            applyGain(v);
}

// Takes a free slot or steals one, chooses clip and pitch, and starts the source. An empty handle
// comes back when the group has no clips, all usable slots are looping, or a stream yields no
// data.
VoiceHandle AudioMixer::startVoice(int gi) {
    Group& g = groups_[size_t(gi)];
    if (!audible() || g.clips.empty())
        return {};
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.source && !v.active) {
            slot = &v;
            break;
        }
    if (!slot) {
        // The oldest one-shot gives way; looping voices (music, ambience) are never cut off.
        for (Voice& v : voices_)
            if (v.source && v.active && !v.loop && (!slot || v.order < slot->order))
                slot = &v;
        if (!slot) {
            Log::debug(TAG, "voice cap reached; \"{}\" not played", g.def.name);
            return {};
        }
        // Ends the stolen voice properly: its stream buffers return to the spare list and its old
        // handles go stale.
        releaseVoice(*slot);
    }
    size_t clip = 0;
    if (g.clips.size() > 1) {
        // Sequence counts on across plays: with three clips the choices run 0, 1, 2, 0. Otherwise
        // each play draws at random, and the same clip may come twice in a row.
        if (g.def.variation == ClipVariation::Sequence)
            clip = g.nextClip++ % g.clips.size();
        else
            clip = std::uniform_int_distribution<size_t>(0, g.clips.size() - 1)(random_);
    }
    float pitch = g.def.pitchMin;
    // Equal bounds skip the draw and use pitchMin.
    if (g.def.pitchMax > g.def.pitchMin)
        pitch = std::uniform_real_distribution<float>(g.def.pitchMin, g.def.pitchMax)(random_);
    slot->active = true;
    slot->group = gi;
    slot->loop = g.def.loop;
    slot->volume = 1.0f;
    // Grows with each start, so the smallest order among the voices is the oldest; the stealing
    // above depends on it.
    slot->order = ++playCounter_;
    const Clip& chosen = g.clips[clip];
    alSourcei(slot->source, AL_BUFFER, ALint(chosen.buffer));
    // A streamed voice loops by decoding its clip again from the start.
    alSourcei(slot->source, AL_LOOPING, slot->loop && !chosen.encoded ? AL_TRUE : AL_FALSE);
    alSourcef(slot->source, AL_PITCH, pitch);
    // Needs the slot's group and volume, which are set above, and comes before the source starts
    // so that no sound leaks out at the previous gain.
    applyGain(*slot);
    if (chosen.encoded) {
        slot->stream = VorbisStream::open(chosen.encoded);
        // The first chunks must be queued before alSourcePlay, as a source with an empty queue
        // would stop at once.
        if (!slot->stream || !feedStream(*slot)) {
            releaseVoice(*slot);
            return {};
        }
    }
    alSourcePlay(slot->source);
    return {uint32_t(slot - voices_.data()), slot->generation.value()};
}

// Takes back only buffers the source has finished with; OpenAL does not allow unqueuing one still
// pending. The names go to a spare list shared by all streamed voices.
void AudioMixer::reclaimPlayed(Voice& v) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        unsigned buffer = 0;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        spareStreamBuffers_.push_back(buffer);
    }
}

// Refills the queue to STREAM_BUFFERS. If one of four buffers has played, three remain after
// reclaiming and one new chunk of up to 8192 frames is decoded. The result is true while anything
// is queued, so a stream at its end still reports true until its last buffer has played.
bool AudioMixer::feedStream(Voice& v) {
    reclaimPlayed(v);
    ALint queued = 0;
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    const EncodedClip& clip = v.stream->clip();
    streamScratch_.resize(size_t(STREAM_CHUNK_FRAMES) * size_t(clip.channels));
    for (; queued < STREAM_BUFFERS; ++queued) {
        // Zero or less ends the refill: the clip is over for a voice that does not loop, or cannot
        // be read further.
        const int frames = v.stream->read(streamScratch_, v.loop);
        if (frames <= 0)
            break;
        unsigned buffer = 0;
        if (!spareStreamBuffers_.empty()) {
            buffer = spareStreamBuffers_.back();
            spareStreamBuffers_.pop_back();
        } else {
            alGenBuffers(1, &buffer);
            // Records each buffer ever generated, in use or spare, so that releaseBuffers can
            // delete them all from one list.
            streamBuffers_.push_back(buffer);
        }
        alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, streamScratch_.data(),
                     ALsizei(size_t(frames) * size_t(clip.channels) * sizeof(int16_t)), clip.sampleRate);
        alSourceQueueBuffers(v.source, 1, &buffer);
    }
    return queued > 0;
}

// Frees the slot for reuse. An ordinary clip's buffer stays attached until the next start replaces
// it or loadGroups and the destructor clear it.
void AudioMixer::releaseVoice(Voice& v) {
    alSourceStop(v.source);
    if (v.stream) {
        // Stopped, every queued buffer counts as played: take them all back.
        reclaimPlayed(v);
        alSourcei(v.source, AL_BUFFER, 0);
        v.stream.reset();
    }
    v.active = false;
    v.group = -1;
    // Every handle to the old use of this slot is stale from here on.
    v.generation.bump();
}

void AudioMixer::play(std::string_view group, float delay) {
    const int gi = findGroupOrWarn(group);
    if (gi < 0)
        return;
    // Only the group is remembered; clip, pitch and slot are chosen when the delay runs out, and
    // the cap applies then.
    if (delay > 0.0f)
        delayed_.push_back({gi, delay});
    else
        startVoice(gi);
}

VoiceHandle AudioMixer::playVoice(std::string_view group) {
    const int gi = findGroupOrWarn(group);
    return gi < 0 ? VoiceHandle{} : startVoice(gi);
}

// Asks the source itself, so a finished voice reads as false even before update frees its slot. A
// stream that ran dry also reads false until update restarts it.
bool AudioMixer::isPlaying(VoiceHandle voice) const {
    const Voice* v = resolve(voice);
    if (!v)
        return false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioMixer::setVoicePitch(VoiceHandle voice, float pitch) {
    // OpenAL accepts only positive pitch, so other values are ignored and the old pitch stays.
    if (Voice* v = resolve(voice); v && pitch > 0.0f)
        alSourcef(v->source, AL_PITCH, pitch);
}

void AudioMixer::setVoiceVolume(VoiceHandle voice, float volume) {
    if (Voice* v = resolve(voice)) {
        v->volume = std::max(volume, 0.0f);
        applyGain(*v);
    }
}

void AudioMixer::stopVoice(VoiceHandle voice) {
    if (Voice* v = resolve(voice))
        releaseVoice(*v);
}

// Queues the callback instead of calling it, so callers never have foreign code run in the middle
// of their changes. reached is false when the fade was cut short.
void AudioMixer::endFade(Group& g, bool reached) {
    g.fading = false;
    if (g.fadeDone)
        dueCallbacks_.emplace_back(std::move(g.fadeDone), reached);
    g.fadeDone = nullptr;
}

void AudioMixer::setGroupVolume(std::string_view group, float volume) {
    const int gi = findGroupOrWarn(group);
    if (gi < 0)
        return;
    Group& g = groups_[size_t(gi)];
    // A set volume wins over a running fade, which would otherwise overwrite it on the next
    // update.
    if (g.fading)
        endFade(g, false);
    g.volume = std::max(volume, 0.0f);
    if (audible())
        applyGroupGains(gi);
}

float AudioMixer::groupVolume(std::string_view group) const {
    const int gi = findGroup(group);
    return gi < 0 ? 0.0f : groups_[size_t(gi)].volume;
}

void AudioMixer::fadeGroup(std::string_view group, float target, float duration, FadeDone done) {
    const int gi = findGroupOrWarn(group);
    if (gi < 0) {
        // The caller may be waiting on this to continue (a stop before game over); never leave it hanging.
        if (done)
            dueCallbacks_.emplace_back(std::move(done), false);
        return;
    }
    Group& g = groups_[size_t(gi)];
    if (g.fading)
        endFade(g, false);
    g.fading = true;
    // Starts from the current volume, so a fade that replaces another one goes on from where that
    // stood, without a jump.
    g.fadeFrom = g.volume;
    g.fadeTo = std::max(target, 0.0f);
    g.fadeElapsed = 0.0f;
    g.fadeDuration = std::max(duration, 0.0f);
    g.fadeDone = std::move(done);
}

bool AudioMixer::isFading(std::string_view group) const {
    const int gi = findGroup(group);
    return gi >= 0 && groups_[size_t(gi)].fading;
}

void AudioMixer::stopGroup(std::string_view group) {
    const int gi = findGroupOrWarn(group);
    if (gi < 0)
        return;
    // Done before the audio check, because delayed plays are recorded even when nothing is
    // audible.
    std::erase_if(delayed_, [gi](const Delayed& d) { return d.group == gi; });
    if (!audible())
        return;
    for (Voice& v : voices_)
        if (v.active && v.group == gi)
            releaseVoice(v);
}

void AudioMixer::stopAll() {
    delayed_.clear();
    if (!audible())
        return;
    for (Voice& v : voices_)
        if (v.active)
            releaseVoice(v);
    for (StreamingSource* s : streams_)
        s->stop();
}

void AudioMixer::setMuted(bool muted) {
    muted_ = muted;
    if (!audible())
        return;
    // Per source, not the listener's gain: a stream heard when muted must still reach the output.
    for (const Voice& v : voices_)
        if (v.active)
            applyGain(v);
    for (StreamingSource* s : streams_)
        s->applyGain();
}

// The caller owns the stream; the mixer keeps a plain pointer for servicing and muting, which
// forgetStream must remove before the stream is gone. Without audio it gets no mixer and is not
// listed.
std::unique_ptr<StreamingSource> AudioMixer::createStream(bool heardWhenMuted) {
    std::unique_ptr<StreamingSource> s(new StreamingSource(audible() ? this : nullptr));
    s->heardWhenMuted_ = heardWhenMuted;
    if (audible()) {
        streams_.push_back(s.get());
        s->applyGain();
    }
    return s;
}

void AudioMixer::forgetStream(StreamingSource* stream) {
    std::erase(streams_, stream);
}

int AudioMixer::activeVoices() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

int AudioMixer::activeVoices(std::string_view group) const {
    const int gi = findGroup(group);
    if (gi < 0)
        return 0;
    return int(
        std::count_if(voices_.begin(), voices_.end(), [gi](const Voice& v) { return v.active && v.group == gi; }));
}

void AudioMixer::update(float unscaledDt) {
    const float dt = std::max(unscaledDt, 0.0f);
    if (audible()) {
        for (Voice& v : voices_) {
            if (!v.active)
                continue;
            // Feeding comes before the state check: a stopped source with new data is restarted,
            // one without is finished and released. Ordinary clips have no stream, so stopping
            // alone ends them.
            const bool more = v.stream && feedStream(v);
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED && more)
                alSourcePlay(v.source); // ran dry in a long frame; it goes on with what was queued since
            else if (state == AL_STOPPED)
                releaseVoice(v);
        }
        for (StreamingSource* s : streams_)
            s->service();
    }

    // Starting a delayed play may steal voices, never add delayed plays, so a plain index walk is safe.
    std::vector<int> due;
    for (Delayed& d : delayed_) {
        d.remaining -= dt;
        if (d.remaining <= 0.0f)
            due.push_back(d.group);
    }
    std::erase_if(delayed_, [](const Delayed& d) { return d.remaining <= 0.0f; });
    // Runs after the expired entries are erased, using the group indices collected above.
    for (int gi : due)
        startVoice(gi);

    for (size_t gi = 0; gi < groups_.size(); ++gi) {
        Group& g = groups_[gi];
        if (!g.fading)
            continue;
        g.fadeElapsed += dt;
        // Also guards the division: a duration of 0 counts as done on the first update, even when
        // dt is 0. For a fade from 1 to 0 over 2 s, 0.5 s gives t = 0.25 and a volume of 0.75.
        const bool done = g.fadeElapsed >= g.fadeDuration;
        const float t = done ? 1.0f : g.fadeElapsed / g.fadeDuration;
        g.volume = g.fadeFrom + (g.fadeTo - g.fadeFrom) * t;
        if (audible())
            applyGroupGains(int(gi));
        if (done)
            endFade(g, true);
    }

    // On a silent device this is what makes sources progress, so voices that end here are released
    // on the next update.
    device_->advance(dt);

    // Callbacks may start new fades; those complete on a later update.
    auto callbacks = std::move(dueCallbacks_);
    dueCallbacks_.clear();
    // Walks the local list, so a callback that calls fadeGroup or setGroupVolume can add to
    // dueCallbacks_ without disturbing the loop.
    for (auto& [callback, reached] : callbacks) {
        // Guarded one by one, so a callback that throws does not keep the remaining ones from
        // running.
        try {
            callback(reached);
        } catch (const std::exception& e) {
            Log::error(TAG, "fade callback failed: {}", e.what());
        } catch (...) {
            Log::error(TAG, "fade callback failed with a non-standard exception");
        }
    }
}

} // namespace engine
