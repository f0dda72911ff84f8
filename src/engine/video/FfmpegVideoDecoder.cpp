/*
 * Turns a clip, from a file or from bytes in memory, into pictures and 16-bit sound through
 * FFmpeg, and hands the two open functions to the game in a table returned by the exported
 * function at the end. Both opens build a decoder with an open container and pass it to
 * finishOpen, which picks the streams and fills info_. After that, step() drains the decoders
 * before it reads another packet, and reports one picture or one sound chunk per call. A picture
 * stays in frame_, which sound decoding also uses, so convertPicture() has to run before the next
 * step().
 */
#include "engine/video/VideoDecoderModule.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// Owns every FFmpeg object it points to. Members start null and the destructor accepts null, so a
// decoder dropped halfway through opening releases just what it had acquired.
class FfmpegVideoDecoder final : public VideoDecoder {
public:
    static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& path, std::string& error);
    static std::unique_ptr<VideoDecoder> open(std::vector<uint8_t> bytes, const std::string& name, std::string& error);
    ~FfmpegVideoDecoder() override;

    Step step() override;
    void convertPicture(uint8_t* rgba) override;
    bool seek(int64_t frame) override;

private:
    FfmpegVideoDecoder() = default;
    static std::unique_ptr<VideoDecoder> finishOpen(std::unique_ptr<FfmpegVideoDecoder> d, std::string& error);
    bool receiveVideo();
    bool receiveAudio();
    Step fail(const std::string& what, int rc);

    AVFormatContext* format_ = nullptr;
    // Memory input: the bytes, the read position and the I/O context over them.
    std::vector<uint8_t> memory_;
    // Stays between 0 and memory_.size(): reads advance by at most what is left and seeks outside
    // that range are refused, so the subtraction in the read callback cannot wrap.
    size_t memoryPos_ = 0;
    AVIOContext* memoryIo_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audioCtx_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    // Seconds per timestamp unit of the video stream. With videoStart_ and info_.fps it converts
    // between timestamps and picture numbers, in receiveVideo() one way and in seek() the other.
    double videoTimeBase_ = 0.0;
    int64_t videoStart_ = 0;
    // Number given to the next picture if it carries no timestamp: one more than the last
    // picture's.
    int64_t fallbackIndex_ = 0;
    // Set once the container has no more packets and the decoders have been told to drain; seek()
    // clears it.
    bool demuxDone_ = false;
    bool videoDone_ = false;
    // True until finishOpen has a working resampler, so a clip without usable sound never enters
    // the loop in receiveAudio().
    bool audioDone_ = true;
};

// The game's log, handed over at load: this module has no copy of it.
const VideoModuleHost* host = nullptr;

std::string avError(int rc) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    return text;
}

