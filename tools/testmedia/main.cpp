// grove-testmedia: writes the synthetic clips the video and audio tests decode: an MPEG-4 video of
// the test pattern with a sine sound track, or a sine tone as Ogg Vorbis.
//   grove-testmedia video OUT.mp4 WIDTH HEIGHT SECONDS FPS
//   grove-testmedia tone OUT.ogg SECONDS

#include "TestPattern.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// FFmpeg calls report failure as a negative code; zero and positive results pass through.
void check(int rc, const char* what) {
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Owns the container context and its file. The destructor also runs when check throws, and closes
// the file first because the handle is stored inside the context.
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

// Owns the codec context only; the stream belongs to the container context and is freed with it.
struct Encoder {
    AVCodecContext* ctx = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&ctx); }
};

// Sends one frame, or null to start flushing, then writes the packets the encoder has ready. One
// frame may yield no packet or several, since encoders can hold frames back.
void drain(AVFormatContext* fmt, Encoder& enc, AVFrame* frame) {
    check(avcodec_send_frame(enc.ctx, frame), "encode");
    AVPacket* pkt = av_packet_alloc();
    while (avcodec_receive_packet(enc.ctx, pkt) == 0) {
        // The muxer may replace the stream's time base when the header is written, so timestamps
        // are converted for each packet: from 1/25 to 1/12800, pts 3 becomes 1536.
        av_packet_rescale_ts(pkt, enc.ctx->time_base, enc.stream->time_base);
        pkt->stream_index = enc.stream->index;
        // The write takes over the packet's data and leaves pkt blank, ready for the next receive.
        check(av_interleaved_write_frame(fmt, pkt), "write packet");
    }
    av_packet_free(&pkt);
}

// Creates the codec context and its stream but leaves the codec unopened, so the caller can set
// size, rate and format before finishEncoder.
void openEncoder(Output& out, Encoder& enc, const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw std::runtime_error(std::string("encoder not available: ") + name);
    enc.ctx = avcodec_alloc_context3(codec);
    enc.stream = avformat_new_stream(out.fmt, nullptr);
    // Such containers keep the codec setup data in the file header instead of the packets. The
    // flag has to be set before the codec is opened.
    if (out.fmt->oformat->flags & AVFMT_GLOBALHEADER)
        enc.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

// Opening comes first because it fills in values such as the setup data, which are then copied to
// the stream. Both must happen before startOutput writes the header.
void finishEncoder(Encoder& enc) {
    check(avcodec_open2(enc.ctx, enc.ctx->codec, nullptr), "open encoder");
    check(avcodec_parameters_from_context(enc.stream->codecpar, enc.ctx), "stream parameters");
    enc.stream->time_base = enc.ctx->time_base;
}

void setupAudio(Output& out, Encoder& enc, const char* codec) {
    openEncoder(out, enc, codec);
    enc.ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc.ctx->sample_rate = 44100;
    enc.ctx->bit_rate = 128000;
    av_channel_layout_default(&enc.ctx->ch_layout, 2);
    // One tick is one sample, which lets writeTone use sample positions as timestamps.
    enc.ctx->time_base = AVRational{1, 44100};
    finishEncoder(enc);
}

// Encodes audio up to `untilSample`; `next` is the first sample not yet written.
void writeTone(Output& out, Encoder& enc, int64_t& next, int64_t untilSample, bool flush) {
    // A frame size of zero means the encoder takes any length, so 1024 is used.
    const int frameSize = enc.ctx->frame_size > 0 ? enc.ctx->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    // Only the final frame may be short: a short frame inside the stream would be padded with silence.
    while (next < untilSample && (flush || next + frameSize <= untilSample)) {
        // With 1024-sample frames and a limit of 1764, an unflushed call writes 0 to 1023 and
        // stops, as 2048 would pass the limit. A next limit of 3528 allows two more frames, up to
        // 3072; flushing then would add a last one of 456.
        const int n = int(std::min<int64_t>(frameSize, untilSample - next));
        frame->nb_samples = n;
        frame->format = enc.ctx->sample_fmt;
        frame->sample_rate = enc.ctx->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &enc.ctx->ch_layout);
        check(av_frame_get_buffer(frame, 0), "audio buffer");
        // Both channels get the same wave. Its phase comes from the absolute sample position, so
        // it runs on without a jump between frames.
        for (int c = 0; c < 2; ++c) {
            auto* data = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < n; ++i)
                data[i] = float(0.5 * std::sin(2.0 * M_PI * testmedia::TONE_HZ * double(next + i) / 44100.0));
        }
        frame->pts = next;
        next += n;
        drain(out.fmt, enc, frame);
        // Drops the buffer and resets the fields, which is why each pass sets format, rate and
        // layout again.
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    // A null frame ends the encoder's input for good, so flush may be true only on the last call
    // for a stream.
    if (flush)
        drain(out.fmt, enc, nullptr);
}

