/*
 * Plays PCM chunks handed in by the caller through one OpenAL source, cycling its buffers. queue()
 * fills a free or new buffer and appends it to the source and to queued_, reclaimProcessed() moves
 * played ones to freeBuffers_, and detach() deletes them. queued_ must mirror the source's own
 * queue in order, because the frame counters rest on it. wantPlaying_ holds the caller's wish
 * apart from the source's state, which lets queue() and service() restart a source that ran dry.
 */
#include "engine/audio/StreamingSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"

#include <AL/al.h>
#include <algorithm>

namespace engine {

StreamingSource::StreamingSource(AudioMixer* mixer) : mixer_(mixer) {
    if (!mixer_)
        return;
    // OpenAL keeps an error until it is read, so an older one is cleared here; otherwise it would
    // look like a failed alGenSources.
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        Log::warn("audio", "no source left for a stream; it stays silent");
        source_ = 0;
        return;
    }
    // A zero position relative to the listener keeps the stream centred wherever the listener
    // moves.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

StreamingSource::~StreamingSource() {
    // Must come before detach(), which clears mixer_; the mixer's list holds a plain pointer to
    // this object.
    if (mixer_)
        mixer_->forgetStream(this);
    detach();
}

// The source goes first, since OpenAL refuses to delete a buffer still attached to one. Clearing
// mixer_ makes a second call, such as the destructor's, return at once.
void StreamingSource::detach() {
    if (!mixer_)
        return;
    if (source_) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        source_ = 0;
    }
    for (auto& [buffer, frames] : queued_)
        freeBuffers_.push_back(buffer);
    queued_.clear();
    if (!freeBuffers_.empty())
        alDeleteBuffers(ALsizei(freeBuffers_.size()), freeBuffers_.data());
    freeBuffers_.clear();
    mixer_ = nullptr;
}

void StreamingSource::queue(std::span<const int16_t> interleaved, int channels, int sampleRate) {
    if (!mixer_ || !source_ || interleaved.empty() || (channels != 1 && channels != 2) || sampleRate <= 0)
        return;
    // Reclaiming first can empty queued_, and a new format is accepted only then; it also frees
    // buffers for reuse below.
    reclaimProcessed();
    if (!queued_.empty() && (channels != channels_ || sampleRate != sampleRate_)) {
        if (!warnedFormat_)
            Log::warn("audio", "stream format changed from {} ch {} Hz to {} ch {} Hz; chunk dropped", channels_,
                      sampleRate_, channels, sampleRate);
        warnedFormat_ = true;
        return;
    }
    channels_ = channels;
    sampleRate_ = sampleRate;
    unsigned buffer = 0;
    if (!freeBuffers_.empty()) {
        buffer = freeBuffers_.back();
        freeBuffers_.pop_back();
    } else {
        alGenBuffers(1, &buffer);
    }
    // Integer division drops an incomplete last frame: 2049 stereo samples give 1024 frames, or
    // 4096 bytes.
    const int frames = int(interleaved.size() / size_t(channels));
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, interleaved.data(),
                 ALsizei(size_t(frames) * size_t(channels) * sizeof(int16_t)), sampleRate);
    alSourceQueueBuffers(source_, 1, &buffer);
    queued_.emplace_back(buffer, frames);
    queuedTotal_ += frames;
    accepted_ += frames;
    if (wantPlaying_) {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(source_);
    }
}

void StreamingSource::reclaimProcessed() {
    if (!source_)
        return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queued_.empty()) {
        unsigned buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        // Buffers come back in queue order, so the front entry is the one returned.
        played_ += queued_.front().second;
        queuedTotal_ -= queued_.front().second;
        queued_.pop_front();
        freeBuffers_.push_back(buffer);
    }
}

void StreamingSource::service() {
    if (!source_)
        return;
    // Must precede the restart: a stopped source starts again from its first queued buffer, so
    // played chunks left there would be heard twice.
    reclaimProcessed();
    if (wantPlaying_ && !queued_.empty()) {
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(source_);
    }
}

// With nothing queued this only records the wish, and the next accepted chunk starts the source.
void StreamingSource::play() {
    wantPlaying_ = true;
    if (source_ && !queued_.empty())
        alSourcePlay(source_);
}

void StreamingSource::pause() {
    // Without this, the next queue() or service() would start the source again.
    wantPlaying_ = false;
    if (source_)
        alSourcePause(source_);
}

void StreamingSource::stop() {
    wantPlaying_ = false;
    if (source_) {
        alSourceStop(source_);
        reclaimProcessed();
        // After a stop every queued buffer counts as processed; anything left is dropped unplayed.
        alSourcei(source_, AL_BUFFER, 0);
        for (auto& [buffer, frames] : queued_)
            freeBuffers_.push_back(buffer);
        queued_.clear();
    }
    // The counters restart from zero, so played frames are counted anew after each stop.
    queuedTotal_ = 0;
    played_ = 0;
    accepted_ = 0;
    warnedFormat_ = false;
}

void StreamingSource::setVolume(float volume) {
    volume_ = std::max(volume, 0.0f);
    applyGain();
}

void StreamingSource::applyGain() {
    if (!mixer_ || !source_)
        return;
    // volume_ is left untouched while muted, so calling this again after unmuting restores it.
    alSourcef(source_, AL_GAIN, mixer_->muted() && !heardWhenMuted_ ? 0.0f : volume_);
}

int64_t StreamingSource::queuedFrames() const {
    if (!source_ || queued_.empty())
        return 0;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the start of the whole queue, not of the current buffer: 3000 frames
    // queued at offset 1200 leave 1800.
    return std::max<int64_t>(queuedTotal_ - offset, 0);
}

int64_t StreamingSource::playedFrames() const {
    if (!source_ || queued_.empty())
        return played_;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // played_ covers reclaimed buffers only, so the position in the queue is added: 5000 reclaimed
    // at offset 1200 gives 6200.
    return played_ + offset;
}

} // namespace engine
