#include "RenderScene.h"

#include "engine/audio/AudioDevice.h"
#include "engine/components/AudioSystem.h"
#include "engine/components/MeshRenderer.h"
#include "engine/components/ParticleSystem.h"
#include "engine/components/TextRenderer.h"
#include "engine/components/VideoTexture.h"
#include "engine/components/WebSystem.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace engine {
namespace {

using testing::at;
using testing::RenderScene;

int red(std::uint32_t p) {
    return static_cast<int>(p >> 24);
}
int blue(std::uint32_t p) {
    return static_cast<int>(p >> 8 & 0xffu);
}

TEST(VideoTextureTest, NewPicturesReachTheMaterialAndTheScreen) {
    RenderScene s;
    const char* build = std::getenv("GROVE_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    gfx::Material material;
    const gfx::Mesh quad = gfx::Mesh::quad({2.0f, 3.6f});
    GameObject& o = s.engine.world().createObject("clip");
    auto& video = o.addComponent<VideoTexture>();
    video.material = &material;
    o.addComponent<MeshRenderer>(&quad, &material);
    ASSERT_TRUE(video.load(std::filesystem::path(build) / "test-media/pattern_160x288.mp4", false))
        << video.player().error();
    EXPECT_EQ(material.mainTexture(), video.texture());
    ASSERT_TRUE(video.player().waitBuffered(std::chrono::seconds(10)));
    gfx::Image img = s.frame();
    for (int i = 0; i < 5; ++i)
        img = s.frame();
    EXPECT_GE(video.uploads(), 2u);
    EXPECT_TRUE(video.player().isPlaying());
    // The pattern's dark blue field fills the quad away from the crossing square.
    const std::uint32_t p = at(img, 0, -1.5f);
    EXPECT_NEAR(blue(p), 90, 12);
    EXPECT_NEAR(red(p), 20, 12);
    // No new picture, no upload: a frame with the clock stopped keeps the count.
    video.player().pause();
    const std::uint64_t before = video.uploads();
    s.frame();
    EXPECT_EQ(video.uploads(), before);
}

TEST(VideoTextureTest, AMissingClipFailsWithAReasonAndDrawsNothing) {
    RenderScene s;
    auto& video = s.engine.world().createObject("clip").addComponent<VideoTexture>();
    EXPECT_FALSE(video.load("/nonexistent/clip.mp4"));
    EXPECT_NE(video.player().error().find("/nonexistent/clip.mp4"), std::string::npos);
    s.frame();
    EXPECT_EQ(video.uploads(), 0u);
}

particles::EmitterDef still(glm::vec4 colour) {
    particles::EmitterDef d;
    d.lifetime = {10, 10};
    d.startSpeed = {0, 0};
    d.startSize = {0.4f, 0.4f};
    d.startColor = colour;
    return d;
}

TEST(ParticleSystemTest, ParticlesStartWhereTheObjectIsAndStayInWorldSpace) {
    RenderScene s;
    GameObject& o = s.engine.world().createObject("sparks");
    o.transform().setPosition({1, 1, 0});
    auto& ps = o.addComponent<ParticleSystem>(still({1, 0, 0, 1}));
    ps.emit(5);
    gfx::Image img = s.frame();
    EXPECT_EQ(at(img, 1, 1), 0xff0000ffu);
    EXPECT_EQ(at(img, -1, -1), 0x000000ffu);
    // Moving the emitter leaves the emitted particles behind; new ones start at the new place.
    o.transform().setPosition({-1, -1, 0});
    img = s.frame();
    EXPECT_EQ(at(img, 1, 1), 0xff0000ffu);
    EXPECT_EQ(at(img, -1, -1), 0x000000ffu);
    ps.emit(1);
    img = s.frame();
    EXPECT_EQ(at(img, -1, -1), 0xff0000ffu);
    EXPECT_EQ(ps.emitter().particleCount(), 6u);
}

TEST(ParticleSystemTest, ABurstAtTimeZeroPlaysOnStart) {
    RenderScene s;
    particles::EmitterDef d = still({0, 1, 0, 1});
    d.bursts = {{0.0f, 12, 1, 0.0f}};
    auto& ps = s.engine.world().createObject("burst").addComponent<ParticleSystem>(d);
    ps.playOnStart = true;
    const gfx::Image img = s.frame();
    EXPECT_EQ(ps.emitter().particleCount(), 12u);
    EXPECT_EQ(at(img, 0, 0), 0x00ff00ffu);
}

constexpr const char* LATIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(TextRendererTest, TextIsDrawnAndLaidOutAgainWhenTheGlyphAtlasStartsOver) {
    RenderScene s;
    text::FontLibrary library;
    text::FontChain fonts({std::make_shared<text::Font>(library, LATIN)});
    text::GlyphAtlas glyphs(128); // small: a second text fills it and it starts over
    s.render.setTextFacility(&fonts, &glyphs);
    text::TextStyle style;
    style.size = 40;
    style.align = text::HAlign::Center;
    style.verticalAlign = text::VAlign::Middle;
    GameObject& o = s.engine.world().createObject("label");
    auto& label = o.addComponent<TextRenderer>("HI", style);
    label.pixelsPerUnit = 50.0f; // one text pixel is one screen pixel
    auto inkOf = [](const gfx::Image& img, std::uint32_t colour) {
        int n = 0;
        for (int y = 70; y < 130; ++y)
            for (int x = 50; x < 150; ++x)
                n += img.pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    // A second text, drawn after the label and outside the view, holds the rest of the atlas.
    auto& other = s.engine.world().createObject("filler").addComponent<TextRenderer>("abcdefghijklmnop", style);
    other.gameObject().transform().setPosition({0, 5, 0});
    gfx::Image img = s.frame();
    const int whole = inkOf(img, 0xffffffffu);
    EXPECT_GT(whole, 300);
    EXPECT_NEAR(label.mesh().size().y, 40.0f, 15.0f); // in text pixels
    const std::uint64_t first = glyphs.generation();

    // New glyphs no longer fit beside the old ones: the atlas starts over while the filler is laid out, after the
    // label was submitted, yet this very frame shows the label whole.
    other.setText("qrstuvwxyzABCDEF");
    img = s.frame();
    ASSERT_GT(glyphs.generation(), first);
    EXPECT_EQ(inkOf(img, 0xffffffffu), whole);
    const std::uint64_t settled = glyphs.generation();

    // A colour change needs no new layout, and the atlas stays as it is.
    label.color = {1, 0, 0, 1};
    img = s.frame();
    EXPECT_EQ(inkOf(img, 0xff0000ffu), whole);
    EXPECT_EQ(inkOf(img, 0xffffffffu), 0);
    EXPECT_EQ(glyphs.generation(), settled);
    EXPECT_EQ(label.mesh().atlasGeneration, settled);
}

TEST(TextRendererTest, WithoutFontsNothingIsDrawnAndNothingFails) {
    RenderScene s;
    auto& label = s.engine.world().createObject("label").addComponent<TextRenderer>("text", text::TextStyle{});
    const gfx::Image img = s.frame();
    EXPECT_TRUE(label.mesh().indices.empty());
    EXPECT_EQ(at(img, 0, 0), 0x000000ffu);
}

TEST(AudioSystemTest, TheMixerRunsOnUnscaledTimeThroughTheFrame) {
    Engine engine;
    AudioSystem audio(engine.world(), std::make_unique<AudioMixer>(AudioDevice::openLoopback()));
    engine.addHook(audio);
    EXPECT_EQ(AudioSystem::currentMixer(), &audio.mixer());
    int done = 0;
    audio.mixer().setGroupVolume("music", 1.0f);
    audio.mixer().fadeGroup("music", 0.0f, 0.25f, [&](bool) { ++done; });
    engine.clock().setTimeScale(0.0f); // a paused game still fades its sounds
    for (int i = 0; i < 20; ++i)
        engine.step();
    EXPECT_EQ(done, 1);
    engine.removeHook(audio);
}

TEST(WebSystemTest, AFinishedRequestIsDeliveredAtTheStartOfAFrame) {
    Engine engine;
    WebSystem web;
    engine.addHook(web);
    int calls = 0;
    std::string error;
    // Nothing listens on port 9 of the loopback address: the request fails fast.
    web.requests().get("http://127.0.0.1:9/", {}, [&](WebResult r) {
        ++calls;
        error = r.error;
    });
    ASSERT_TRUE(web.requests().waitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(calls, 0); // never from the worker thread
    engine.step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error.empty());
    engine.removeHook(web);
}

} // namespace
} // namespace engine
