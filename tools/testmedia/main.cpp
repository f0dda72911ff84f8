// grove-testmedia: writes the synthetic clips the video and audio tests decode: an MPEG-4 video of
// the test pattern with a sine sound track, or a sine tone as Ogg Vorbis; and the game's promotional
// clip from PNG frames (in name order) with a WAV sound track.
//   grove-testmedia video OUT.mp4 WIDTH HEIGHT SECONDS FPS
//   grove-testmedia tone OUT.ogg SECONDS
//   grove-testmedia clip OUT.mp4 FRAMES_DIR FPS SOUND.wav

#include "TestPattern.h"

#include "engine/audio/WavCodec.h"
#include "engine/gfx/Image.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>
#include <utility>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// FFmpeg calls report failure as a negative code, and zero or a positive value is success. A
// failure becomes an exception that carries FFmpeg's own text, which main prints.
void check(int rc, const char* what) {
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Owns the muxer context and the file behind it. The file is closed first because
// avformat_free_context does not close pb. This also runs when an exception unwinds.
struct Output {
    AVFormatContext* fmt = nullptr;
    ~Output() {
        if (fmt) {
            if (fmt->pb)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }
};

// Owns the codec context only. The stream belongs to the AVFormatContext, so an Output must
// outlive the Encoders that use it; callers declare it first.
struct Encoder {
    AVCodecContext* ctx = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&ctx); }
};

// Sends one frame and writes whatever packets are ready. An encoder may hold frames back, so one
// call can write no packet or several. A null frame starts the flush, after which the encoder
// takes no more input.
void drain(AVFormatContext* fmt, Encoder& enc, AVFrame* frame) {
    check(avcodec_send_frame(enc.ctx, frame), "encode");
    AVPacket* pkt = av_packet_alloc();
    while (avcodec_receive_packet(enc.ctx, pkt) == 0) {
        // The encoder counts in its own time base, but the muxer may have chosen another when the
        // header was written. With 1/25 against 1/12800, picture 1 gets timestamp 512.
        av_packet_rescale_ts(pkt, enc.ctx->time_base, enc.stream->time_base);
        pkt->stream_index = enc.stream->index;
        // The muxer takes over the packet's data and leaves pkt blank, so the same packet can be
        // used for the next receive.
        check(av_interleaved_write_frame(fmt, pkt), "write packet");
    }
    av_packet_free(&pkt);
}

