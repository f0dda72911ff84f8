// Checks on the first character's baked content: loudness, loops, coverage of every sound purpose and
// every picture the scene asks for, and that a rebake of the real sources gives the same bytes.
#include "AtlasBaker.h"
#include "AudioWriter.h"
#include "JsonFile.h"
#include "SoundSynth.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

using namespace grove::baker;
namespace fs = std::filesystem;

namespace {

fs::path baked() {
    return grove::test::buildDir() / "content";
}

// Takes WAV through decodeWav and treats anything else as Ogg Vorbis. Vorbis samples stay
// interleaved, so there are frames times channels of them. If the file cannot be opened,
// stb_vorbis returns a negative count and leaves pcm null, so the loop is skipped, free gets null
// and the caller sees an empty vector.
std::vector<float> decode(const fs::path& clip) {
    if (clip.extension() == ".wav")
        return decodeWav(readBinaryFile(clip), clip.string()).samples;
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_filename(clip.c_str(), &channels, &rate, &pcm);
    std::vector<float> out;
    // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
    for (int i = 0; i < frames * channels; ++i)
        out.push_back(pcm[i] / 32768.0f);
    free(pcm);
    return out;
}

} // namespace

TEST(Content, EveryClipPeaksBelowMinusOneDbfsAndMusicSitsUnderEffects) {
    const auto groups = readJsonFile(baked() / "audio" / "sound_groups.json")["groups"];
    // Each value starts at the far end of its search. A peak must lie below -1 dB, so with a
    // volume of at most 1 an effect pulls the minimum down from 0, while music louder than -100 dB
    // lifts the maximum.
    double quietestEffect = 0, loudestMusic = -100;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        for (const auto& clip : it.value()["clips"]) {
            const auto samples = decode(baked() / clip.get<std::string>());
            ASSERT_FALSE(samples.empty()) << clip;
            const double peak = SoundSynth::peakDb(samples);
            EXPECT_LT(peak, -1.0) << clip;
            // Volume is a linear gain, so it becomes decibels before it is added: a peak of -3 dB
            // at volume 0.5 gives -3 - 6.02 = -9.02 dB.
            const double level = peak + 20 * std::log10(it.value()["volume"].get<double>());
            // Music is told by the clip's folder, effects by the group's key. Clips in other
            // groups have their peak checked but take no part in the comparison.
            if (clip.get<std::string>().rfind("music/", 0) == 0)
                loudestMusic = std::max(loudestMusic, level);
            else if (it.key().rfind("chop_", 0) == 0 || it.key().rfind("rating_", 0) == 0)
                quietestEffect = std::min(quietestEffect, level);
        }
    }
    EXPECT_LT(loudestMusic, quietestEffect) << "music must play under the chops and ratings";
}

TEST(Content, MusicLengthsMatchTheirLoops) {
    struct Case {
        const char* clip;
        double seconds;
    };
    // The title phrase is restarted every 6.5 s, so it must last exactly that.
    for (const Case& c : {Case{"music/title.ogg", 6.5}, Case{"music/theme_c1.ogg", 32 * 60.0 / 116},
                          Case{"music/theme_china.ogg", 32 * 60.0 / 100}}) {
        const auto samples = decode(baked() / c.clip);
        // Dividing the sample count by 44100 gives seconds for mono at 44100 Hz; a stereo clip
        // would read twice as long. One sample of tolerance is needed because a loop need not fill
        // a whole number: 32 * 60 / 116 s is about 729931.03 samples.
        EXPECT_NEAR(samples.size() / 44100.0, c.seconds, 1.0 / 44100 + 1e-6) << c.clip;
    }
}

