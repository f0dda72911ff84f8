/*
 * Draws small scenes with a Renderer into the headless window and compares captured pixels and
 * draw statistics with values worked out by hand. Items are submitted to a queue, render() draws
 * that queue through a camera, and Image::capture reads the screen back. Rendering does not empty
 * the queue, so the fixture's draw() clears it afterwards, while tests that call render()
 * themselves either clear it or rely on the items still being there. The window is shared by the
 * whole process, so a test that resizes it has to restore it.
 */
#include "HeadlessGl.h"

#include "engine/gfx/Image.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine::gfx {
namespace {

using testing::channel;
using testing::headlessWindow;

// 270x480 with orthographic size 2.4: one world unit is 100 pixels, the origin is pixel (135, 240).
Camera screenCamera(glm::vec4 clear = {0, 0, 0, 1}) {
    Camera cam;
    // This is half the height of the view: 4.8 units spread over 480 pixels.
    cam.orthographicSize = 2.4f;
    cam.clearColor = clear;
    return cam;
}

// World y points up and image y points down, so with screenCamera a point (x, y) lands on pixel
// (135 + 100x, 240 - 100y).
glm::mat4 at(float x, float y) {
    return glm::translate(glm::mat4(1.0f), {x, y, 0.0f});
}

void expectColour(const Image& img, int x, int y, int r, int g, int b, int tolerance = 2) {
    const std::uint32_t p = img.pixel(x, y);
    EXPECT_NEAR(channel(p, 0), r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(channel(p, 1), g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(channel(p, 2), b, tolerance) << "at " << x << "," << y;
}

// The sprite has no texture set, so the colour alone decides the result. Colours are given with
// straight alpha, as the blending test shows.
SpriteDraw square(glm::vec4 colour, float x, float y, int sortingLayer = 0, int order = 0) {
    SpriteDraw d;
    d.sprite.size = {1.0f, 1.0f};
    d.color = colour;
    d.world = at(x, y);
    d.order.sortingLayer = sortingLayer;
    d.order.orderInLayer = order;
    return d;
}

class RendererTest : public ::testing::Test {
protected:
    Window& window = headlessWindow();
    Renderer renderer;

    // The capture has to come before anything else is drawn to the screen. Clearing at the end
    // lets a test call this repeatedly without earlier items returning in the next picture.
    Image draw(const Camera& cam) {
        renderer.render(cam, window.screen());
        Image img = Image::capture(window.screen());
        renderer.clear();
        return img;
    }
};

TEST_F(RendererTest, ClearFillsTheScreenWithTheCameraColour) {
    const Image img = draw(screenCamera({0.2f, 0.4f, 0.6f, 1.0f}));
    ASSERT_EQ(img.width, 270);
    ASSERT_EQ(img.height, 480);
    // The two opposite corners show that the clear reaches the first and last row and column; 0.2,
    // 0.4 and 0.6 of 255 are 51, 102 and 153.
    for (auto [x, y] : {std::pair{0, 0}, {269, 479}, {135, 240}})
        expectColour(img, x, y, 51, 102, 153);
}

TEST_F(RendererTest, TintedSpriteLandsWhereItsWorldMatrixPutsIt) {
    // A unit square centred on (0.5, 0.5) covers pixels x 135..234 and y 140..239 (y down).
    renderer.submit(square({1.0f, 0.5f, 0.0f, 1.0f}, 0.5f, 0.5f));
    const Image img = draw(screenCamera());
    expectColour(img, 185, 190, 255, 128, 0);
    // This probe and the next sit one pixel inside opposite corners of the square, while the black
    // ones lie a few pixels outside its edges. Together they catch a shifted or wrongly scaled
    // sprite.
    expectColour(img, 136, 141, 255, 128, 0);
    expectColour(img, 233, 238, 255, 128, 0);
    expectColour(img, 132, 190, 0, 0, 0); // left of it
    expectColour(img, 185, 243, 0, 0, 0); // below it
    expectColour(img, 185, 137, 0, 0, 0); // above it
}

TEST_F(RendererTest, SortingLayerThenOrderThenSubmissionDecidesWhatIsOnTop) {
    // Layers stack in the order in which they are added, so swapping these two calls would reverse
    // the expected results.
    const int back = renderer.sortingLayers().add("Back");
    const int front = renderer.sortingLayers().add("Front");
    struct Case {
        const char* name;
        int firstLayer, firstOrder, secondLayer, secondOrder;
        bool firstOnTop;
    };
    const Case cases[] = {
        {"later layer wins though submitted first", front, 0, back, 0, true},
        {"later layer wins over a higher order", back, 100, front, -100, false},
        {"higher order wins in one layer", back, 5, back, 1, true},
        {"later submission wins on a tie", back, 3, back, 3, false},
        {"default layer is below added layers", 0, 50, back, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.submit(square({1, 0, 0, 1}, 0, 0, c.firstLayer, c.firstOrder));
        // The squares cover x 85 to 184 and x 105 to 204. Pixel 150 is inside both, so its colour
        // tells which one is on top.
        renderer.submit(square({0, 1, 0, 1}, 0.2f, 0, c.secondLayer, c.secondOrder));
        const Image img = draw(screenCamera());
        if (c.firstOnTop)
            expectColour(img, 150, 240, 255, 0, 0);
        else
            expectColour(img, 150, 240, 0, 255, 0);
    }
}

TEST_F(RendererTest, BlendingIsPremultipliedOrAdditive) {
    Material additive;
    additive.blend = BlendMode::Additive;
    Material opaque;
    opaque.blend = BlendMode::Opaque;
    struct Case {
        const char* name;
        const Material* material;
        glm::vec4 background, sprite;
        int r, g, b;
    };
    // Half red over white leaves 255 * 0.5 = 128 of the white in green and blue, and red adds up
    // to 255. The additive case keeps the whole background: 64 + 128 = 192 in red, with 64
    // unchanged in the other two.
    const Case cases[] = {
        {"half red over white", nullptr, {1, 1, 1, 1}, {1, 0, 0, 0.5f}, 255, 128, 128},
        {"quarter blue over black", nullptr, {0, 0, 0, 1}, {0, 0, 1, 0.25f}, 0, 0, 64},
        {"additive half red over grey", &additive, {0.25f, 0.25f, 0.25f, 1}, {1, 0, 0, 0.5f}, 192, 64, 64},
        {"opaque ignores what is below", &opaque, {1, 1, 1, 1}, {0, 1, 0, 1}, 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteDraw d = square(c.sprite, 0, 0);
        d.material = c.material;
        renderer.submit(d);
        const Image img = draw(screenCamera(c.background));
        expectColour(img, 135, 240, c.r, c.g, c.b);
    }
}

TEST_F(RendererTest, MaterialTintMultipliesTheItemColour) {
    Material mat;
    mat.color = {0.5f, 1.0f, 1.0f, 1.0f};
    SpriteDraw d = square({1, 1, 0, 1}, 0, 0);
    d.material = &mat;
    renderer.submit(d);
    // The colours multiply per channel: (0.5, 1, 1) times (1, 1, 0) is (0.5, 1, 0), which reads as
    // 128, 255, 0.
    expectColour(draw(screenCamera()), 135, 240, 128, 255, 0);
}

TEST_F(RendererTest, CameraSkipsLayersOutsideItsCullingMask) {
    SpriteDraw hidden = square({1, 0, 0, 1}, 0, 0);
    // This layer is the bit tested by the camera's mask. It is separate from order.sortingLayer,
    // which decides what is on top.
    hidden.order.layer = 5;
    renderer.submit(hidden);
    Camera cam = screenCamera();
    cam.cullingMask = ~(1u << 5);
    renderer.render(cam, window.screen());
    EXPECT_EQ(renderer.lastStats().itemsDrawn, 0);
    expectColour(Image::capture(window.screen()), 135, 240, 0, 0, 0);
    // The same queued sprite is rendered again without a new submission; only the mask has
    // changed.
    cam.cullingMask = 1u << 5;
    renderer.render(cam, window.screen());
    expectColour(Image::capture(window.screen()), 135, 240, 255, 0, 0);
}

TEST_F(RendererTest, SpritesOfOneTextureShareADrawCallUntilSomethingElseIntervenes) {
    const std::uint32_t red = 0xff0000ffu;
    Texture other(1, 1, &red);
    // The squares run from x -1.0 to 0.98 and the view reaches 1.35 to either side, so none is
    // culled and all 100 count as drawn.
    for (int i = 0; i < 100; ++i)
        renderer.submit(square({1, 1, 1, 1}, -1.0f + 0.02f * i, 0));
    renderer.render(screenCamera(), window.screen());
    EXPECT_EQ(renderer.lastStats().drawCalls, 1);
    EXPECT_EQ(renderer.lastStats().itemsDrawn, 100);

    SpriteDraw odd = square({1, 1, 1, 1}, 0, 0);
    odd.sprite.texture = &other;
    renderer.submit(odd);
    // With equal orders, submission order must hold, so this sprite cannot join the first batch
    // across the one with the other texture. The 100 sprites still queued, the odd one and this
    // one make three calls.
    renderer.submit(square({1, 1, 1, 1}, 0, 1));
    renderer.render(screenCamera(), window.screen());
    EXPECT_EQ(renderer.lastStats().drawCalls, 3);
    renderer.clear();
}

TEST_F(RendererTest, ItemsOutsideTheViewAreCulled) {
    renderer.submit(square({1, 1, 1, 1}, 10.0f, 0));
    renderer.submit(square({1, 1, 1, 1}, 0, -20.0f));
    // The view ends at x 1.35 and this square starts at 1.3, so a strip of 5 pixels is visible and
    // it must not be culled.
    renderer.submit(square({1, 1, 1, 1}, 1.8f, 0)); // straddles the right edge
    renderer.render(screenCamera(), window.screen());
    EXPECT_EQ(renderer.lastStats().itemsCulled, 2);
    EXPECT_EQ(renderer.lastStats().itemsDrawn, 1);
    renderer.clear();
}

// An opaque quad drawn one texel per pixel is sampled nearest (its own batch); a scaled one still filters linearly.
TEST_F(RendererTest, OnlyOpaqueQuadsDrawnTexelForPixelLeaveLinearFiltering) {
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 0, 255, 255}; // red, blue
    const Texture texture(2, 1, texels);
    SpriteDraw exact;
    exact.sprite.texture = &texture;
    exact.sprite.opaque = true;
    exact.sprite.pivot = {0.0f, 0.0f};
    // At 100 pixels per unit, 0.02 by 0.01 is exactly one pixel per texel for the 2x1 texture.
    exact.sprite.size = {0.02f, 0.01f}; // 2 x 1 pixels from the origin, an edge between pixels
    SpriteDraw scaled = exact;
    scaled.sprite.size = {1.0f, 0.5f};
    scaled.world = at(-1.0f, 0.5f); // pixels 35..134 by 140..189
    renderer.submit(exact);
    renderer.submit(scaled);
    renderer.render(screenCamera(), window.screen());
    // Both sprites share a texture, so the second call comes from the difference in filtering.
    EXPECT_EQ(renderer.lastStats().drawCalls, 2);
    const Image img = Image::capture(window.screen());
    renderer.clear();
    expectColour(img, 135, 239, 255, 0, 0);
    expectColour(img, 136, 239, 0, 0, 255);
    expectColour(img, 85, 165, 128, 0, 128, 8); // half-way across the stretched pair: the texels mixed
}

TEST_F(RendererTest, RenderTargetShowsUprightAsATexture) {
    RenderTarget target(64, 64, true);
    Camera offscreen = screenCamera({0, 0, 1, 1});
    // The square target is 2 units high and 2 wide with this camera, so the 2x1 sprite centred at
    // y 0.5 fills its upper half exactly.
    offscreen.orthographicSize = 1.0f;
    offscreen.target = &target;
    offscreen.cullingMask = 1u << 1;
    SpriteDraw top = square({1, 1, 0, 1}, 0, 0.5f); // upper half of the target yellow
    top.sprite.size = {2.0f, 1.0f};
    top.order.layer = 1;
    renderer.submit(top);
    // The camera has its own target, so the picture goes there and not to the screen passed in.
    renderer.render(offscreen, window.screen());

    // Shown on screen 128 px square at the centre: yellow above, blue below.
    SpriteDraw shown;
    // 64 texels at 50 per unit are 1.28 units, which is 128 pixels: y 176 to 303 on screen. The
    // probe at y 320 is therefore outside it.
    shown.sprite = Sprite::fromTexture(*target.texture(), 50.0f);
    renderer.submit(shown);
    Camera cam = screenCamera();
    // The yellow sprite on layer 1 is still queued, and this mask keeps it out of the second
    // picture.
    cam.cullingMask = 1u;
    const Image img = draw(cam);
    img.writePng(testing::pictureDir() / "render_target.png");
    expectColour(img, 135, 200, 255, 255, 0);
    expectColour(img, 135, 280, 0, 0, 255);
    expectColour(img, 135, 320, 0, 0, 0);
}

TEST_F(RendererTest, MeshSamplesItsMaterialsMainTextureSwappedAtRunTime) {
    const std::uint32_t red = 0xff0000ffu, green = 0xff00ff00u;
    auto redTex = std::make_shared<Texture>(1, 1, &red);
    auto greenTex = std::make_shared<Texture>(1, 1, &green);
    Material mat(redTex);
    Mesh quad = Mesh::quad({1.0f, 1.0f});
    MeshDraw d;
    d.mesh = &quad;
    d.material = &mat;
    d.world = at(-0.5f, 0);
    renderer.submit(d);
    const Image before = draw(screenCamera());
    expectColour(before, 85, 240, 255, 0, 0);
    // The texture is replaced in the same material, and the draw item is resubmitted unchanged
    // because draw() emptied the queue. A renderer holding on to the first texture would show red
    // again.
    mat.setMainTexture(greenTex);
    renderer.submit(d);
    const Image after = draw(screenCamera());
    expectColour(after, 85, 240, 0, 255, 0);
    expectColour(after, 185, 240, 0, 0, 0);
}

TEST_F(RendererTest, MeshesAndSpritesInterleaveInSortOrder) {
    Mesh quad = Mesh::quad({1.0f, 1.0f});
    MeshDraw mesh;
    mesh.mesh = &quad;
    mesh.color = {0, 0, 1, 1};
    mesh.order.orderInLayer = 1;
    // Submission runs top, middle, bottom with orders 2, 1, 0, so the expected picture cannot come
    // from submission order.
    renderer.submit(square({1, 0, 0, 1}, 0.3f, 0, 0, 2)); // over the mesh
    renderer.submit(mesh);
    renderer.submit(square({0, 1, 0, 1}, -0.3f, 0, 0, 0)); // under the mesh
    const Image img = draw(screenCamera());
    // Pixel 175 is covered by the red sprite and the mesh, pixel 100 by the mesh and the green
    // sprite, and pixel 65 by the green sprite alone.
    expectColour(img, 135 + 40, 240, 255, 0, 0);
    expectColour(img, 135 - 35, 240, 0, 0, 255);
    expectColour(img, 135 - 70, 240, 0, 255, 0);
}

TEST_F(RendererTest, DepthTestedMeshShowsItsNearerSurface) {
    // Two overlapping squares in one mesh: the near red one first, the far green one last.
    const std::uint32_t red = 0xff0000ffu, green = 0xff00ff00u;
    std::vector<Vertex> v;
    // The camera looks along negative z, so z 0.5 is nearer than z -0.5.
    for (auto [z, c] : {std::pair{0.5f, red}, std::pair{-0.5f, green}})
        for (auto [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
            v.push_back({x, y, z, 0, 0, c});
    // The red square's triangles come first. Without a depth test the later green ones cover them,
    // which is what the "flat" material expects.
    const std::uint32_t idx[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    Mesh mesh(v, idx);
    Material solid;
    solid.depthTest = true;
    Material flat;
    for (auto [material, r, g] : {std::tuple{&solid, 255, 0}, std::tuple{&flat, 0, 255}}) {
        MeshDraw d;
        d.mesh = &mesh;
        d.material = material;
        renderer.submit(d);
        expectColour(draw(screenCamera()), 135, 240, r, g, 0);
    }
}

TEST_F(RendererTest, ScreenshotSurvivesAPngRoundTrip) {
    renderer.submit(square({1.0f, 0.5f, 0.25f, 1.0f}, 0.5f, 1.0f));
    renderer.submit(square({0.0f, 0.8f, 0.3f, 0.5f}, -0.5f, -1.0f));
    const Image shot = draw(screenCamera({0.1f, 0.1f, 0.1f, 1.0f}));
    const auto path = testing::pictureDir() / "screenshot.png";
    shot.writePng(path);
    const Image back = Image::load(path);
    ASSERT_EQ(back.width, shot.width);
    ASSERT_EQ(back.height, shot.height);
    // The comparison is byte for byte, without tolerance, so a colour or alpha conversion that
    // changed values on the way through the PNG would fail here.
    EXPECT_EQ(back.rgba, shot.rgba);
    // Upright: the first sprite is in the upper half of the file.
    expectColour(back, 185, 140, 255, 128, 64);
}

TEST_F(RendererTest, LaterCameraWithoutClearDrawsOverTheEarlierOne) {
    SpriteDraw world = square({1, 0, 0, 1}, 0.5f, 0); // pixels x 135..234
    SpriteDraw overlay = square({0, 0, 1, 1}, 1.0f, 1.0f);
    overlay.order.layer = 5; // the UI layer
    renderer.submit(world);
    renderer.submit(overlay);
    Camera game = screenCamera({0, 1, 0, 1});
    game.cullingMask = ~(1u << 5);
    Camera ui = screenCamera();
    ui.clear = false;
    ui.cullingMask = 1u << 5;
    ui.position = {1.0f, 1.0f, 0.0f}; // its sprite lands at the screen centre, pixels x 85..184
    // The order of these two calls matters: the game camera clears the whole screen, so running it
    // second would wipe out the overlay.
    renderer.render(game, window.screen());
    renderer.render(ui, window.screen());
    const Image img = Image::capture(window.screen());
    renderer.clear();
    // Both sprites cover this pixel, the red one from x 135 and the blue one from 85 to 184, so
    // blue shows that the later camera drew on top.
    expectColour(img, 135, 240, 0, 0, 255);
    expectColour(img, 10, 10, 0, 255, 0);
    expectColour(img, 210, 240, 255, 0, 0); // kept: the UI camera did not clear
}

TEST_F(RendererTest, ClipRectangleCutsItemsAndSplitsBatches) {
    SpriteDraw big = square({1, 0, 0, 1}, 0, 0);
    big.sprite.size = {2.0f, 2.0f};
    big.order.clip = glm::vec4(-0.5f, -0.5f, 0.5f, 0.5f); // pixels x 85..184, y 190..289
    // It has no clip, so it cannot share a batch with the clipped square even though neither has a
    // texture set.
    SpriteDraw free = square({0, 0, 1, 1}, 0, 1.5f);
    SpriteDraw gone = square({0, 1, 0, 1}, 0, -1.5f);
    gone.order.clip = big.order.clip; // entirely outside its own clip
    renderer.submit(big);
    renderer.submit(free);
    renderer.submit(gone);
    renderer.render(screenCamera(), window.screen());
    // The third square covers y -2 to -1 and its clip starts at -0.5, so nothing of it remains and
    // it counts as culled instead of costing a call.
    EXPECT_EQ(renderer.lastStats().drawCalls, 2);
    EXPECT_EQ(renderer.lastStats().itemsCulled, 1);
    const Image img = Image::capture(window.screen());
    renderer.clear();
    expectColour(img, 90, 195, 255, 0, 0);
    expectColour(img, 180, 285, 255, 0, 0);
    // Without the clip the big square would reach from x 35 to 234 and y 140 to 339, so this probe
    // and the next would be red.
    expectColour(img, 80, 240, 0, 0, 0);
    expectColour(img, 135, 295, 0, 0, 0);
    expectColour(img, 135, 90, 0, 0, 255); // the unclipped sprite is whole
}

TEST_F(RendererTest, HeadlessScreenFollowsSetSize) {
    window.setSize(100, 50);
    EXPECT_EQ(window.drawableWidth(), 100);
    renderer.render(screenCamera({1, 1, 1, 1}), window.screen());
    const Image img = Image::capture(window.screen());
    EXPECT_EQ(img.width, 100);
    EXPECT_EQ(img.height, 50);
    // The last pixel of the new size is white, so the viewport followed the change as well as the
    // reported dimensions.
    EXPECT_EQ(img.pixel(99, 49), 0xffffffffu);
    // The window outlives this test, so its usual size is put back for whatever runs next.
    window.setSize(270, 480);
}

TEST(ImageTest, WritingToAMissingFolderFailsWithTheNamedMessage) {
    Image img;
    img.width = img.height = 1;
    // One complete RGBA pixel makes the image valid, which leaves the missing folder as the reason
    // for the failure. The writer reports it and does not create the folder.
    img.rgba = {1, 2, 3, 4};
    try {
        img.writePng("/nonexistent-folder/x.png");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string(Image::ERR_WRITE) + "/nonexistent-folder/x.png");
    }
}

} // namespace
} // namespace engine::gfx
