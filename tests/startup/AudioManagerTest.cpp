/*
 * Plays the audio manager's sounds through a real mixer and judges them by what comes out:
 * loudness tells sound from silence, and frequency tells which group is playing, since each group
 * is looked up as a tone. The fixture links the core and the gameplay to the manager, adds a
 * controller and the manager, and runs one frame, after which the title music is already playing.
 * Tests then ask for sounds directly or through SoundLink, let time pass with frames, and check
 * the output. Most of them stop all sounds first, because a second tone would spoil the frequency
 * reading. The last fixture adds an axe and a log spawner to hear a whole run.
 */
#include "AudioSceneFixture.h"

#include "../scene/NotedFlight.h"

#include "startup/AudioLinks.h"

#include "scene/AxeController.h"
#include "scene/CameraView.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/LogSpawner.h"
#include "scene/PlayerStats.h"

#include "game/GenChar1.h"
#include "game/MersenneTwister.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace grove::test {
namespace {

using engine::test::frequency;
using engine::test::rms;

// The links are set before the manager is added and has its first frame, so that frame already
// finds them. The core lambdas capture the fixture and read its fields on each call, which lets a
// test switch character or locale midway.
class AudioManagerTest : public ::testing::Test, public AudioScene {
protected:
    AudioManagerTest() {
        auto& services = engine->world().services();
        services.get<CoreLink>().coreInited = [] { return true; };
        services.get<CoreLink>().getCurrentCharacter = [this] { return character; };
        services.get<CoreLink>().useChineseCharacterData = [this] { return chinese; };
        // Fills the SoundLink functions that the tests call in place of gameplay code.
        linkGameplayToAudio(engine->world().services().get<SoundLink>());
        controller = &engine->world().createObject("GameController").addComponent<GameController>();
        manager = &addManager();
        frame(); // the manager's first frame: sound state, ratings, the title music
    }

    // What plays now is `hz` (0: silence).
    void expectHeard(double hz, double seconds = 0.1) {
        listen(0.02); // gains and pitches glide over the first milliseconds after a change
        const auto out = listen(seconds);
        if (hz == 0.0) {
            // Silence has no pitch to measure, so this branch returns before the frequency check.
            EXPECT_LT(rms(out), SILENT);
            return;
        }
        EXPECT_GT(rms(out), AUDIBLE);
        // The 3 % margin is narrow enough to tell the music's pitches apart: 0.85 and 0.95 differ
        // by more than 11 %.
        EXPECT_NEAR(frequency(out, RATE), hz, hz * 0.03);
    }
    // Fades the title music out for tests that run longer than its loop.
    void endTitle() {
        manager->StopIntroSound();
        frames(0.8);
    }
    // Counts the changes from quiet to audible between blocks of window * 2 values. Blocks reading
    // quiet, loud, loud, quiet, loud give 2: a sound that lasts over several blocks counts once,
    // and two sounds need a quiet block between them to be told apart. An incomplete block at the
    // end is ignored.
    int countOnsets(const std::vector<float>& out, int window) {
        int onsets = 0;
        bool on = false;
        for (size_t i = 0; i + size_t(window) * 2 <= out.size(); i += size_t(window) * 2) {
            const bool now = rms({out.begin() + long(i), out.begin() + long(i + size_t(window) * 2)}) > AUDIBLE;
            onsets += now && !on;
            on = now;
        }
        return onsets;
    }