TEST(Content, EverySoundPurposeHasAGroup) {
    const auto groups = readJsonFile(baked() / "audio" / "sound_groups.json")["groups"];
    const auto manager = readJsonFile(baked() / "data" / "audio" / "audio_manager.json");
    std::vector<std::string> names;
    // A top-level value takes one of three shapes: a group name, the choppingSounds list of names,
    // or a list of records that hold the name in soundFX.
    for (auto it = manager.begin(); it != manager.end(); ++it) {
        if (it.value().is_string())
            names.push_back(it.value().get<std::string>());
        else if (it.key() == "choppingSounds")
            for (const auto& g : it.value())
                names.push_back(g.get<std::string>());
        else
            for (const auto& r : it.value())
                names.push_back(r["soundFX"].get<std::string>());
    }
    // Keeps the loop below from passing on a list that came out empty or short.
    EXPECT_GE(names.size(), 24u);
    for (const auto& n : names)
        EXPECT_TRUE(groups.contains(n)) << n;
    // A missing loop flag reads as false, so both music groups have to state it.
    EXPECT_TRUE(groups["music_c1"].value("loop", false));
    EXPECT_TRUE(groups["music_china"].value("loop", false));
}

TEST(Content, LogsAndFiguresHaveEveryPart) {
    const Atlas logs = readAtlas(baked() / "atlases" / "logs_c1.atlas.json");
    for (int kind = 1; kind <= 5; ++kind)
        for (const char* part : {"seg0", "seg1", "seg2", "seg3", "cut"})
            EXPECT_TRUE(logs.regions.count("log" + std::to_string(kind) + "_" + part)) << kind << part;
    // The four segments of a log line up into one log of the same height.
    for (int kind = 1; kind <= 5; ++kind) {
        // The widths of the four segments must add up to the uncut log's width, and the heights
        // are compared with log1_seg0, so all five kinds share one height.
        double width = 0;
        for (int s = 0; s < 4; ++s) {
            const auto& r = logs.regions.at("log" + std::to_string(kind) + "_seg" + std::to_string(s));
            width += r.size[0];
            EXPECT_DOUBLE_EQ(r.size[1], logs.regions.at("log1_seg0").size[1]);
        }
        EXPECT_DOUBLE_EQ(width, logs.regions.at("log" + std::to_string(kind) + "_whole").size[0]);
    }
    const Atlas chopper = readAtlas(baked() / "atlases" / "chopper_c1.atlas.json");
    for (const char* mode : {"normal", "rage"})
        for (const char* part : {"head", "torso", "axe", "upper_arm_back", "upper_arm_front", "lower_arm_back",
                                 "lower_arm_front", "hand_back", "hand_front", "leg_back", "leg_front"})
            EXPECT_TRUE(chopper.regions.count(std::string(mode) + "_" + part)) << mode << part;
    // A part's pivot is the same in both modes, so one skeleton binds either figure.
    for (const auto& [name, r] : chopper.regions)
        if (name.rfind("normal_", 0) == 0) {
            // The prefix "normal_" is 7 characters long, so "normal_axe" is looked up as
            // "rage_axe"; at() throws if that region is absent.
            const auto& rage = chopper.regions.at("rage_" + name.substr(7));
            EXPECT_EQ(r.pivot, rage.pivot) << name;
            EXPECT_EQ(r.size, rage.size) << name;
        }
}

TEST(Content, RebakingTheRealLogsGivesTheSameBytes) {
    grove::test::TempDir out;
    AtlasBaker(grove::test::sourceDir() / "content", "logs_c1").bake(out.path());
    for (const auto& e : fs::directory_iterator(out.path() / "atlases"))
        EXPECT_EQ(readBinaryFile(e.path()), readBinaryFile(baked() / "atlases" / e.path().filename()))
            << e.path().filename();
}

TEST(Content, RebakingTheRealSoundsGivesTheSameBytes) {
    for (const char* name : {"chop_1", "explosion"}) {
        const auto recipe =
            readJsonFile(grove::test::sourceDir() / "content" / "audio" / "sfx" / (std::string(name) + ".json"));
        EXPECT_EQ(AudioWriter::encodeWav(SoundSynth::render(recipe, name)),
                  readBinaryFile(baked() / "sfx" / (std::string(name) + ".wav")))
            << name;
    }
    const auto music = readJsonFile(grove::test::sourceDir() / "content" / "audio" / "music" / "title.json");
    // Equal bytes cover the Ogg page headers too, so the stream's serial number has to be the same
    // on every bake.
    EXPECT_EQ(AudioWriter::encodeOgg(SoundSynth::render(music, "title")),
              readBinaryFile(baked() / "music" / "title.ogg"));
}