// Returns an opened context that the caller must free, or null with the reason in error.
AVCodecContext* openCodec(AVStream* stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    int rc = avcodec_parameters_to_context(ctx, stream->codecpar);
    if (rc >= 0) {
        ctx->thread_count = 1; // the player's worker is the decoding thread
        rc = avcodec_open2(ctx, codec, nullptr);
    }
    if (rc < 0) {
        error = "cannot open decoder: " + avError(rc);
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

// The callback is global to FFmpeg, so a local static installs it once, however many clips are
// opened.
void routeLibraryLog() {
    static const bool routed = [] {
        // The library's own complaints are detail behind our error text; keep them at debug level.
        av_log_set_callback([](void* avcl, int level, const char* fmt, va_list args) {
            // FFmpeg's levels grow with verbosity, so this drops everything less serious than a
            // warning. Testing debugEnabled() first avoids formatting text nobody will see.
            if (level > AV_LOG_WARNING || !host || !host->debugEnabled())
                return;
            char line[512];
            // Set afresh for every message, so every line starts with the name of the FFmpeg
            // component that spoke.
            int prefix = 1;
            av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
            std::string_view text(line);
            while (!text.empty() && text.back() == '\n')
                text.remove_suffix(1);
            host->debug(text);
        });
        return true;
    }();
    (void)routed;
}

// Options for every open: the known containers only, and no protocol but files (none for memory input).
AVDictionary* openOptions(bool file) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", VideoDecoder::CONTAINERS, 0);
    av_dict_set(&options, "protocol_whitelist", file ? "file" : "none", 0);
    return options;
}

std::unique_ptr<VideoDecoder> FfmpegVideoDecoder::open(const std::filesystem::path& path, std::string& error) {
    routeLibraryLog();
    std::error_code ec;
    // The error_code overloads report through ec instead of throwing. A directory is refused here
    // too, with the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return nullptr;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_BYTES) {
        error = ec ? "cannot read its size" : "larger than " + std::to_string(MAX_BYTES >> 20) + " MB";
        return nullptr;
    }
    std::unique_ptr<FfmpegVideoDecoder> d(new FfmpegVideoDecoder());
    AVDictionary* options = openOptions(true);
    const int rc = avformat_open_input(&d->format_, path.c_str(), nullptr, &options);
    // Opening replaces the dictionary with the entries it did not use, so it needs freeing on
    // success and failure alike.
    av_dict_free(&options);
    if (rc < 0) {
        error = "not a readable media file: " + avError(rc);
        return nullptr;
    }
    return finishOpen(std::move(d), error);
}

std::unique_ptr<VideoDecoder> FfmpegVideoDecoder::open(std::vector<uint8_t> bytes, const std::string& name,
                                                       std::string& error) {
    routeLibraryLog();
    if (bytes.size() > MAX_BYTES) {
        error = "larger than " + std::to_string(MAX_BYTES >> 20) + " MB";
        return nullptr;
    }
    std::unique_ptr<FfmpegVideoDecoder> d(new FfmpegVideoDecoder());
    d->memory_ = std::move(bytes);
    constexpr int BUFFER = 64 << 10;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BUFFER));
    // The callbacks get the decoder's raw address. It stays valid when the unique_ptr is moved
    // into finishOpen and out to the caller, because the object itself does not move.
    d->memoryIo_ = avio_alloc_context(
        buffer, BUFFER, 0, d.get(),
        [](void* opaque, uint8_t* out, int size) -> int {
            auto& self = *static_cast<FfmpegVideoDecoder*>(opaque);
            const size_t left = self.memory_.size() - self.memoryPos_;
            if (left == 0)
                return AVERROR_EOF;
            // Near the end this is a short read: with 100 bytes left and 65536 asked for, 100 are
            // copied, and the next call reports the end of the file.
            const size_t n = std::min(left, size_t(std::max(size, 0)));
            std::memcpy(out, self.memory_.data() + self.memoryPos_, n);
            self.memoryPos_ += n;
            return int(n);
        },
        nullptr,
        [](void* opaque, int64_t offset, int whence) -> int64_t {
            // Answers a size query without moving; otherwise it turns the offset into an absolute
            // position. With 1000 bytes and the position at 100, a relative offset may run from
            // -100 to 900; 900 lands exactly on the end, where the next read reports end of file.
            auto& self = *static_cast<FfmpegVideoDecoder*>(opaque);
            const auto size = int64_t(self.memory_.size());
            if (whence & AVSEEK_SIZE)
                return size;
            int64_t base = 0;
            switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                break;
            case SEEK_CUR:
                base = int64_t(self.memoryPos_);
                break;
            case SEEK_END:
                base = size;
                break;
            default:
                return AVERROR(EINVAL);
            }
            // Offsets come from the clip: checked before adding, so a huge one cannot overflow.
            if (offset < -base || offset > size - base)
                return AVERROR(EINVAL);
            self.memoryPos_ = size_t(base + offset);
            return int64_t(self.memoryPos_);
        });
    if (!d->memoryIo_) {
        av_free(buffer);
        error = "out of memory";
        return nullptr;
    }
    d->format_ = avformat_alloc_context();
    d->format_->pb = d->memoryIo_;
    // Marks the I/O context as ours, so closing the container leaves it for the destructor to
    // free.
    d->format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = openOptions(false);
    const int rc = avformat_open_input(&d->format_, name.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) { // the library freed the format context
        error = "not a readable media file: " + avError(rc);
        return nullptr;
    }
    return finishOpen(std::move(d), error);
}