// First half of the encoder setup. The caller fills in the codec settings next, then calls
// finishEncoder, which opens the codec.
void openEncoder(Output& out, Encoder& enc, const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw std::runtime_error(std::string("encoder not available: ") + name);
    enc.ctx = avcodec_alloc_context3(codec);
    enc.stream = avformat_new_stream(out.fmt, nullptr);
    // Formats such as MP4 keep the codec headers in the file header rather than in the packets.
    // The flag has to be set before the codec is opened.
    if (out.fmt->oformat->flags & AVFMT_GLOBALHEADER)
        enc.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

void finishEncoder(Encoder& enc) {
    check(avcodec_open2(enc.ctx, enc.ctx->codec, nullptr), "open encoder");
    // Copied after opening, because opening is what fills in the codec's header data.
    check(avcodec_parameters_from_context(enc.stream->codecpar, enc.ctx), "stream parameters");
    enc.stream->time_base = enc.ctx->time_base;
}

void setupAudio(Output& out, Encoder& enc, const char* codec) {
    openEncoder(out, enc, codec);
    // Planar float: each channel has its own plane, which is why writeAudio fills data[0] and
    // data[1] separately.
    enc.ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc.ctx->sample_rate = 44100;
    enc.ctx->bit_rate = 128000;
    av_channel_layout_default(&enc.ctx->ch_layout, 2);
    // One tick per sample, so a frame's pts is simply the index of its first sample.
    enc.ctx->time_base = AVRational{1, 44100};
    finishEncoder(enc);
}

// One stereo sample at an index: left, right.
using SampleSource = std::function<std::pair<float, float>(int64_t index)>;

// Depends only on the absolute index, so the wave runs on without a jump from one audio frame to
// the next.
std::pair<float, float> tone(int64_t index) {
    const float v = float(0.5 * std::sin(2.0 * M_PI * testmedia::TONE_HZ * double(index) / 44100.0));
    return {v, v};
}

// Encodes audio up to `untilSample`; `next` is the first sample not yet written.
void writeAudio(Output& out, Encoder& enc, int64_t& next, int64_t untilSample, bool flush,
                const SampleSource& source) {
    // Known only once the encoder is open. Zero means that the encoder accepts any size, and 1024
    // is then used.
    const int frameSize = enc.ctx->frame_size > 0 ? enc.ctx->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    // Only the final frame may be short: a short frame inside the stream would be padded with silence.
    while (next < untilSample && (flush || next + frameSize <= untilSample)) {
        // Without flush this is a full frame, as the loop condition ensures. With flush, 44100
        // samples in frames of 1024 give 43 full frames and a last one of 68.
        const int n = int(std::min<int64_t>(frameSize, untilSample - next));
        // The format fields must be set before av_frame_get_buffer, which sizes the buffer from
        // them. They are set on every pass because av_frame_unref clears them.
        frame->nb_samples = n;
        frame->format = enc.ctx->sample_fmt;
        frame->sample_rate = enc.ctx->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &enc.ctx->ch_layout);
        check(av_frame_get_buffer(frame, 0), "audio buffer");
        auto* left = reinterpret_cast<float*>(frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame->data[1]);
        for (int i = 0; i < n; ++i)
            std::tie(left[i], right[i]) = source(next + i);
        frame->pts = next;
        next += n;
        drain(out.fmt, enc, frame);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    if (flush)
        drain(out.fmt, enc, nullptr);
}

// The container is guessed from the file name's extension. The file itself is not opened until
// startOutput.
void openOutput(Output& out, const char* path) {
    check(avformat_alloc_output_context2(&out.fmt, nullptr, nullptr, path), "output format");
}

// Call this after every finishEncoder, since the header describes all the streams, and before the
// first drain, since packets must follow the header.
void startOutput(Output& out, const char* path) {
    check(avio_open(&out.fmt->pb, path, AVIO_FLAG_WRITE), "open output");
    check(avformat_write_header(out.fmt, nullptr), "write header");
}

// MPEG-4 video at a fixed quantiser (2: fine enough for the pattern's blocks to survive the round trip).
void setupVideo(Output& out, Encoder& video, int w, int h, int fps, int quantiser, int gop) {
    openEncoder(out, video, "mpeg4");
    video.ctx->width = w;
    video.ctx->height = h;
    video.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, so a picture's pts is its number.
    video.ctx->time_base = AVRational{1, fps};
    video.ctx->framerate = AVRational{fps, 1};
    video.ctx->gop_size = gop;
    // Added with |= to keep the global header flag that openEncoder may have set. The quality is
    // in lambda units, hence the factor on the quantiser.
    video.ctx->flags |= AV_CODEC_FLAG_QSCALE;
    video.ctx->global_quality = FF_QP2LAMBDA * quantiser;
    finishEncoder(video);
}

// A YUV 4:2:0 picture of w x h with its buffers.
AVFrame* newPicture(int w, int h) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = w;
    frame->height = h;
    check(av_frame_get_buffer(frame, 0), "video buffer");
    return frame;
}

// Pictures and sound advance together: after each picture, the sound is written up to the moment
// that picture ends, so neither stream runs far ahead in the file.
void makeVideo(const char* path, int w, int h, double seconds, int fps) {
    Output out;
    openOutput(out, path);
    Encoder video, audio;
    setupVideo(out, video, w, h, fps, 2, 12);
    setupAudio(out, audio, "aac");
    startOutput(out, path);

    const int frames = int(std::lround(seconds * fps));
    // Source and target sizes are equal, so this only converts packed RGB to planar YUV.
    SwsContext* sws =
        sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    AVFrame* frame = newPicture(w, h);
    int64_t audioNext = 0;
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const testmedia::Rgb c = testmedia::pixel(f, frames, w, h, x, y);
                uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        // The encoder may still hold a reference to the previous picture's buffer. This gives the
        // frame its own copy in that case, so that the new pixels do not overwrite it.
        check(av_frame_make_writable(frame), "writable frame");
        const uint8_t* src[1] = {rgb.data()};
        const int srcStride[1] = {w * 3};
        sws_scale(sws, src, srcStride, 0, h, frame->data, frame->linesize);
        frame->pts = f;
        drain(out.fmt, video, frame);
        // The limit is computed from the start each time, so rounding does not build up. At 25 fps
        // picture 0 allows 1764 samples: one frame of 1024 is written, and the other 740 wait for
        // the next call.
        writeAudio(out, audio, audioNext, int64_t(f + 1) * 44100 / fps, false, tone);
    }
    drain(out.fmt, video, nullptr);
    writeAudio(out, audio, audioNext, int64_t(frames) * 44100 / fps, true, tone);
    av_frame_free(&frame);
    sws_freeContext(sws);
    // Must follow both flushes: it writes out packets still queued for interleaving and completes
    // the file, before Output closes it.
    check(av_write_trailer(out.fmt), "write trailer");
}

