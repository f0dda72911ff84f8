/*
 * Plays a clip with two threads: a worker decodes pictures and sound into queues, and update() on
 * the main thread advances a clock and takes out what has fallen due. A mutex guards the queues
 * and flags, and condition variables tell the worker about room, a seek or a stop. A seek raises
 * generation_, so whatever the worker was still decoding for the old position is recognised and
 * discarded. Picture buffers circulate between worker, queue, screen and a spare list to save
 * allocations.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {
namespace {

constexpr const char* TAG = "video";

} // namespace

// With a queue of 0 the worker's wait for space could never be met and nothing would be decoded,
// so the least is 1.
VideoPlayer::VideoPlayer(size_t frameQueue) : queueSize_(std::max<size_t>(frameQueue, 1)) {}

VideoPlayer::~VideoPlayer() {
    stopWorker();
}

// stop_ is set under the mutex so that the worker cannot miss it between testing its wait
// condition and going to sleep. The shared state is reset only after the join, when no worker can
// write to it any more.
void VideoPlayer::stopWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    std::lock_guard lock(mutex_);
    stop_ = false;
    pictures_.clear();
    chunks_.clear();
    seekTo_ = -1;
    decodedEnd_ = failed_ = sawPicture_ = false;
    workerError_.clear();
}

bool VideoPlayer::load(const std::filesystem::path& path) {
    // The worker calls decoder_ without a lock, so it has to be joined before the decoder is
    // destroyed.
    stopWorker();
    decoder_.reset();
    info_ = {};
    error_.clear();
    picture_.clear();
    currentIndex_ = -1;
    clock_ = 0.0;
    playing_ = ended_ = reportedFailure_ = false;
    ++frameVersion_;
    if (audio_)
        audio_->stop();
    std::string reason;
    decoder_ = VideoDecoder::open(path, reason);
    if (!decoder_) {
        error_ = "cannot load video " + path.string() + ": " + reason;
        Log::error(TAG, "{}", error_);
        return false;
    }
    info_ = decoder_->info();
    return true;
}

void VideoPlayer::prepare() {
    // The worker sleeps at the end of a clip rather than returning, so joinable() holds until
    // stopWorker() and repeated calls start no second thread.
    if (!decoder_ || worker_.joinable())
        return;
    // Decided here, on the main thread: the worker never looks at the stream itself.
    const bool wantAudio = info_.hasAudio && audio_ != nullptr;
    worker_ = std::thread([this, wantAudio] { run(wantAudio); });
}

bool VideoPlayer::isPrepared() const {
    std::lock_guard lock(mutex_);
    return sawPicture_ || failed_;
}

void VideoPlayer::run(bool wantAudio) {
    const size_t bytes = size_t(info_.width) * size_t(info_.height) * 4 + VideoDecoder::CONVERT_SLACK;
    uint64_t generation = 0;
    int64_t skipBefore = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Sleeps while the queue is full or the clip is decoded to its end; a stop or a seek
            // wakes it in either case.
            wake_.wait(lock, [&] { return stop_ || seekTo_ >= 0 || (!decodedEnd_ && pictures_.size() < queueSize_); });
            if (stop_)
                return;
            if (seekTo_ >= 0) {
                skipBefore = seekTo_;
                seekTo_ = -1;
                generation = generation_;
                decodedEnd_ = false;
                lock.unlock();
                if (!decoder_->seek(skipBefore)) {
                    std::lock_guard relock(mutex_);
                    failed_ = decodedEnd_ = true;
                    workerError_ = "seek failed";
                    progress_.notify_all();
                }
                continue;
            }
        }
        switch (decoder_->step()) {
        case VideoDecoder::Step::Picture: {
            const int64_t index = decoder_->pictureIndex();
            // A seek may land earlier than asked: for target 100 and a restart at 90, pictures 90
            // to 99 are decoded and passed over here.
            if (index < skipBefore)
                break;
            // The last picture is always kept: it is what stays on screen after the end.
            const bool last = info_.frameCount > 0 && index >= info_.frameCount - 1;
            // Dropping here saves the conversion. With the clock at 2.0 s and 25 fps lateBefore_
            // is 50, so picture 49 is dropped and 50 is kept.
            if (skipOnDrop_ && !last && double(index) < lateBefore_.load()) {
                ++dropped_;
                break;
            }
            std::vector<uint8_t> rgba;
            {
                std::lock_guard lock(mutex_);
                if (!spare_.empty()) {
                    rgba = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            rgba.resize(bytes);
            decoder_->convertPicture(rgba.data());
            std::lock_guard lock(mutex_);
            // The conversion ran without the lock, so a seek may have come meanwhile; the picture
            // is then stale and only its buffer is kept.
            if (generation == generation_) {
                pictures_.push_back({index, generation, std::move(rgba)});
                sawPicture_ = true;
                progress_.notify_all();
            } else {
                spare_.push_back(std::move(rgba));
            }
            break;
        }
        case VideoDecoder::Step::Audio:
            if (wantAudio) {
                std::lock_guard lock(mutex_);
                if (generation == generation_)
                    chunks_.push_back({generation, std::move(decoder_->audioSamples())});
            }
            break;
        case VideoDecoder::Step::End: {
            std::lock_guard lock(mutex_);
            decodedEnd_ = true;
            progress_.notify_all();
            break;
        }
        case VideoDecoder::Step::Error: {
            std::lock_guard lock(mutex_);
            failed_ = decodedEnd_ = true;
            workerError_ = decoder_->error();
            progress_.notify_all();
            break;
        }
        }
    }
}

void VideoPlayer::requestSeek(int64_t frame) {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        seekTo_ = frame;
        for (Picture& p : pictures_)
            spare_.push_back(std::move(p.rgba));
        pictures_.clear();
        chunks_.clear();
        decodedEnd_ = false;
    }
    // A threshold left from the old position, say 250, would make the worker drop the pictures
    // after a seek back to 0.
    lateBefore_ = -1.0;
    clock_ = double(frame) / info_.fps;
    if (audio_)
        audio_->stop();
    wake_.notify_all();
}

void VideoPlayer::play() {
    if (!loaded())
        return;
    if (ended_) {
        ended_ = false;
        requestSeek(0);
    }
    prepare();
    playing_ = true;
    if (audio_)
        audio_->play();
}

void VideoPlayer::pause() {
    playing_ = false;
    if (audio_)
        audio_->pause();
}

void VideoPlayer::holdFrame(int64_t frame) {
    if (!loaded())
        return;
    pause();
    frame = std::max<int64_t>(frame, 0);
    if (info_.frameCount > 0)
        frame = std::min(frame, info_.frameCount - 1);
    if (frame == currentIndex_)
        return;
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        queued = std::any_of(pictures_.begin(), pictures_.end(),
                             [&](const Picture& p) { return p.generation == generation_ && p.index == frame; });
    }
    // A queued picture needs no seek: moving the clock to its time makes update() take it out.
    if (queued)
        clock_ = double(frame) / info_.fps;
    else
        requestSeek(frame);
    prepare();
}

void VideoPlayer::update(float unscaledDt) {
    if (!loaded())
        return;
    if (playing_)
        clock_ += std::max(unscaledDt, 0.0f);
    lateBefore_ = playing_ ? std::floor(clock_ * info_.fps) : -1.0;

    std::vector<Chunk> sound;
    bool endDecoded = false;
    bool shown = false;
    {
        std::lock_guard lock(mutex_);
        if (failed_ && !reportedFailure_) {
            reportedFailure_ = true;
            error_ = "video playback failed: " + workerError_;
            Log::error(TAG, "{}", error_);
        }
        bool popped = false;
        while (!pictures_.empty()) {
            Picture& p = pictures_.front();
            if (p.generation != generation_) {
                spare_.push_back(std::move(p.rgba));
                pictures_.pop_front();
                continue;
            }
            // The tolerance absorbs rounding when the clock was set to exactly this picture's
            // time.
            if (double(p.index) / info_.fps > clock_ + 1e-9)
                break;
            if (shown) {
                // Several pictures fell due in one update: only the newest is worth showing.
                ++dropped_;
            }
            // Swapping hands over the pixels without a copy; the buffer shown until now goes to
            // the spares for the worker to reuse.
            picture_.swap(p.rgba);
            spare_.push_back(std::move(p.rgba));
            currentIndex_ = p.index;
            pictures_.pop_front();
            shown = popped = true;
            if (!skipOnDrop_)
                break;
        }
        if (popped)
            wake_.notify_one();
        if (audio_) {
            // While paused, current chunks stay queued for the resume and only stale ones are
            // removed.
            while (!chunks_.empty() && (playing_ || chunks_.front().generation != generation_)) {
                if (chunks_.front().generation == generation_)
                    sound.push_back(std::move(chunks_.front()));
                chunks_.pop_front();
            }
        }
        endDecoded = decodedEnd_ && pictures_.empty();
    }
    if (shown)
        ++frameVersion_;
    for (const Chunk& c : sound)
        audio_->queue(c.samples, info_.audioChannels, info_.audioRate);

    // The last picture gets its full time: index 99 at 25 fps ends at 4.0 s, not at 3.96 s when it
    // fell due. A clip that yielded no picture ends at once.
    if (playing_ && endDecoded && (currentIndex_ < 0 || clock_ + 1e-9 >= double(currentIndex_ + 1) / info_.fps))
        finish();
}

// The flags change before the callback so that a play() from inside it sees ended_ and starts
// over.
void VideoPlayer::finish() {
    playing_ = false;
    ended_ = true;
    if (!onEnd_)
        return;
    // A copy: the callback may replace itself or reload the player.
    const auto onEnd = onEnd_;
    try {
        onEnd();
    } catch (const std::exception& e) {
        Log::error(TAG, "end callback failed: {}", e.what());
    } catch (...) {
        Log::error(TAG, "end callback failed with a non-standard exception");
    }
}

bool VideoPlayer::waitBuffered(std::chrono::milliseconds timeout) {
    if (!worker_.joinable())
        return false;
    std::unique_lock lock(mutex_);
    return progress_.wait_for(
        lock, timeout, [&] { return seekTo_ < 0 && (pictures_.size() >= queueSize_ || decodedEnd_ || failed_); });
}

} // namespace engine