// The container format is guessed from the file name's extension.
void openOutput(Output& out, const char* path) {
    check(avformat_alloc_output_context2(&out.fmt, nullptr, nullptr, path), "output format");
}

// Call only once all streams are finished, since the header describes them.
void startOutput(Output& out, const char* path) {
    check(avio_open(&out.fmt->pb, path, AVIO_FLAG_WRITE), "open output");
    check(avformat_write_header(out.fmt, nullptr), "write header");
}

void makeVideo(const char* path, int w, int h, double seconds, int fps) {
    Output out;
    openOutput(out, path);
    Encoder video, audio;
    openEncoder(out, video, "mpeg4");
    video.ctx->width = w;
    video.ctx->height = h;
    video.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    video.ctx->time_base = AVRational{1, fps};
    video.ctx->framerate = AVRational{fps, 1};
    video.ctx->gop_size = 12;
    // Fixed fine quantiser: the frame-number blocks and colours must survive the round trip.
    video.ctx->flags |= AV_CODEC_FLAG_QSCALE;
    // Quality is given on FFmpeg's lambda scale, so quantiser 2 is multiplied by FF_QP2LAMBDA.
    video.ctx->global_quality = FF_QP2LAMBDA * 2;
    finishEncoder(video);
    setupAudio(out, audio, "aac");
    startOutput(out, path);

    // Rounds to the nearest frame: 2.5 seconds at 25 fps is 62.5, giving 63 frames.
    const int frames = int(std::lround(seconds * fps));
    SwsContext* sws =
        sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = w;
    frame->height = h;
    check(av_frame_get_buffer(frame, 0), "video buffer");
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
        // The encoder may still hold a reference to the previous picture's buffer; this switches
        // to a new buffer in that case, so the held picture is not overwritten.
        check(av_frame_make_writable(frame), "writable frame");
        const uint8_t* src[1] = {rgb.data()};
        const int srcStride[1] = {w * 3};
        sws_scale(sws, src, srcStride, 0, h, frame->data, frame->linesize);
        frame->pts = f;
        drain(out.fmt, video, frame);
        // Brings the sound up to the end of this picture, so the muxer has little to queue while
        // interleaving. At 25 fps the first limit is 1764 samples. The 64-bit cast keeps the
        // product from overflowing int at 48696 frames.
        writeTone(out, audio, audioNext, int64_t(f + 1) * 44100 / fps, false);
    }
    // Both encoders must be flushed before the trailer, or the packets they still hold would be
    // missing from the file.
    drain(out.fmt, video, nullptr);
    writeTone(out, audio, audioNext, int64_t(frames) * 44100 / fps, true);
    av_frame_free(&frame);
    sws_freeContext(sws);
    check(av_write_trailer(out.fmt), "write trailer");
}

void makeTone(const char* path, double seconds) {
    Output out;
    openOutput(out, path);
    Encoder audio;
    setupAudio(out, audio, "libvorbis");
    startOutput(out, path);
    int64_t next = 0;
    // A single flushed call writes the whole tone, including the short last frame.
    writeTone(out, audio, next, int64_t(seconds * 44100), true);
    check(av_write_trailer(out.fmt), "write trailer");
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        // The count of 7 covers the program name, the mode and five arguments.
        if (mode == "video" && argc == 7) {
            makeVideo(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]), std::atoi(argv[6]));
        } else if (mode == "tone" && argc == 4) {
            makeTone(argv[2], std::atof(argv[3]));
        } else {
            std::fprintf(stderr, "usage: grove-testmedia video OUT W H SECONDS FPS | tone OUT.ogg SECONDS\n");
            // Status 2 marks a wrong command line, and 1 a failure while writing the clip.
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grove-testmedia: %s\n", e.what());
        return 1;
    }
    return 0;
}
