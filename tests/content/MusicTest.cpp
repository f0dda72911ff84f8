// Measures every baked music loop as it will be heard: length against its recipe, the loop seam, peak, RMS and
// K-weighted loudness, clipping and DC offset, and that the characters' themes sit at one loudness. The figures are
// printed as a table (docs/audio-manager.md keeps the last one).
#include "JsonFile.h"
#include "support/RunProcess.h"

#include <gtest/gtest.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

using namespace grove::baker;
namespace fs = std::filesystem;

namespace {

constexpr double RATE = 44100.0;

struct Loop {
    std::vector<double> samples; // mono
    int channels = 0, rate = 0;
};

Loop decodeOgg(const fs::path& clip) {
    Loop out;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_filename(clip.c_str(), &out.channels, &out.rate, &pcm);
    for (int i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < out.channels; ++c)
            sum += pcm[i * out.channels + c] / 32768.0;
        out.samples.push_back(sum / std::max(out.channels, 1));
    }
    free(pcm);
    return out;
}

double db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

// One biquad section, run in place.
struct Biquad {
    double b0, b1, b2, a1, a2; // normalised by a0
    void run(std::vector<double>& x) const {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
};

// The K weighting of loudness meters (a +4 dB shelf above 1.5 kHz, a high-pass at 38 Hz), designed for the rate.
std::vector<double> kWeighted(std::vector<double> x, double rate) {
    const double pi = std::numbers::pi;
    {
        const double a = std::pow(10.0, 4.0 / 40.0), w = 2 * pi * 1500.0 / rate, c = std::cos(w);
        const double alpha = std::sin(w) / (2 * (1 / std::sqrt(2.0))), sa = 2 * std::sqrt(a) * alpha;
        const double a0 = (a + 1) - (a - 1) * c + sa;
        Biquad{a * ((a + 1) + (a - 1) * c + sa) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
               a * ((a + 1) + (a - 1) * c - sa) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
               ((a + 1) - (a - 1) * c - sa) / a0}
            .run(x);
    }
    {
        const double w = 2 * pi * 38.0 / rate, c = std::cos(w), alpha = std::sin(w) / (2 * 0.5), a0 = 1 + alpha;
        Biquad{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0}.run(x);
    }
    return x;
}

struct Figures {
    double seconds = 0, expectedSeconds = 0;
    double peakDb = 0, rmsDb = 0, loudness = 0, dcDb = 0;
    int clipped = 0;
    // The step across the seam (last sample to first) and its bend, as the share of the loop's own steps and bends
    // that are smaller: a click stands above nearly all of them.
    double seamStepRank = 0, seamBendRank = 0;
};

double rankAmong(double v, std::vector<double>& all) {
    std::sort(all.begin(), all.end());
    return double(std::lower_bound(all.begin(), all.end(), v) - all.begin()) / double(all.size());
}

Figures measure(const Loop& loop, double expectedSeconds) {
    const auto& x = loop.samples;
    const std::size_t n = x.size();
    Figures f;
    f.seconds = n / double(loop.rate);
    f.expectedSeconds = expectedSeconds;
    double peak = 0, sum = 0, squares = 0;
    std::vector<double> steps, bends;
    for (std::size_t i = 0; i < n; ++i) {
        peak = std::max(peak, std::abs(x[i]));
        sum += x[i];
        squares += x[i] * x[i];
        f.clipped += std::abs(x[i]) >= 32767.0 / 32768.0;
        if (i + 1 < n)
            steps.push_back(std::abs(x[i + 1] - x[i]));
        if (i > 0 && i + 1 < n)
            bends.push_back(std::abs(x[i + 1] - 2 * x[i] + x[i - 1]));
    }
    f.seamStepRank = rankAmong(std::abs(x[0] - x[n - 1]), steps);
    f.seamBendRank =
        rankAmong(std::max(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), std::abs(x[1] - 2 * x[0] + x[n - 1])), bends);
    f.peakDb = db(peak);
    f.rmsDb = db(std::sqrt(squares / n));
    f.dcDb = db(std::abs(sum / n));
    // The loop twice through the weighting, measured on the second pass, as it sounds while it repeats.
    std::vector<double> twice(x);
    twice.insert(twice.end(), x.begin(), x.end());
    const auto k = kWeighted(twice, loop.rate);
    double kSquares = 0;
    for (std::size_t i = n; i < k.size(); ++i)
        kSquares += k[i] * k[i];
    f.loudness = -0.691 + 10 * std::log10(kSquares / n);
    return f;
}

} // namespace

TEST(Music, EveryLoopIsCleanAndTheThemesShareOneLoudness) {
    const fs::path baked = grove::test::buildDir() / "content";
    const fs::path recipes = grove::test::sourceDir() / "content" / "audio" / "music";
    const auto manager = readJsonFile(baked / "data" / "audio" / "audio_manager.json");
    const auto groups = readJsonFile(baked / "audio" / "sound_groups.json")["groups"];
    const char* themes[] = {"woodcutterBackgroundTheme", "chinaBackgroundTheme",  "knightBackgroundTheme",
                            "snowmanBackgroundTheme",    "jessieBackgroundTheme", "nazgulBackgroundTheme"};
    std::vector<std::pair<std::string, std::string>> clips; // purpose, clip
    for (const char* t : themes)
        clips.emplace_back(t, groups[manager[t].get<std::string>()]["clips"][0].get<std::string>());
    clips.emplace_back("introSound", groups[manager["introSound"].get<std::string>()]["clips"][0].get<std::string>());

    std::printf("%-26s %-24s %8s %8s %7s %7s %7s %7s %5s %6s %6s\n", "purpose", "clip", "seconds", "loop", "peak",
                "rms", "LUFS", "dc", "clip", "step%", "bend%");
    double quietest = 0, loudest = -100;
    for (const auto& [purpose, clip] : clips) {
        SCOPED_TRACE(clip);
        const auto recipe = readJsonFile(recipes / (fs::path(clip).stem().string() + ".json"));
        const auto& music = recipe["music"];
        const double seconds = music["beats"].get<double>() * 60.0 / music["bpm"].get<double>();
        const Loop loop = decodeOgg(baked / clip);
        ASSERT_EQ(loop.rate, RATE);
        ASSERT_FALSE(loop.samples.empty());
        const Figures f = measure(loop, seconds);
        std::printf("%-26s %-24s %8.3f %8.3f %7.2f %7.2f %7.2f %7.1f %5d %6.1f %6.1f\n", purpose.c_str(), clip.c_str(),
                    f.seconds, f.expectedSeconds, f.peakDb, f.rmsDb, f.loudness, f.dcDb, f.clipped,
                    100 * f.seamStepRank, 100 * f.seamBendRank);
        // Exactly its bars long, to the sample.
        EXPECT_NEAR(f.seconds, f.expectedSeconds, 1.0 / RATE);
        // Headroom under the effects, nothing clipped, no offset to thump at the fades.
        EXPECT_LE(f.peakDb, -1.0);
        EXPECT_EQ(f.clipped, 0);
        EXPECT_LT(f.dcDb, -60.0);
        // The seam is no step and no kink that the loop itself does not make a thousand times over.
        EXPECT_LT(f.seamStepRank, 0.999);
        EXPECT_LT(f.seamBendRank, 0.999);
        if (purpose != "introSound") {
            quietest = std::min(quietest, f.loudness);
            loudest = std::max(loudest, f.loudness);
        }
    }
    // A change of character must not change how loud the run's music is.
    std::printf("themes: %.2f to %.2f LUFS\n", quietest, loudest);
    EXPECT_LT(loudest - quietest, 1.0);
}
