/*
 * Opens an OpenAL device with its context, falling back from the real output to a loopback that is
 * rendered into nothing, and then to no sound at all. Both openers share makeLoopback and set the
 * kind only after it succeeds. The mixer calls advance each frame, which does work only on a
 * silent device; render serves callers that want the samples themselves.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/log/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <algorithm>

namespace engine {
namespace {

constexpr const char* TAG = "audio";

// Entry points of the loopback extension. They stay null when it is absent, and makeLoopback
// requires all three before it uses any.
struct LoopbackApi {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

const LoopbackApi& loopbackApi() {
    static const LoopbackApi api = [] {
        LoopbackApi a;
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            a.open =
                reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            a.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            a.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        }
        return a;
    }();
    return api;
}

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::openDefault() {
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    if (ALCdevice* dev = alcOpenDevice(nullptr)) {
        // No sound of ours goes through an effect slot, and each of the 256 voices OpenAL Soft 1.19 allocates up
        // front (whatever source counts are asked) carries the sends' filters: without them the context is 0.8 MB
        // smaller.
        const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        // Context creation and making it current must both succeed. Otherwise the branch below
        // undoes what was made, closes the device and lets control fall through to the silent
        // loopback.
        if (ALCcontext* ctx = alcCreateContext(dev, attrs); ctx && alcMakeContextCurrent(ctx)) {
            d->device_ = dev;
            d->context_ = ctx;
            d->kind_ = Kind::Output;
            ALCint rate = 0;
            alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
            // The driver may report no rate; the default of 44100 then stays.
            if (rate > 0)
                d->sampleRate_ = rate;
            Log::info(TAG, "output device \"{}\" at {} Hz", alcGetString(dev, ALC_DEVICE_SPECIFIER), d->sampleRate_);
            return d;
        } else {
            if (ctx)
                alcDestroyContext(ctx);
            alcCloseDevice(dev);
        }
    }
    if (d->makeLoopback(44100)) {
        d->kind_ = Kind::Silent;
        Log::warn(TAG, "no audio output device; playing silently");
    } else {
        Log::warn(TAG, "no audio output device and no loopback; sound is off");
    }
    return d;
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int sampleRate) {
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    if (!d->makeLoopback(sampleRate))
        return nullptr;
    d->kind_ = Kind::Loopback;
    return d;
}

// Members are assigned only at the end, so a failed attempt leaves the object without device or
// context and the destructor has nothing to free.
bool AudioDevice::makeLoopback(int sampleRate) {
    const LoopbackApi& api = loopbackApi();
    if (!api.open || !api.render || !api.supported)
        return false;
    ALCdevice* dev = api.open(nullptr);
    if (!dev)
        return false;
    // The context attributes below ask for exactly this format, so support is tested first.
    if (!api.supported(dev, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return false;
    }
    // clang-format off
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    // clang-format on
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx)
            alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    sampleRate_ = sampleRate;
    return true;
}

AudioDevice::~AudioDevice() {
    if (context_) {
        // Another context may have become current since; only our own is unset. The context goes
        // before the device, because OpenAL does not close a device that still has contexts.
        if (alcGetCurrentContext() == context_)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_)
        alcCloseDevice(device_);
}

// Two floats per frame. An Output or None device returns zeros of the requested length, and a
// negative count returns an empty vector.
std::vector<float> AudioDevice::render(int frames) {
    std::vector<float> out(size_t(std::max(frames, 0)) * 2, 0.0f);
    if ((kind_ == Kind::Loopback || kind_ == Kind::Silent) && frames > 0)
        loopbackApi().render(device_, out.data(), frames);
    return out;
}

void AudioDevice::advance(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (kind_ != Kind::Silent || !(seconds > 0.0f))
        return;
    // A long hitch does not need to be caught up on a device nobody hears.
    pendingFrames_ += std::min(double(seconds), 0.25) * sampleRate_;
    // Only whole frames can be rendered; the fraction stays for the next call. At 44100 Hz, steps
    // of 0.005 s are worth 220.5 frames, so calls alternate between about 220 and 221 and no time
    // is lost.
    const int frames = int(pendingFrames_);
    if (frames <= 0)
        return;
    pendingFrames_ -= frames;
    scratch_.resize(size_t(frames) * 2);
    loopbackApi().render(device_, scratch_.data(), frames);
}

} // namespace engine
