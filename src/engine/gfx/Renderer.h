// Collects a frame's draw items and draws them per camera, sorted and batched.
#pragma once

#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/SortingLayers.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Vertex.h"
#include "engine/gfx/VertexArray.h"
#include "engine/gfx/Window.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine::gfx {

// Where an item sits in the draw order and which cameras see it. Shared by every kind of draw.
struct DrawOrder {
    int sortingLayer = 0; // an id from SortingLayers
    int orderInLayer = 0;
    int layer = 0; // object layer 0..31, tested against Camera::cullingMask
    // World-space rectangle (min x, min y, max x, max y) outside which nothing of the item shows: scroll areas.
    std::optional<glm::vec4> clip;
};

struct SpriteDraw {
    Sprite sprite;
    const Material* material = nullptr; // null: premultiplied blending, unlit, no tint
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f}; // straight alpha
    DrawOrder order;
    bool flipX = false;
    bool flipY = false;
};

struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr; // its main texture is sampled; none samples white
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};
    DrawOrder order;
};

// Triangles in local space copied at submit time (text, sliced panels); batched like sprites.
struct GeometryDraw {
    std::span<const Vertex> vertices;
    std::span<const std::uint32_t> indices;
    const Texture* texture = nullptr; // null: the material's main texture, else white
    const Material* material = nullptr;
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f}; // multiplies the vertex colours
    DrawOrder order;
};

struct RenderStats {
    int drawCalls = 0;
    int itemsDrawn = 0;
    int itemsCulled = 0;
};

// Needs a current GL context for its whole life. Items are drawn in (sorting layer rank, order in layer,
// submission order). Consecutive sprites and geometry with the same texture, shader and blending become one
// draw call. Pointers in submitted items (textures, materials, meshes) must stay valid until clear().
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SortingLayers& sortingLayers() { return layers_; }
    const SortingLayers& sortingLayers() const { return layers_; }

    void submit(const SpriteDraw& draw);
    void submit(const MeshDraw& draw);
    void submit(const GeometryDraw& draw);

    // Draws every submitted item the camera sees into its target (or screen when it has none).
    // May be called for several cameras in a frame; items stay until clear().
    void render(const Camera& camera, const FramebufferRef& screen);
    // Fills a target with one colour (a frame in which no camera draws to it must not show stale pixels).
    void clearTarget(const FramebufferRef& target, glm::vec4 colour);
    // Forgets the frame's items; call once a frame after the last camera.
    void clear();

    std::size_t itemCount() const;
    const RenderStats& lastStats() const { return stats_; }
    const Texture& whiteTexture() const { return *white_; }

private:
    struct Item;
    struct Command; // one draw call: a mesh, or a range of frameIndices_
    void add(const Item& item);

    SortingLayers layers_;
    std::shared_ptr<Shader> unlit_;
    std::unique_ptr<Texture> white_;
    unsigned nearestSampler_ = 0; // for opaque quads drawn one texel per pixel
    std::vector<Item> items_;
    std::vector<Vertex> vertices_; // world-space vertices of batchable items, submission order
    std::vector<std::uint32_t> localIndices_;
    std::vector<std::uint32_t> frameIndices_;
    std::vector<std::uint32_t> visible_;
    std::vector<Command> commands_;
    bool verticesDirty_ = false;
    VertexArray buffers_;
    RenderStats stats_;
};

} // namespace engine::gfx
