#include "AudioSceneFixture.h"

#include "../game/CoreFixture.h"

#include <gtest/gtest.h>

namespace grove::test {
namespace {

using engine::test::rms;

// The manager on the real game core: the core's sound callback and its ads decide what is heard.
class AudioCoreTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        scene = std::make_unique<AudioScene>();
        init();
        manager = &scene->addManager();
        manager->soundStateSource = {}; // read the core
        scene->frame();
        core().setSoundCallback(AudioManager::soundCallback());
    }
    void TearDown() override {
        CoreFixture::TearDown();
        scene.reset();
    }
    // What plays now is audible (after the gain's short glide).
    bool audible() {
        scene->listen(0.02);
        return rms(scene->listen(0.1)) > AUDIBLE;
    }
    bool heard() {
        manager->StopAllSounds();
        manager->PlayLogoSound();
        return audible();
    }

    std::unique_ptr<AudioScene> scene;
    AudioManager* manager = nullptr;
};

TEST_F(AudioCoreTest, TheSoundSettingMutesAndUnmutes) {
    ASSERT_TRUE(core().getSoundState());
    EXPECT_TRUE(manager->isSoundEnabled);
    EXPECT_TRUE(heard());
    core().toggleSound();
    EXPECT_FALSE(manager->isSoundEnabled);
    EXPECT_TRUE(scene->mixer().muted());
    EXPECT_FALSE(heard());
    core().toggleSound();
    EXPECT_TRUE(manager->isSoundEnabled);
    EXPECT_TRUE(heard());
}

TEST_F(AudioCoreTest, AManagerMadeLaterReadsTheStoredSetting) {
    core().toggleSound();
    scene->engine->world().destroy(manager->gameObject());
    scene->frame();
    manager = &scene->addManager();
    manager->soundStateSource = {};
    scene->frame();
    EXPECT_FALSE(manager->isSoundEnabled);
    EXPECT_FALSE(heard());
}

TEST_F(AudioCoreTest, AnAdOnScreenSilencesTheGameUntilItCloses) {
    manager->StartBackgroundSound();
    scene->frames(1.1);
    ASSERT_TRUE(audible());
    core().adVisible(true);
    EXPECT_FALSE(audible()) << "the music goes on unheard";
    core().adVisible(false);
    EXPECT_TRUE(manager->isPlayingBackgroundSound);
    EXPECT_TRUE(audible());
    // The same through the ads component, as the native side reports an interstitial.
    interstitialVisible(true);
    EXPECT_FALSE(heard());
    interstitialVisible(false);
    EXPECT_TRUE(heard());

    // With the sound setting off, closing an ad does not bring sound back.
    core().toggleSound();
    core().adVisible(true);
    core().adVisible(false);
    EXPECT_FALSE(heard());
}

} // namespace
} // namespace grove::test
