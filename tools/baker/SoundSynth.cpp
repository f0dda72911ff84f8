/*
 * Turns a recipe into samples by adding voices into one float buffer. Rendering checks the
 * recipe's general fields, then either sequences notes into a loop or mixes a list of layers; both
 * ways share the same voice renderer and echo. Echo runs on the finished mix, then the ends are
 * treated, and the peak is scaled last because summed voices may well exceed 1 before that. Noise
 * seeds derive from the recipe's seed and the voice's place in it, which keeps the output
 * repeatable.
 */
#include "SoundSynth.h"

#include "BakeError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace grove::baker {

namespace {

using Json = nlohmann::ordered_json;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Deterministic noise: the same recipe must give the same bytes on every bake.
class Noise {
public:
    // A zero state would stay zero through every shift and xor, so seed 0 is swapped for a fixed
    // non-zero value.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto roughly -1 to 1; a state of 2147483648 gives 0.
        return static_cast<float>(state_ / 2147483648.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

// The text in where has an opening quote that is still unclosed, as in "field 'layers[0]", and the
// message closes it after the key. An absent key gives the fallback, but a present one of the
// wrong type throws.
double num(const Json& obj, const char* key, double fallback, const std::string& where) {
    if (!obj.contains(key))
        return fallback;
    if (!obj[key].is_number())
        throw BakeError(where + "." + key + "': expected number");
    return obj[key].get<double>();
}

// A value that may be constant or a [start, end] ramp.
struct Ramp {
    double from = 0, to = 0;
    bool exponential = true;
    double at(double u) const {
        // Clamping holds the end value once the ramp is over, for example when a voice outlasts
        // its sweep time.
        u = std::clamp(u, 0.0, 1.0);
        // Moves by equal ratios: from 200 to 800, halfway gives 400, where the linear form gives
        // 500. Both ends must be positive for the ratio to make sense, so other ramps fall through
        // to linear.
        if (exponential && from > 0 && to > 0)
            return from * std::pow(to / from, u);
        return from + (to - from) * u;
    }
};

Ramp ramp(const Json& obj, const char* key, double fallback, const std::string& where) {
    Ramp r{fallback, fallback, true};
    if (!obj.contains(key))
        return r;
    const auto& v = obj[key];
    if (v.is_number()) {
        // Equal ends make at return the same value for the whole sound.
        r.from = r.to = v.get<double>();
    } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        r.from = v[0].get<double>();
        r.to = v[1].get<double>();
    } else {
        throw BakeError(where + "." + key + "': expected a number or [start, end]");
    }
    return r;
}

// Second-order filter whose coefficients and signal history are separate. Calling set again leaves
// the history alone, so the cutoff can move in the middle of a sound without restarting the
// filter. Before the first set it passes the input through unchanged.
class Biquad {
public:
    void set(const std::string& type, double cutoff, double q, double sampleRate) {
        // Keeps the cutoff below half the sample rate, where the formulas stop working: at 44100
        // Hz the ceiling is 19845 Hz.
        cutoff = std::clamp(cutoff, 10.0, sampleRate * 0.45);
        const double w = TWO_PI * cutoff / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0, b1, b2;
        if (type == "highpass") {
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
        } else if (type == "bandpass") {
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
        } else {
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
        }
        const double a0 = 1 + alpha;
        // Dividing by a0 here saves process from having to apply it to every sample.
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older slot is filled first; the other order would overwrite the previous sample
        // before it moved down.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

const std::vector<std::string>& waveNames() {
    static const std::vector<std::string> names = {"sine", "triangle", "square", "saw", "noise", "pluck"};
    return names;
}

// Renders one voice into out (added at startSample). freqOverride > 0 replaces the layer's pitch (notes).
void renderLayer(const Json& layer, const std::string& where, int sampleRate, std::vector<float>& out,
                 std::size_t startSample, double durationOverride, double freqOverride, double velocity,
                 std::uint32_t seed) {
    if (!layer.is_object())
        throw BakeError(where + "': expected an object");
    const std::string wave = layer.value("wave", std::string("sine"));
    if (std::find(waveNames().begin(), waveNames().end(), wave) == waveNames().end())
        throw BakeError(where + ".wave': unknown wave '" + wave + "'");
    // A positive override wins. Zero means the layer's own duration, or 0.2 seconds if it has
    // none.
    const double duration = durationOverride > 0 ? durationOverride : num(layer, "duration", 0.2, where);
    const double gain = num(layer, "gain", 0.5, where) * velocity;
    // Attack and decay last at least one sample, since the envelope divides by both.
    const double attack = std::max(num(layer, "attack", 0.002, where), 1.0 / sampleRate);
    const double decay = std::max(num(layer, "decay", duration, where), 1.0 / sampleRate);
    const double sustain = num(layer, "sustain", 0.0, where);
    const double release = num(layer, "release", 0.01, where);
    const double curve = num(layer, "curve", 2.0, where);
    Ramp freq = ramp(layer, "freq", 220.0, where);
    if (freqOverride > 0) {
        // Keeps the layer's bend as a ratio around the note: a freq of [200, 100] played at 440
        // falls to 220. A start of 0 has no ratio, so the note stays level.
        const double bend = freq.from > 0 ? freq.to / freq.from : 1.0;
        freq.from = freqOverride;
        freq.to = freqOverride * bend;
    }
    if (layer.value("sweep", std::string("exp")) == "linear")
        freq.exponential = false;
    // The lower limit avoids a division by zero when the sweep position is worked out.
    const double sweepTime = std::max(num(layer, "sweepTime", duration, where), 1e-4);
    const double drive = num(layer, "drive", 0.0, where);

    const bool hasFilter = layer.contains("filter");
    Biquad filter;
    std::string filterType;
    Ramp cutoff;
    double q = 0.707;
    if (hasFilter) {
        const auto& f = layer["filter"];
        filterType = f.value("type", std::string("lowpass"));
        if (filterType != "lowpass" && filterType != "highpass" && filterType != "bandpass")
            throw BakeError(where + ".filter.type': unknown filter '" + filterType + "'");
        cutoff = ramp(f, "cutoff", 2000.0, where + ".filter");
        q = num(f, "q", 0.707, where + ".filter");
    }
    const bool hasFm = layer.contains("fm");
    double fmRatio = 1;
    Ramp fmIndex;
    if (hasFm) {
        fmRatio = num(layer["fm"], "ratio", 2.0, where + ".fm");
        fmIndex = ramp(layer["fm"], "index", 1.0, where + ".fm");
        // Modulation depth moves in even steps: from 4 to 1 it is 2.5 halfway, not 2.
        fmIndex.exponential = false;
    }

    Noise noise(seed);
    // Plucked string: a noise-filled delay line averaged on every pass.
    std::vector<float> string;
    std::size_t stringPos = 0;
    const double damping = num(layer, "damping", 0.996, where);
    if (wave == "pluck") {
        // The delay line holds one period, which sets the pitch: 220 Hz at 44100 Hz gives 200
        // samples. Only the start of the ramp counts, so a pluck doesn't sweep. The 20 Hz floor
        // limits the length, and the minimum of 2 leaves a neighbour to average with.
        const auto len = static_cast<std::size_t>(std::max(2.0, sampleRate / std::max(freq.from, 20.0)));
        string.resize(len);
        for (auto& s : string)
            s = noise.next();
    }

    const auto total = static_cast<std::size_t>(duration * sampleRate);
    // The buffer grows but never shrinks here, so a voice may run past the end it was given.
    // Callers cut or fold the excess.
    if (out.size() < startSample + total)
        out.resize(startSample + total, 0.0f);
    double phase = 0, modPhase = 0, tri = 0;
    for (std::size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double env;
        // Rises in a straight line to 1, then falls to the sustain level along a power curve. With
        // curve 2 and sustain 0, the level halfway through the decay is 0.25.
        if (t < attack)
            env = t / attack;
        else if (t < attack + decay)
            env = sustain + (1 - sustain) * std::pow(1 - (t - attack) / decay, curve);
        else
            env = sustain;
        // The release multiplies whatever stage is running and reaches zero at the voice's end. If
        // it is longer than the voice, the fade is already under way at the first sample.
        const double releaseStart = duration - release;
        if (release > 0 && t > releaseStart)
            env *= std::max(0.0, 1 - (t - releaseStart) / release);

        const double f = freq.at(t / sweepTime);
        double pm = 0;
        if (hasFm) {
            // Phases are summed sample by sample rather than computed from t, so a changing
            // frequency bends the wave without jumps. Of the waves, only sine reads pm.
            modPhase += TWO_PI * f * fmRatio / sampleRate;
            pm = fmIndex.at(t / duration) * std::sin(modPhase);
        }
        phase += f / sampleRate;
        // Phase counts cycles and wraps to 0..1, the range the wave shapes below expect.
        phase -= std::floor(phase);
        double s = 0;
        if (wave == "sine") {
            s = std::sin(TWO_PI * phase + pm);
        } else if (wave == "triangle") {
            tri = 4.0 * std::abs(phase - 0.5) - 1.0;
            s = tri;
        } else if (wave == "square") {
            s = phase < 0.5 ? 0.8 : -0.8;
        } else if (wave == "saw") {
            s = 2.0 * phase - 1.0;
        } else if (wave == "noise") {
            s = noise.next();
        } else {
            // Only "pluck" gets here, because the name was checked against waveNames above; that
            // also means the delay line is filled. Each pass replaces a sample with the damped
            // average of itself and its neighbour, so high tones die first and the string fades.
            // The old value is read before it is overwritten.
            const std::size_t nextPos = (stringPos + 1) % string.size();
            const float v = string[stringPos];
            string[stringPos] = static_cast<float>(damping * 0.5 * (v + string[nextPos]));
            stringPos = nextPos;
            s = v;
        }
        if (hasFilter) {
            // Recomputing coefficients for every sample would be costly, so they are renewed every
            // 16. Sample 0 is included, so the filter is set before its first use. The cutoff ramp
            // spans the whole voice, not sweepTime.
            if (i % 16 == 0)
                filter.set(filterType, cutoff.at(t / duration), q, sampleRate);
            s = filter.process(s);
        }
        // Dividing by the curve's value at 1 keeps full scale in place: an input of 1 still gives
        // 1 while quieter parts are lifted.
        if (drive > 0)
            s = std::tanh(s * (1 + drive)) / std::tanh(1 + drive);
        out[startSample + i] += static_cast<float>(s * env * gain);
    }
}

void applyEcho(const Json& echo, const std::string& where, int sampleRate, std::vector<float>& buf) {
    const double time = num(echo, "time", 0.1, where);
    // Below 1, so that the repeats die away.
    const double feedback = std::clamp(num(echo, "feedback", 0.3, where), 0.0, 0.9);
    const double mix = num(echo, "mix", 0.25, where);
    // At least one sample, so wet[i] builds only on values that are already final.
    const auto delay = static_cast<std::size_t>(std::max(1.0, time * sampleRate));
    // The repeats are built apart from the dry signal, which the first loop still has to read
    // unmixed. The length stays as it is, so repeats beyond the end are lost unless the caller
    // adds room first.
    std::vector<float> wet(buf.size(), 0.0f);
    for (std::size_t i = delay; i < buf.size(); ++i)
        wet[i] = static_cast<float>((buf[i - delay] + wet[i - delay]) * feedback);
    // Dividing by feedback makes mix the level of the first repeat: with mix 0.25 and feedback 0.3
    // the repeats are 0.25, 0.075 and 0.0225. The lower limit covers a feedback of 0, where wet is
    // silent.
    for (std::size_t i = 0; i < buf.size(); ++i)
        buf[i] += static_cast<float>(wet[i] * mix / std::max(feedback, 1e-3));
}

void normalise(std::vector<float>& buf, double peakDbTarget) {
    float peak = 0;
    for (float s : buf)
        peak = std::max(peak, std::abs(s));
    // Silence has no peak to scale from and is left as it is.
    if (peak <= 0)
        return;
    // Works in both directions: a target of -3 dB is about 0.708, so a peak of 0.354 is doubled
    // and one of 1.416 is halved.
    const double scale = std::pow(10.0, peakDbTarget / 20.0) / peak;
    for (float& s : buf)
        s = static_cast<float>(s * scale);
}

SoundBuffer renderMusic(const Json& recipe, const std::string& where, int sampleRate) {
    const Json& music = recipe["music"];
    const std::string mw = where + "music";
    // The fallback of 0 makes a missing bpm or beats fail the test below.
    const double bpm = num(music, "bpm", 0, mw);
    const double beats = num(music, "beats", 0, mw);
    if (bpm <= 0 || beats <= 0)
        throw BakeError(mw + "': bpm and beats must be positive");
    const double beatSec = 60.0 / bpm;
    // At 120 bpm, 16 beats last 8 seconds, which is 352800 samples at 44100 Hz.
    const auto loopLen = static_cast<std::size_t>(std::llround(beats * beatSec * sampleRate));
    std::vector<float> buf(loopLen, 0.0f);
    if (!music.contains("tracks") || !music["tracks"].is_array())
        throw BakeError(mw + ".tracks': expected an array");
    // Goes up by one for each note rendered, so noisy notes differ from each other. Adding or
    // moving a note changes the noise of those after it.
    std::uint32_t seed = static_cast<std::uint32_t>(recipe.value("seed", 1));
    for (std::size_t ti = 0; ti < music["tracks"].size(); ++ti) {
        const auto& track = music["tracks"][ti];
        const std::string tw = mw + ".tracks[" + std::to_string(ti) + "]";
        if (!track.contains("voice"))
            throw BakeError(tw + ".voice': missing");
        if (!track.contains("notes") || !track["notes"].is_array())
            throw BakeError(tw + ".notes': expected an array");
        const double every = num(track, "repeatEvery", beats, tw);
        const double transpose = num(track, "transpose", 0, tw);
        // By default a pattern plays once; 4 beats in a loop of 16 play four times. The small
        // margin stops rounding in the summed offset from starting one repeat too many.
        for (double offset = 0; offset < beats - 1e-9; offset += every) {
            for (std::size_t ni = 0; ni < track["notes"].size(); ++ni) {
                const auto& n = track["notes"][ni];
                const std::string nw = tw + ".notes[" + std::to_string(ni) + "]";
                if (!n.is_array() || n.size() < 3 || !n[0].is_string() || !n[1].is_number() || !n[2].is_number())
                    throw BakeError(nw + "': expected [note, beat, length, velocity?]");
                const double beat = n[1].get<double>() + offset;
                // A note that would start at or after the loop end is dropped, while one that
                // starts earlier may ring past it and is folded back later.
                if (beat >= beats)
                    continue;
                const double len = n[2].get<double>() * beatSec;
                const double vel = n.size() > 3 ? n[3].get<double>() : 1.0;
                const std::string name = n[0].get<std::string>();
                // "x" stands for no pitch: 0 leaves the voice's own freq in force. Otherwise a
                // transpose of 12 doubles the frequency.
                const double f = name == "x" ? 0 : noteFrequency(name) * std::pow(2.0, transpose / 12.0);
                renderLayer(track["voice"], tw + ".voice", sampleRate, buf,
                            static_cast<std::size_t>(std::llround(beat * beatSec * sampleRate)), len, f, vel, ++seed);
            }
        }
    }
    if (recipe.contains("echo")) {
        // Room for the echo to ring out past the loop end; the fold below carries it to the start.
        buf.resize(buf.size() + static_cast<std::size_t>(2 * sampleRate), 0.0f);
        applyEcho(recipe["echo"], where + "echo", sampleRate, buf);
    }
    // Fold everything that rings past the loop end back onto its start, so the loop is continuous.
    for (std::size_t i = loopLen; i < buf.size(); ++i)
        buf[i % loopLen] += buf[i];
    // The modulo has wrapped even tails longer than the loop, so the part being cut is already in
    // the mix.
    buf.resize(loopLen);
    // Start on a rising zero crossing so the very first play starts without a step either.
    std::size_t best = 0;
    // Looks through the first twentieth of a second at most, and stops one short of the end
    // because each step reads the next sample. If there is no crossing, the loop keeps its start.
    const std::size_t search = std::min<std::size_t>(loopLen - 1, static_cast<std::size_t>(sampleRate / 20));
    for (std::size_t i = 0; i < search; ++i) {
        if (buf[i] <= 0 && buf[i + 1] > 0) {
            best = std::abs(buf[i]) <= std::abs(buf[i + 1]) ? i : i + 1;
            break;
        }
    }
    // Rotating moves the starting point without breaking the loop, since the end already runs into
    // the beginning.
    std::rotate(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(best), buf.end());
    SoundBuffer out;
    out.sampleRate = sampleRate;
    out.samples = std::move(buf);
    out.loop = true;
    return out;
}

} // namespace

double noteFrequency(const std::string& name) {
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw BakeError("unknown note '" + name + "'");
    // May leave the range 0..11 after an accidental, and the sum below carries it over: Cb4 gives
    // 59, the same as B3.
    int semitone = offsets[name[0] - 'A'];
    std::size_t pos = 1;
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        --semitone;
        ++pos;
    }
    // Also refuses a name that stops after its accidental, such as "C#".
    if (pos >= name.size() || name.find_first_not_of("-0123456789", pos) != std::string::npos)
        throw BakeError("unknown note '" + name + "'");
    const int octave = std::stoi(name.substr(pos));
    // A4 is 5 * 12 + 9 = 69, the reference for 440 Hz; twelve steps more double it.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double SoundSynth::peakDb(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

SoundBuffer SoundSynth::render(const Json& recipe, const std::string& where) {
    // Ends inside an open quote that the messages built on it close.
    const std::string w = where + ": field '";
    if (!recipe.is_object())
        throw BakeError(where + ": a recipe is a JSON object");
    const int sampleRate = static_cast<int>(num(recipe, "sampleRate", 44100, w));
    if (sampleRate < 8000 || sampleRate > 96000)
        throw BakeError(w + "sampleRate': must be between 8000 and 96000");
    const double peak = num(recipe, "peakDb", -3.0, w);
    if (peak > -1.0)
        throw BakeError(w + "peakDb': must be -1 dBFS or lower so nothing clips");

    SoundBuffer out;
    // A recipe with "music" is rendered as a loop, and any "layers" beside it are ignored.
    if (recipe.contains("music")) {
        out = renderMusic(recipe, w, sampleRate);
    } else {
        if (!recipe.contains("layers") || !recipe["layers"].is_array() || recipe["layers"].empty())
            throw BakeError(w + "layers': expected a non-empty array");
        out.sampleRate = sampleRate;
        const double duration = num(recipe, "duration", 0, w);
        if (duration <= 0)
            throw BakeError(w + "duration': must be positive");
        out.samples.assign(static_cast<std::size_t>(duration * sampleRate), 0.0f);
        const auto seed = static_cast<std::uint32_t>(recipe.value("seed", 1));
        for (std::size_t i = 0; i < recipe["layers"].size(); ++i) {
            const auto& layer = recipe["layers"][i];
            const std::string lw = w + "layers[" + std::to_string(i) + "]";
            const double start = num(layer, "start", 0.0, lw);
            // A layer without its own duration lasts until the end of the sound.
            const double length = layer.contains("duration") ? 0.0 : duration - start;
            // A length of 0 sends renderLayer to the layer's own duration, and a pitch of 0 keeps
            // its own freq. The seed differs per layer: with seed 1, the first two get 7919 and
            // 7920.
            renderLayer(layer, lw, sampleRate, out.samples, static_cast<std::size_t>(start * sampleRate), length, 0,
                        1.0, seed * 7919u + static_cast<std::uint32_t>(i));
        }
        if (recipe.contains("echo"))
            applyEcho(recipe["echo"], w + "echo", sampleRate, out.samples);
        // A layer with its own duration may have stretched the buffer past the recipe's length, so
        // it is cut back before the fade is placed.
        out.samples.resize(static_cast<std::size_t>(duration * sampleRate));
        // A short fade at the very end: a cut-off tail would click.
        const std::size_t fade = std::min<std::size_t>(out.samples.size(), static_cast<std::size_t>(sampleRate / 200));
        // Counts back from the last sample, which becomes exactly 0. At 44100 Hz the fade covers
        // 220 samples.
        for (std::size_t i = 0; i < fade; ++i)
            out.samples[out.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    normalise(out.samples, peak);
    return out;
}

} // namespace grove::baker