    // What the core link reports as the current character; the music is chosen from it.
    Character character = Character::Character1;
    bool chinese = false;
    GameController* controller = nullptr;
    // Owned by the world, not by the fixture. Once a test destroys its game object the pointer
    // must not be used again.
    AudioManager* manager = nullptr;
};

// The table pairs each request with the group that must be heard. Some entries are silent by
// design, such as a rating without a sound or the change to normal mode.
TEST_F(AudioManagerTest, EachPurposeAndSceneLinkPlaysItsOwnGroup) {
    auto& services = engine->world().services();
    AudioManager& am = *manager;
    const struct {
        const char* what;
        std::function<void()> ask;
        const char* group; // nullptr: silence
    } cases[] = {
        {"screen enter", [&] { am.PlayOnScreenEnterSound(); }, "screen_enter"},
        {"logo", [&] { am.PlayLogoSound(); }, "logo"},
        {"click", [&] { am.PlayUIClick(); }, "button_click"},
        {"fault click", [&] { am.PlayUIClickFalse(); }, nullptr},
        {"rating Good, the later record", [&] { am.PlayAwesomenessSound(Awesomeness::Good); }, "rating_good_2"},
        {"rating Epic", [&] { am.PlayAwesomenessSound(Awesomeness::Epic); }, "rating_epic"},
        {"rating without a sound", [&] { am.PlayAwesomenessSound(Awesomeness::Amazing); }, nullptr},
        {"generic rating", [&] { am.PlayGenericAwesomenessSound(0); }, "rating_generic"},
        {"score bump", [&] { am.PlayScoreBumpSound(); }, "score_bump"},
        {"wood burst", [&] { am.PlayMiniLogBubbleSound(0); }, "wood_burst"},
        {"wood landing", [&] { am.PlayMiniLogBubbleEndSound(0); }, "wood_land"},
        {"wood landing end", [&] { am.StartEndGameWoodEndSoundEndSounds(0); }, "wood_land_end"},
        {"scoreboard tick", [&] { am.PlayScoreboardThick(); }, "scoreboard_tick"},
        {"character unlock", [&] { am.PlayCharUnlockSound(); }, "char_unlock"},
        {"normal mode", [&] { am.PlayGameModeChangeSound(GameMode::Normal); }, nullptr},
        {"link: rage", [&] { services.get<SoundLink>().playModeChangeSound(1); }, "rage_mode"},
        {"link: god", [&] { services.get<SoundLink>().playModeChangeSound(2); }, "god_mode"},
        {"link: passed log", [&] { services.get<SoundLink>().playMissedSound(); }, "missed"},
        {"link: lost swing", [&] { services.get<SoundLink>().playGameOverSound(false); }, "game_over"},
        {"link: TNT", [&] { services.get<SoundLink>().playGameOverSound(true); }, "explosion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also ends the title music started in the fixture's first frame, so that only the
        // requested tone is left to measure.
        am.StopAllSounds();
        c.ask();
        expectHeard(c.group ? toneOf(c.group) : 0.0);
    }
    // The silent cases must not log anything either. The message after << is evaluated only on
    // failure, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Two other sounds are started first; if either went on, the mix would not read as the single tone
// of the loss.
TEST_F(AudioManagerTest, ALossSilencesEverythingElseFirst) {
    manager->PlayLogoSound();
    manager->PlayCharUnlockSound();
    engine->world().services().get<SoundLink>().playGameOverSound(true);
    expectHeard(toneOf("explosion")); // a lone tone: the others were stopped
    manager->PlayLogoSound();
    engine->world().services().get<SoundLink>().playMissedSound();
    expectHeard(toneOf("missed"));
}

// The group is picked anew for each chop, so the test repeats it and collects the tones heard.
TEST_F(AudioManagerTest, EveryChopPlaysOneOfTheChoppingGroups) {
    std::set<long> heard;
    for (int i = 0; i < 40; ++i) {
        manager->StopAllSounds();
        engine->world().services().get<SoundLink>().playChopSound();
        const auto out = listen(0.1);
        ASSERT_GT(rms(out), AUDIBLE);
        const double hz = frequency(out, RATE);
        ASSERT_TRUE(std::abs(hz - 520) < 15 || std::abs(hz - 600) < 15) << hz;
        // Dividing by 40 and rounding puts each tone in one bucket despite measuring error: 505 to
        // 535 Hz gives 13 and 585 to 615 Hz gives 15. Two different chops therefore make exactly
        // two entries.
        heard.insert(std::lround(hz / 40));
    }
    EXPECT_EQ(heard.size(), 2u) << "both chops are picked now and then";
}

// The delay of 0.25 s falls between the two checks: still silent after 0.2 s, audible after 0.3 s.
TEST_F(AudioManagerTest, DelayedPlaysWaitTheirTime) {
    manager->StopAllSounds();
    manager->PlayGenericAwesomenessSound(0.25f);
    EXPECT_LT(rms(frames(0.2)), SILENT);
    frames(0.1);
    expectHeard(toneOf("rating_generic"));
}

// The scores 10 and 9 stand on both sides of the limit. Above it the number of ticks follows the
// second argument and not the score: 25 points with 18 asked for give 18 ticks.
TEST_F(AudioManagerTest, TheCountUpTicksOnlyForScoresOfTenOrMore) {
    const struct {
        int score;
        float times;
        int ticks;
    } cases[] = {{25, 18, 18}, {10, 4, 4}, {9, 18, 0}, {0, 18, 0}};
    // Four rounds of 1.8 s make 7.2 s, long enough for the title music to come round again and be
    // counted as a tick.
    endTitle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        manager->StopAllSounds();
        manager->PlayEndGameCountingSound(1.6f, c.times, c.score);
        const auto out = frames(1.8);
        EXPECT_EQ(countOnsets(out, FRAME_SAMPLES), c.ticks);
    }
}

// The Chinese locale swaps the music of the first two characters, and no character at all falls
// back to the first one's theme.
TEST_F(AudioManagerTest, TheMusicFollowsTheCharacterAndTheLocale) {
    const struct {
        Character character;
        bool chinese;
        const char* group;
    } cases[] = {
        {Character::Character1, false, "music_c1"},    {Character::Character1, true, "music_china"},
        {Character::Character2, false, "music_china"}, {Character::Character2, true, "music_c1"},
        {Character::None, false, "music_c1"},
    };
    endTitle();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toString(c.character)) + (c.chinese ? " chinese" : ""));
        character = c.character;
        chinese = c.chinese;
        EXPECT_EQ(manager->GetBackgroundMusicName(), c.group);
        manager->StopAllSounds();
        engine->world().services().get<SoundLink>().startBackgroundMusic();
        frames(1.1);
        EXPECT_TRUE(manager->isPlayingBackgroundSound);
        expectHeard(toneOf(c.group) * 0.85, 0.25); // multiplier 1 plays it low
        int stopped = 0;
        engine->world().services().get<SoundLink>().stopBackgroundMusic([&] { ++stopped; });
        // A little over a second covers the fade, after which the callback must have run exactly
        // once.
        frames(1.1);
        EXPECT_EQ(stopped, 1);
        expectHeard(0);
    }
    // These two themes are checked by name only. Nothing is played, so the names need no entry in
    // the sound table.
    AudioGroupNames names = testNames();
    names.knightBackgroundTheme = "knight";
    names.nazgulBackgroundTheme = "nazgul";
    manager->names = names;
    character = Character::Character3;
    EXPECT_EQ(manager->GetBackgroundMusicName(), "knight");
    character = Character::Character6;
    EXPECT_EQ(manager->GetBackgroundMusicName(), "nazgul");
}