// Takes ownership of the half-built decoder, so any early return also destroys it and all it
// opened. Missing video is an error; missing or undecodable sound is not.
std::unique_ptr<VideoDecoder> FfmpegVideoDecoder::finishOpen(std::unique_ptr<FfmpegVideoDecoder> d,
                                                             std::string& error) {
    int rc = 0;
    if ((rc = avformat_find_stream_info(d->format_, nullptr)) < 0) {
        error = "cannot read stream info: " + avError(rc);
        return nullptr;
    }
    for (unsigned i = 0; i < d->format_->nb_streams; ++i) {
        const AVMediaType type = d->format_->streams[i]->codecpar->codec_type;
        // Takes the first real video stream. Cover art is stored as a video stream holding a
        // single attached picture, and would otherwise be able to win over the film itself.
        if (type == AVMEDIA_TYPE_VIDEO && d->videoStream_ < 0 &&
            !(d->format_->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            d->videoStream_ = int(i);
        else if (type == AVMEDIA_TYPE_AUDIO && d->audioStream_ < 0)
            d->audioStream_ = int(i);
    }
    if (d->videoStream_ < 0) {
        error = "no video track";
        return nullptr;
    }
    AVStream* vs = d->format_->streams[d->videoStream_];
    if (!(d->video_ = openCodec(vs, error)))
        return nullptr;
    // Bounds the caller's buffer: 8192 x 8192 pixels at 4 bytes each are 256 MB.
    if (d->video_->width <= 0 || d->video_->height <= 0 || d->video_->width > 8192 || d->video_->height > 8192) {
        error = "unsupported picture size";
        return nullptr;
    }
    Info& info = d->info_;
    info.width = d->video_->width;
    info.height = d->video_->height;
    // The base rate is exact for constant-rate clips; the average is skewed by how the container
    // counts the last frame's duration.
    const double base = vs->r_frame_rate.den > 0 ? av_q2d(vs->r_frame_rate) : 0.0;
    const double average = vs->avg_frame_rate.den > 0 ? av_q2d(vs->avg_frame_rate) : 0.0;
    // A base rate above 120 is taken for a timer tick and not a picture rate: a base of 90000 with
    // an average of 25 gives 25. With neither usable, 30 is assumed, so fps is always positive and
    // seek() can divide by it.
    info.fps = base > 0.0 && base <= 120.0 ? base : average > 0.0 ? average : 30.0;
    d->videoTimeBase_ = av_q2d(vs->time_base);
    d->videoStart_ = vs->start_time == AV_NOPTS_VALUE ? 0 : vs->start_time;
    // Prefers the container's own count, then estimates from the stream's duration, then from the
    // whole file's: 10 s at 25 fps gives 250. With none of these known it stays 0.
    if (vs->nb_frames > 0)
        info.frameCount = vs->nb_frames;
    else if (vs->duration != AV_NOPTS_VALUE)
        info.frameCount = std::llround(double(vs->duration) * d->videoTimeBase_ * info.fps);
    else if (d->format_->duration != AV_NOPTS_VALUE)
        info.frameCount = std::llround(double(d->format_->duration) / AV_TIME_BASE * info.fps);

    if (d->audioStream_ >= 0) {
        std::string audioError;
        d->audioCtx_ = openCodec(d->format_->streams[d->audioStream_], audioError);
        if (d->audioCtx_ && d->audioCtx_->sample_rate > 0 && d->audioCtx_->ch_layout.nb_channels > 0) {
            // Mono stays mono and anything wider is mixed to stereo, so six channels become two.
            // The rate is kept; only layout and sample format change.
            info.audioChannels = d->audioCtx_->ch_layout.nb_channels >= 2 ? 2 : 1;
            info.audioRate = d->audioCtx_->sample_rate;
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, info.audioChannels);
            rc = swr_alloc_set_opts2(&d->swr_, &outLayout, AV_SAMPLE_FMT_S16, info.audioRate, &d->audioCtx_->ch_layout,
                                     d->audioCtx_->sample_fmt, d->audioCtx_->sample_rate, 0, nullptr);
            if (rc >= 0 && swr_init(d->swr_) >= 0) {
                info.hasAudio = true;
                d->audioDone_ = false;
            }
        }
        if (!info.hasAudio) {
            // A clip whose sound cannot be decoded still plays, silently.
            avcodec_free_context(&d->audioCtx_);
            swr_free(&d->swr_);
            // With no stream chosen, step() discards the sound packets instead of sending them to
            // a freed decoder.
            d->audioStream_ = -1;
            info.audioChannels = info.audioRate = 0;
        }
    }
    d->frame_ = av_frame_alloc();
    d->packet_ = av_packet_alloc();
    return d;
}

FfmpegVideoDecoder::~FfmpegVideoDecoder() {
    sws_freeContext(sws_);
    swr_free(&swr_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&audioCtx_);
    avcodec_free_context(&video_);
    avformat_close_input(&format_);
    if (memoryIo_) {
        // The buffer is freed through the context because FFmpeg may have replaced the one
        // allocated in open(), and freeing the context does not free it. The container is closed
        // first, as it still refers to this context.
        av_freep(&memoryIo_->buffer);
        avio_context_free(&memoryIo_);
    }
}

VideoDecoder::Step FfmpegVideoDecoder::fail(const std::string& what, int rc) {
    error_ = what + ": " + avError(rc);
    return Step::Error;
}

// Fetches the next decoded picture into frame_ and works out its number. False means the decoder
// wants more packets, has ended or failed on its data; only the end is remembered.
bool FfmpegVideoDecoder::receiveVideo() {
    if (videoDone_)
        return false;
    const int rc = avcodec_receive_frame(video_, frame_);
    if (rc == AVERROR_EOF)
        videoDone_ = true;
    if (rc < 0)
        return false;
    const int64_t ts = frame_->best_effort_timestamp;
    // Measured from the stream's start, so the first picture is normally 0. With a time base of
    // 1/15360 and 30 fps, a timestamp 1024 after the start gives 1024 / 15360 x 30 = 2.
    if (ts != AV_NOPTS_VALUE)
        pictureIndex_ = std::llround(double(ts - videoStart_) * videoTimeBase_ * info_.fps);
    else
        pictureIndex_ = fallbackIndex_;
    fallbackIndex_ = pictureIndex_ + 1;
    return true;
}

// Replaces audio_ with one converted chunk, so the caller must take the samples before the next
// step(). It loops when a frame yields no output.
bool FfmpegVideoDecoder::receiveAudio() {
    while (!audioDone_) {
        const int rc = avcodec_receive_frame(audioCtx_, frame_);
        if (rc == AVERROR_EOF)
            audioDone_ = true;
        if (rc < 0)
            return false;
        // An upper bound per channel, so the buffer is sized for it and then cut to what was
        // written: 1024 stereo samples leave 2048 values.
        const int maxOut = swr_get_out_samples(swr_, frame_->nb_samples);
        audio_.resize(size_t(std::max(maxOut, 0)) * size_t(info_.audioChannels));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(audio_.data())};
        const int got =
            swr_convert(swr_, out, maxOut, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
        av_frame_unref(frame_);
        audio_.resize(size_t(std::max(got, 0)) * size_t(info_.audioChannels));
        if (got > 0)
            return true;
    }
    return false;
}

// Video is asked first, then sound, and a packet is read only when neither has output. That order
// matters: a decoder still holding output may refuse a new packet, and the results of the sends
// below are not looked at.
VideoDecoder::Step FfmpegVideoDecoder::step() {
    for (;;) {
        if (receiveVideo())
            return Step::Picture;
        if (audioCtx_ && receiveAudio())
            return Step::Audio;
        if (demuxDone_) {
            // Both decoders were flushed and have given everything they held.
            videoDone_ = audioDone_ = true;
            return Step::End;
        }
        const int rc = av_read_frame(format_, packet_);
        if (rc == AVERROR_EOF) {
            demuxDone_ = true;
            // An empty packet puts a decoder into draining mode, in which it gives up the pictures
            // it held back for reordering. The loop then goes round to collect them.
            avcodec_send_packet(video_, nullptr);
            if (audioCtx_)
                avcodec_send_packet(audioCtx_, nullptr);
            continue;
        }
        if (rc < 0)
            return fail("read failed", rc);
        // A damaged packet is skipped by its decoder; only a failing container ends the clip.
        if (packet_->stream_index == videoStream_)
            avcodec_send_packet(video_, packet_);
        else if (packet_->stream_index == audioStream_)
            avcodec_send_packet(audioCtx_, packet_);
        // The decoders keep their own reference to the data, so ours is dropped here, also for
        // packets of streams nobody chose.
        av_packet_unref(packet_);
    }
}

void FfmpegVideoDecoder::convertPicture(uint8_t* rgba) {
    // The converter is reused while the frame's size and format stay the same and rebuilt when
    // they change. Output is always info_'s size, so a clip that changes resolution midway still
    // fits the caller's buffer.
    sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, AVPixelFormat(frame_->format), info_.width,
                                info_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_)
        return;
    uint8_t* dst[1] = {rgba};
    const int stride[1] = {info_.width * 4};
    sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
}

