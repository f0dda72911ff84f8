// A headless engine with a real mixer on OpenAL's loopback device and a sound table whose every group is a
// tone of its own pitch, so what a test hears tells which group played.
#pragma once

#include "../engine/audio/AudioTestSupport.h"

#include "startup/AudioManager.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/components/AudioSystem.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace grove::test {

constexpr int RATE = 44100;
constexpr int FRAME_SAMPLES = RATE / 60;
constexpr double AUDIBLE = 0.05;
constexpr double SILENT = 0.002;

struct ToneGroup {
    const char* name;
    double hz;
    double seconds;
    bool loop;
};

// Tones a tenth or more apart, so one cannot be taken for another.
inline const std::vector<ToneGroup>& toneGroups() {
    static const std::vector<ToneGroup> groups = {
        {"intro", 200, 1.0, false},
        {"music_c1", 300, 2.0, true},
        {"music_china", 420, 2.0, true},
        {"chop_1", 520, 0.3, false},
        {"chop_2", 600, 0.3, false},
        {"missed", 680, 0.3, false},
        {"game_over", 760, 0.3, false},
        {"explosion", 860, 0.3, false},
        {"rating_good", 960, 0.3, false},
        {"rating_good_2", 1060, 0.3, false},
        {"rating_epic", 1180, 0.3, false},
        {"rating_generic", 1300, 0.3, false},
        {"rage_mode", 1440, 0.3, false},
        {"god_mode", 1600, 0.3, false},
        {"scoreboard_tick", 1760, 0.3, false},
        {"wood_burst", 1940, 0.3, false},
        {"wood_land", 2140, 0.3, false},
        {"wood_land_end", 2360, 0.3, false},
        {"score_bump", 2600, 0.3, false},
        {"score_counting", 2860, 0.02, false},
        {"button_click", 3140, 0.3, false},
        {"screen_enter", 3460, 0.3, false},
        {"logo", 3800, 0.3, false},
        {"char_unlock", 4180, 0.3, false},
    };
    return groups;
}

inline double toneOf(const std::string& group) {
    for (const auto& g : toneGroups())
        if (group == g.name)
            return g.hz;
    return 0.0;
}

// The purposes as the content authors them, with no themes for Character3..6.
inline AudioGroupNames testNames() {
    AudioGroupNames n = AudioGroupNames::fromJson(nlohmann::json::parse(R"({
        "chinaBackgroundTheme": "music_china", "woodcutterBackgroundTheme": "music_c1",
        "awesomenessesSounds": [{"awesomeness": "Good", "soundFX": "rating_good"},
                                {"awesomeness": "Epic", "soundFX": "rating_epic"},
                                {"awesomeness": "Good", "soundFX": "rating_good_2"}],
        "genericAwesomenessSound": "rating_generic", "introSound": "intro", "gameOverScreenSound": "screen_enter",
        "endGameWoodSounds": "wood_burst", "endGameWoodEndSounds": "wood_land",
        "endGameWoodEndSoundEndSounds": "wood_land_end", "endGameScoreCount": "score_bump",
        "endGameScoreCountingCount": "score_counting", "explosionSound": "explosion",
        "choppingSounds": ["chop_1", "chop_2"], "gameOverSound": "game_over", "missedSound": "missed",
        "logoSound": "logo", "buttonClick": "button_click", "rageMode": "rage_mode", "godMode": "god_mode",
        "charUnlockSound": "char_unlock", "logsScoreBoardThick": "scoreboard_tick"})"),
                                                  "audio_manager.json");
    return n;
}

class AudioScene {
public:
    AudioScene() {
        nlohmann::json table;
        for (const auto& g : toneGroups()) {
            const std::string clip = std::string("sfx/") + g.name + ".wav";
            engine::test::writeSineWav(dir / clip, g.hz, g.seconds);
            table["groups"][g.name] = {{"clips", {clip}}, {"volume", 1.0}, {"loop", g.loop}};
        }
        engine::test::writeText(dir / "audio/sound_groups.json", table.dump());
        auto device = engine::AudioDevice::openLoopback(RATE);
        if (!device)
            throw std::runtime_error("OpenAL loopback unavailable");
        audio = std::make_unique<engine::AudioSystem>(engine->world(),
                                                      std::make_unique<engine::AudioMixer>(std::move(device)));
        engine->addHook(*audio);
        mixer().loadGroupsFile(dir / "audio/sound_groups.json", dir.path());
        engine::Log::setSink([this](engine::LogLevel level, std::string_view tag, std::string_view message) {
            if (level >= engine::LogLevel::Warning)
                warnings.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    ~AudioScene() {
        engine->shutdown();
        engine->removeHook(*audio);
        audio.reset();
        engine.reset();
        engine::Log::setSink({});
    }

    engine::AudioMixer& mixer() { return audio->mixer(); }

    // A manager on its own object, with the test's purposes; it starts with the next frame.
    AudioManager& addManager(AudioGroupNames names = testNames()) {
        auto& am = engine->world().createObject("AudioManager").addComponent<AudioManager>();
        am.names = std::move(names);
        am.soundStateSource = [this] { return soundOn; };
        return am;
    }

    // One frame of the game (which updates the mixer), then that frame's worth of output.
    std::vector<float> frame() {
        engine->step();
        return mixer().device().render(FRAME_SAMPLES);
    }
    // Frames for `seconds` of game time; the output of them all.
    std::vector<float> frames(double seconds) {
        std::vector<float> out;
        const int n = int(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            const auto f = frame();
            out.insert(out.end(), f.begin(), f.end());
        }
        return out;
    }
    // Output without advancing the game (what is playing right now).
    std::vector<float> listen(double seconds = 0.1) { return mixer().device().render(int(seconds * RATE)); }

    grove::test::TempDir dir{"grove-audio-manager"};
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::unique_ptr<engine::AudioSystem> audio;
    std::vector<std::string> warnings;
    bool soundOn = true;
};

} // namespace grove::test