// Multipliers outside 1 to 3 leave the pitch unchanged at 1, as 0 and 4 show.
TEST_F(AudioManagerTest, PitchFollowsTheMultiplier) {
    const std::pair<int, float> pitches[] = {{1, 0.85f}, {2, 0.95f}, {3, 1.05f}, {0, 1.0f}, {4, 1.0f}};
    for (auto [multiplier, pitch] : pitches) {
        controller->Multiplier = multiplier;
        EXPECT_FLOAT_EQ(manager->GetPitchFromMultiplier(), pitch) << multiplier;
    }
    const double theme = toneOf("music_c1");
    controller->Multiplier = 1;
    manager->StopAllSounds();
    manager->StartBackgroundSound();
    frames(1.1);
    expectHeard(theme * 0.85, 0.25);
    // The next group's start retunes the music without starting it again.
    controller->Multiplier = 3;
    manager->StartBackgroundSound();
    expectHeard(theme * 1.05, 0.25);
    // A single voice proves that the playing music was retuned and no second copy was started on
    // top.
    EXPECT_EQ(mixer().activeVoices(), 1);
    // A mode change on the bus retunes it at once.
    controller->Multiplier = 2;
    // The new pitch comes from the controller's multiplier, which is why that is set before the
    // event is sent.
    EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
    expectHeard(theme * 0.95, 0.25);
}