void makeTone(const char* path, double seconds) {
    Output out;
    openOutput(out, path);
    Encoder audio;
    setupAudio(out, audio, "libvorbis");
    startOutput(out, path);
    int64_t next = 0;
    // A single call with flush set writes the whole tone, including the short last frame. A
    // fraction of a sample is dropped.
    writeAudio(out, audio, next, int64_t(seconds * 44100), true, tone);
    check(av_write_trailer(out.fmt), "write trailer");
}

// The promotional clip: every PNG of framesDir in name order, at fps, with the WAV's sound (mono is doubled,
// another rate is resampled by nearest sample; the clip is as long as its pictures).
void makeClip(const char* path, const char* framesDir, int fps, const char* soundPath) {
    std::vector<std::filesystem::path> frames;
    for (const auto& e : std::filesystem::directory_iterator(framesDir))
        if (e.path().extension() == ".png")
            frames.push_back(e.path());
    // Directory order is unspecified, so sorting fixes the sequence. The comparison is by text:
    // 10.png comes before 2.png unless the numbers are zero-padded.
    std::sort(frames.begin(), frames.end());
    if (frames.empty())
        throw std::runtime_error(std::string("no PNG frames in ") + framesDir);
    std::ifstream in(soundPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::PcmData pcm;
    std::string error;
    if (!engine::decodeWav(bytes, pcm, error))
        throw std::runtime_error(std::string(soundPath) + ": " + error);
    // Samples are interleaved, so this counts moments in time rather than single values. The max
    // avoids a division by zero.
    const int64_t soundFrames = int64_t(pcm.samples.size()) / std::max(pcm.channels, 1);
    const SampleSource sound = [&pcm, soundFrames](int64_t index) -> std::pair<float, float> {
        // Rounds down to a source sample. For a 22050 Hz sound, indices 2 and 3 both give sample
        // 1.
        const int64_t at = index * pcm.sampleRate / 44100;
        // A sound shorter than the pictures is continued with silence.
        if (at >= soundFrames)
            return {0.0f, 0.0f};
        const size_t i = size_t(at) * size_t(pcm.channels);
        // Scales 16-bit values to floats: -32768 becomes -1.0. With more than two channels, only
        // the first two are used.
        const float l = pcm.samples[i] / 32768.0f;
        return {l, pcm.channels > 1 ? pcm.samples[i + 1] / 32768.0f : l};
    };

    // The first picture sets the size for the encoder, the scaler and the frame buffer, so each
    // later picture must match it.
    const engine::gfx::Image first = engine::gfx::Image::load(frames.front());
    const int w = first.width, h = first.height;
    Output out;
    openOutput(out, path);
    Encoder video, audio;
    // A coarser quantiser keeps the clip small; one key picture a second lets the player seek cheaply.
    setupVideo(out, video, w, h, fps, 10, 2 * fps);
    setupAudio(out, audio, "aac");
    startOutput(out, path);
    SwsContext* sws =
        sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* frame = newPicture(w, h);
    int64_t audioNext = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const engine::gfx::Image picture = f == 0 ? first : engine::gfx::Image::load(frames[f]);
        if (picture.width != w || picture.height != h)
            throw std::runtime_error(frames[f].string() + ": not the size of the first frame");
        check(av_frame_make_writable(frame), "writable frame");
        const uint8_t* src[1] = {picture.rgba.data()};
        // Four bytes per pixel with no row padding. The alpha value is lost, as the target format
        // has no place for it.
        const int srcStride[1] = {w * 4};
        sws_scale(sws, src, srcStride, 0, h, frame->data, frame->linesize);
        frame->pts = int64_t(f);
        // The fixed quantiser is read from each picture.
        frame->quality = video.ctx->global_quality;
        drain(out.fmt, video, frame);
        writeAudio(out, audio, audioNext, int64_t(f + 1) * 44100 / fps, false, sound);
    }
    drain(out.fmt, video, nullptr);
    // The limit comes from the picture count, so a longer sound is cut where the last picture
    // ends.
    writeAudio(out, audio, audioNext, int64_t(frames.size()) * 44100 / fps, true, sound);
    av_frame_free(&frame);
    sws_freeContext(sws);
    check(av_write_trailer(out.fmt), "write trailer");
}

} // namespace

// Returns 0 on success, 1 when the work fails with an exception, and 2 for wrong usage. The argc
// checks count the program name and the mode.
int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "video" && argc == 7) {
            makeVideo(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]), std::atoi(argv[6]));
        } else if (mode == "clip" && argc == 6) {
            makeClip(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
        } else if (mode == "tone" && argc == 4) {
            makeTone(argv[2], std::atof(argv[3]));
        } else {
            std::fprintf(stderr, "usage: grove-testmedia video OUT W H SECONDS FPS | tone OUT.ogg SECONDS | "
                                 "clip OUT.mp4 FRAMES_DIR FPS SOUND.wav\n");
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grove-testmedia: %s\n", e.what());
        return 1;
    }
    return 0;
}