bool FfmpegVideoDecoder::seek(int64_t frame) {
    // The reverse of the numbering in receiveVideo(): frame 2 at 30 fps with a time base of
    // 1/15360 is 1024 units after the start. Negative frames count as 0.
    const int64_t ts = videoStart_ + std::llround(double(std::max<int64_t>(frame, 0)) / info_.fps / videoTimeBase_);
    // Seeking backward lands on a keyframe at or before the target, where decoding can begin. If
    // that fails, the stream's start is tried. When both fail, the decoders and flags are left
    // untouched.
    if (av_seek_frame(format_, videoStream_, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, videoStream_, videoStart_, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops pictures from the old position and ends draining mode; without it a decoder that had
    // reached the end would accept no more packets.
    avcodec_flush_buffers(video_);
    if (audioCtx_) {
        avcodec_flush_buffers(audioCtx_);
        // Initialising the resampler again discards samples it still held from before the jump.
        swr_init(swr_);
        audioDone_ = false;
    }
    demuxDone_ = false;
    videoDone_ = false;
    fallbackIndex_ = 0;
    return true;
}

// Has static storage, so the pointer handed to the game stays valid while the module is loaded.
constexpr VideoModuleApi API{
    VIDEO_MODULE_ABI,
    [](const std::filesystem::path& path, std::string& error) { return FfmpegVideoDecoder::open(path, error); },
    [](std::vector<uint8_t> bytes, const std::string& name, std::string& error) {
        return FfmpegVideoDecoder::open(std::move(bytes), name, error);
    }};

} // namespace
} // namespace engine

// C linkage and default visibility keep the symbol's name plain and exported, so it can be looked
// up by name after loading.
extern "C" __attribute__((visibility("default"))) const engine::VideoModuleApi*
groveVideoDecoderModule(const engine::VideoModuleHost* host) {
    // Only the pointer is kept, so the host object must outlive any logging by FFmpeg. The
    // parameter hides the variable of the same name, hence the qualification.
    engine::host = host;
    return &engine::API;
}