// The loudness limits leave room around an even ramp. Over one second such a ramp has an RMS of
// about 0.32 of full between 0.1 s and 0.5 s, inside the limits of 0.25 and 0.75.
TEST_F(AudioManagerTest, MusicFadesInThenOutAndTheStopCallbackRunsOnce) {
    manager->StopAllSounds();
    manager->StartBackgroundSound();
    const double early = rms(frames(0.1));
    const double halfway = rms(frames(0.4));
    // Starting again while it fades in adds no second voice.
    manager->StartBackgroundSound();
    EXPECT_EQ(mixer().activeVoices(), 1);
    // The flag turns true only when the fade-in is complete; half a second in, the music is
    // audible but does not yet count as playing.
    EXPECT_FALSE(manager->isPlayingBackgroundSound);
    frames(0.6);
    EXPECT_TRUE(manager->isPlayingBackgroundSound);
    const double full = rms(listen(0.2));
    EXPECT_LT(early, full * 0.3);
    EXPECT_GT(halfway, full * 0.25);
    EXPECT_LT(halfway, full * 0.75);
    EXPECT_NEAR(mixer().groupVolume("music_c1"), AudioManager::BACKGROUND_VOLUME, 1e-4);

    int stopped = 0;
    manager->StopBackgroundSound([&] { ++stopped; });
    // On stopping, the flag drops at once, while the sound fades on and the callback waits for the
    // end of the fade.
    EXPECT_FALSE(manager->isPlayingBackgroundSound);
    const double fading = rms(frames(0.5));
    EXPECT_LT(fading, full * 0.8);
    EXPECT_GT(fading, full * 0.2);
    EXPECT_EQ(stopped, 0);
    frames(0.6);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(manager->backgroundSound.valid());
    expectHeard(0);
    // Another second passes to show that the finished fade does not call back again.
    frames(1.0);
    EXPECT_EQ(stopped, 1);
}

// A new start takes over from a fade-out that is still running. The old callback must not be lost
// with it, since whoever stopped the music may be waiting for it.
TEST_F(AudioManagerTest, ANewRunDuringTheFadeOutKeepsItsMusicAndTheOldCallbackStillRuns) {
    manager->StopAllSounds();
    manager->StartBackgroundSound();
    frames(1.1);
    int stopped = 0;
    manager->StopBackgroundSound([&] { ++stopped; });
    frames(0.3);
    manager->StartBackgroundSound();
    frames(0.2);
    // Only 0.5 s have passed since the stop, when an undisturbed fade has not called back yet, so
    // the new start must have triggered this call.
    EXPECT_EQ(stopped, 1) << "the replaced fade still hands over";
    frames(1.0);
    EXPECT_TRUE(manager->isPlayingBackgroundSound);
    EXPECT_EQ(mixer().activeVoices(), 1);
    expectHeard(toneOf("music_c1") * 0.85, 0.25);
}

// Follows the title music through its pause, its repeat, the fade at the start of a run and a
// later restart.
TEST_F(AudioManagerTest, TheTitleMusicLoopsUntilARunStarts) {
    expectHeard(toneOf("intro"));
    EXPECT_TRUE(manager->isIntroLooping());
    frames(3.0);
    expectHeard(0); // the one-second clip ended
    frames(3.5);    // 6.5 s after the start: again
    expectHeard(toneOf("intro"));

    // Loudness is measured just before the run starts, as the reference for the fade that follows.
    const double full = rms(listen(0.05));
    GameController::Instance()->OnGameStart();
    EXPECT_FALSE(manager->isIntroLooping());
    const double fading = rms(frames(0.35));
    EXPECT_LT(fading, full * 0.8);
    frames(0.45);
    expectHeard(0);
    EXPECT_FALSE(mixer().isFading("intro"));
    // Seven seconds is longer than the time to the next repeat, so a loop that had survived the
    // start of the run would be heard.
    frames(7.0);
    expectHeard(0);

    // The title music can come back at full volume after its fade-out.
    manager->StartIntroSound();
    expectHeard(toneOf("intro"));
    EXPECT_NEAR(mixer().groupVolume("intro"), 1.0, 1e-6);
}

// Switching sound off mutes the mixer but leaves playing music in place, while new requests are
// dropped. Stopping must still report back, or the code waiting for it would hang.
TEST_F(AudioManagerTest, WithSoundOffNothingIsHeardAndStopsStillComplete) {
    manager->StartBackgroundSound();
    frames(1.1);
    // The manager does not notice this change by itself in the test; UpdateSoundState makes it
    // read the setting again.
    soundOn = false;
    manager->UpdateSoundState();
    EXPECT_FALSE(manager->CanProcessSoundRequests());
    EXPECT_TRUE(mixer().muted());
    expectHeard(0); // what was playing goes on unheard
    manager->PlayLogoSound();
    manager->PlayChopWoodSound();
    manager->PlayGameOverSound(true);
    manager->StartIntroSound();
    expectHeard(0);

    int stopped = 0;
    manager->StopBackgroundSound([&] { ++stopped; });
    EXPECT_EQ(stopped, 1) << "with sound off the callback runs at once";
    manager->StopAllSounds();
    // The wait runs past the 6.5 s mark by which the title music repeats, giving the loop its turn
    // to see that sound is off.
    frames(6.6);
    EXPECT_FALSE(manager->isIntroLooping()) << "the title loop ends at its first turn with sound off";
    soundOn = true;
    manager->UpdateSoundState();
    EXPECT_FALSE(mixer().muted());
    expectHeard(0); // the music stopped while muted stays stopped
    manager->PlayLogoSound();
    expectHeard(toneOf("logo"));
}

// Covers three ways a group can be missing: no name for the character's theme, a name the sound
// table lacks, and an empty list of chops.
TEST_F(AudioManagerTest, AMissingGroupIsLoggedOnceAndSilent) {
    manager->StopAllSounds();
    character = Character::Character3; // the table has no knight theme
    int stopped = 0;
    for (int i = 0; i < 3; ++i) {
        manager->StartBackgroundSound();
        expectHeard(0);
        manager->StopBackgroundSound([&] { ++stopped; });
    }
    // No frame runs after the last stop, so with no music playing the callback must be called
    // straight away.
    EXPECT_EQ(stopped, 3);
    AudioGroupNames names = testNames();
    names.logoSound = "no_such_group";
    names.choppingSounds.clear();
    manager->names = names;
    for (int i = 0; i < 3; ++i) {
        manager->PlayLogoSound();
        manager->PlayChopWoodSound();
        expectHeard(0);
    }
    // Nine failed requests leave three lines, one for each field. Comparing the whole list also
    // fixes their order and rules out other warnings.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "AudioManager: no sound group for knightBackgroundTheme",
                            "AudioManager: sound group no_such_group for logoSound is not in the sound table",
                            "AudioManager: no sound group for choppingSounds",
                        }));
}

// The manager is destroyed 0.3 s into the fade, before it can end normally. The callback must
// still run, and only once.
TEST_F(AudioManagerTest, TheStopCallbackRunsEvenWhenTheManagerGoesDuringTheFade) {
    manager->StartBackgroundSound();
    frames(1.1);
    int stopped = 0;
    manager->StopBackgroundSound([&] { ++stopped; });
    frames(0.3);
    engine->world().destroy(manager->gameObject());
    frames(1.0);
    EXPECT_EQ(stopped, 1);
    expectHeard(0);
}

// The link functions outlive the manager, so they have to cope with there being no instance: plays
// are ignored, and a stop calls back immediately.
TEST_F(AudioManagerTest, WithoutAManagerTheLinksDoNothingAndTheMusicStopCompletes) {
    manager->StartBackgroundSound();
    frames(1.1);
    engine->world().destroy(manager->gameObject());
    frame();
    expectHeard(0); // the scene's music went with its manager
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    auto& services = engine->world().services();
    services.get<SoundLink>().playChopSound();
    services.get<SoundLink>().startBackgroundMusic();
    int stopped = 0;
    services.get<SoundLink>().stopBackgroundMusic([&] { ++stopped; });
    EXPECT_EQ(stopped, 1);
}

// A run on the scene's own spawner: the music starts with the first group, a swing at empty air is heard as
// the loss, and the end of the run goes on once the music has faded.
class AudioRunTest : public AudioManagerTest {
protected:
    // The base constructor has already made the controller, the manager and the sound links; this
    // adds what a run needs on top. The pointer to launches is shared by all NotedFlight objects
    // and must be set before any log is thrown.
    AudioRunTest() {
        NotedFlight::launches = &launches;
        auto& services = engine->world().services();
        services.get<CoreLink>().getNewLogGroup = [this](int multiplier) {
            return generator.generateGroup(multiplier, Character::Character1);
        };
        services.get<CoreLink>().onGameEnded = [this](auto, auto) { ++runsEnded; };
        auto& world = engine->world();
        world.createObject("Main Camera").addComponent<CameraDescription>();
        auto& axe = world.createObject("Axe").addComponent<AxeController>();
        spawner = &world.createObject("LogSpawner").addComponent<LogSpawner>();
        spawner->playerStats = &stats;
        spawner->axeObj = engine::handleOf(axe);
        spawner->logs = notedLogTemplates();
        frame();
    }
    // Clears the shared pointer, which would otherwise still point to this fixture's vector after
    // it is gone.
    ~AudioRunTest() override { NotedFlight::launches = nullptr; }

    // The fixed seed gives the same log groups on each run of the test.
    GenChar1 generator{MersenneTwister(11)};
    PlayerStats stats;
    std::vector<Launch> launches;
    LogSpawner* spawner = nullptr;
    // Counts the core's end-of-run calls, so a run reported twice would show.
    int runsEnded = 0;
};

TEST_F(AudioRunTest, ARunIsHeardFromItsFirstGroupToItsEnd) {
    controller->OnGameStart();
    // The limit of 600 frames turns a run that throws no log into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 600 && launches.empty(); ++i)
        frame();
    ASSERT_FALSE(launches.empty());
    frames(1.0);
    EXPECT_TRUE(manager->isPlayingBackgroundSound);
    expectHeard(toneOf("music_c1") * 0.85, 0.05);

    EventsController::TriggerOnPlayerProperHit(); // nothing under the axe
    expectHeard(toneOf("game_over"), 0.05);
    frames(3.0);
    // Three seconds leave time for the music to be gone and for the end of the run to reach the
    // core, which must happen exactly once.
    EXPECT_EQ(runsEnded, 1);
    EXPECT_FALSE(manager->isPlayingBackgroundSound);
    expectHeard(0);
}

} // namespace
} // namespace grove::test
