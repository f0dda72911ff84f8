/*
 * Collects sprites, loose geometry and meshes as items, then draws them for a camera as sorted,
 * batched OpenGL calls. Sprite and geometry vertices are moved to world space at submission and
 * appended to shared arrays, while a mesh keeps its own buffers and is placed by a matrix when
 * drawn. Rendering culls and sorts item indices, merges neighbours with equal state into commands,
 * and runs those while tracking GL state to skip repeated changes. Items stay until clear(), so
 * several cameras can draw one submission. They hold raw pointers, so their meshes, textures and
 * shaders must outlive the last render before clear().
 */
#include "engine/gfx/Renderer.h"

#include "engine/gfx/RenderTarget.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace engine::gfx {

// One submitted draw. With a mesh, the geometry comes from the mesh's buffers and is placed by
// world; without one, it starts at firstVertex and is already in world space. min and max are
// world-space xy bounds, read only for culling.
struct Renderer::Item {
    int rank = 0;
    int order = 0;
    int layer = 0;
    const Mesh* mesh = nullptr; // null: batchable geometry in vertices_
    const Texture* texture = nullptr;
    const Shader* shader = nullptr;
    BlendMode blend = BlendMode::Premultiplied;
    bool depthTest = false;
    // Depends on the camera and target, so each render that draws the item works it out again.
    bool texelPerPixel = false; // an opaque quad whose texels land on pixels one to one: sampled nearest
    std::uint32_t firstVertex = 0;
    std::uint32_t firstIndex = NO_INDICES; // into localIndices_; NO_INDICES means one quad
    std::uint32_t indexCount = 6;
    glm::mat4 world{1.0f}; // meshes only
    glm::vec4 tint{1.0f};  // meshes only, premultiplied
    glm::vec2 min{0.0f}, max{0.0f};
    std::optional<glm::vec4> clip;

    static constexpr std::uint32_t NO_INDICES = std::numeric_limits<std::uint32_t>::max();
};

// The pointer leads into items_, so nothing may be submitted between building the commands and
// running them. For a mesh, first and count stay 0 and the mesh supplies its own count.
struct Renderer::Command {
    const Item* item;    // the first item of a batch, or the mesh
    std::uint32_t first; // into frameIndices_
    std::uint32_t count;
};

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2, for corners listed in order around
// the quad.
constexpr std::uint32_t QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};

// Clamping first keeps each result within 0..1. Straight (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0,
// 0.5).
glm::vec4 premultiplied(glm::vec4 c) {
    c = glm::clamp(c, 0.0f, 1.0f);
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void applyBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        return;
    case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        // The source factor is one because the colour already carries its alpha; multiplying by
        // alpha again would darken soft edges.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Light adds to colour but leaves coverage alone, so a render target keeps its alpha.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        return;
    }
}

} // namespace

// Needs a current GL context, as does the destructor. The white texel stands in where a draw has
// no texture, so one shader path serves both and the tint alone gives the colour.
Renderer::Renderer() : unlit_(Shader::unlit()) {
    const std::uint32_t white = 0xffffffffu;
    white_ = std::make_unique<Texture>(1, 1, &white);
    // A sampler object bound to a unit overrides the texture's own filtering, so nearest sampling
    // can be chosen per draw without touching the texture's settings.
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Renderer::~Renderer() {
    glDeleteSamplers(1, &nearestSampler_);
}

void Renderer::add(const Item& item) {
    items_.push_back(item);
}

std::size_t Renderer::itemCount() const {
    return items_.size();
}

void Renderer::submit(const SpriteDraw& draw) {
    Item item;
    item.rank = layers_.rank(draw.order.sortingLayer);
    item.order = draw.order.orderInLayer;
    item.layer = draw.order.layer;
    item.clip = draw.order.clip;
    item.texture = draw.sprite.texture ? draw.sprite.texture : white_.get();
    item.shader = draw.material && draw.material->shader() ? draw.material->shader().get() : unlit_.get();
    // Blending an opaque texel over anything gives the texel: an untinted opaque sprite skips the blend.
    const bool opaque = !draw.material && draw.sprite.opaque && draw.color.a >= 1.0f;
    item.blend = draw.material ? draw.material->blend : opaque ? BlendMode::Opaque : BlendMode::Premultiplied;
    item.depthTest = draw.material && draw.material->depthTest;
    item.firstVertex = static_cast<std::uint32_t>(vertices_.size());

    const Sprite& s = draw.sprite;
    // The pivot lands on the local origin: size 2 x 4 with pivot (0.5, 0.5) spans x from -1 to 1
    // and y from -2 to 2. Flips below swap texture coordinates only, so the rectangle stays put
    // around its pivot.
    const float x0 = -s.pivot.x * s.size.x, x1 = x0 + s.size.x;
    const float y0 = -s.pivot.y * s.size.y, y1 = y0 + s.size.y;
    float u0 = s.uv.x, u1 = s.uv.z, vTop = s.uv.y, vBottom = s.uv.w;
    if (draw.flipX)
        std::swap(u0, u1);
    if (draw.flipY)
        std::swap(vTop, vBottom);
    const glm::vec4 tint = draw.material ? draw.color * draw.material->color : draw.color;
    const std::uint32_t rgba = packPremultiplied(tint);
    // Corners run bottom-left, bottom-right, top-right, top-left. QUAD_INDICES relies on this
    // order, and so does the pixel alignment test in render, which takes corners k and k + 1 as
    // the ends of an edge.
    const glm::vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    // The bounds start inside out, so the first corner sets both.
    item.min = glm::vec2(std::numeric_limits<float>::max());
    item.max = -item.min;
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 p = draw.world * glm::vec4(corners[i], 0.0f, 1.0f);
        vertices_.push_back({p.x, p.y, p.z, uvs[i].x, uvs[i].y, rgba});
        item.min = glm::min(item.min, glm::vec2(p));
        item.max = glm::max(item.max, glm::vec2(p));
    }
    verticesDirty_ = true;
    add(item);
}

void Renderer::submit(const GeometryDraw& draw) {
    if (draw.vertices.empty() || draw.indices.empty())
        return;
    // Checked before anything is appended, so a throw leaves the renderer as it was. A bad index
    // would otherwise reach another item's vertices, because all batched items share one array.
    if (std::any_of(draw.indices.begin(), draw.indices.end(),
                    [&](std::uint32_t i) { return i >= draw.vertices.size(); }))
        throw std::out_of_range(Mesh::ERR_INDEX);
    Item item;
    item.rank = layers_.rank(draw.order.sortingLayer);
    item.order = draw.order.orderInLayer;
    item.layer = draw.order.layer;
    item.clip = draw.order.clip;
    // The draw's own texture wins, then the material's, then the white texel.
    const Texture* tex = draw.texture;
    if (tex == nullptr && draw.material)
        tex = draw.material->mainTexture().get();
    item.texture = tex ? tex : white_.get();
    item.shader = draw.material && draw.material->shader() ? draw.material->shader().get() : unlit_.get();
    item.blend = draw.material ? draw.material->blend : BlendMode::Premultiplied;
    item.depthTest = draw.material && draw.material->depthTest;
    item.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    // Indices are stored relative to the draw's own vertices; render adds firstVertex when it
    // builds the index list.
    item.firstIndex = static_cast<std::uint32_t>(localIndices_.size());
    item.indexCount = static_cast<std::uint32_t>(draw.indices.size());
    localIndices_.insert(localIndices_.end(), draw.indices.begin(), draw.indices.end());

    // The product of two premultiplied colours is itself premultiplied, so each channel can be
    // scaled on its own below. A pure white tint skips that work.
    const glm::vec4 tint = premultiplied(draw.material ? draw.color * draw.material->color : draw.color);
    const bool plain = tint == glm::vec4(1.0f);
    item.min = glm::vec2(std::numeric_limits<float>::max());
    item.max = -item.min;
    for (const Vertex& v : draw.vertices) {
        const glm::vec4 p = draw.world * glm::vec4(v.x, v.y, v.z, 1.0f);
        Vertex out{p.x, p.y, p.z, v.u, v.v, v.rgba};
        if (!plain) {
            std::uint32_t packed = 0;
            for (int c = 0; c < 4; ++c) {
                // Rounded to nearest: byte 201 under a tint of 0.5 is 100.5, and adding 0.5 before
                // truncating gives 101. The tint is clamped to 1, so a result never exceeds 255 or
                // spills into the next channel's bits.
                const float byte = static_cast<float>(v.rgba >> (8 * c) & 0xffu) * tint[c];
                packed |= static_cast<std::uint32_t>(byte + 0.5f) << (8 * c);
            }
            out.rgba = packed;
        }
        vertices_.push_back(out);
        item.min = glm::min(item.min, glm::vec2(p));
        item.max = glm::max(item.max, glm::vec2(p));
    }
    verticesDirty_ = true;
    add(item);
}

// Keeps a pointer to the mesh instead of copying its geometry. The bounds are taken now but the
// triangles are read at render, so geometry replaced in between would be culled by its old bounds.
void Renderer::submit(const MeshDraw& draw) {
    if (draw.mesh == nullptr || draw.mesh->indexCount() == 0)
        return;
    Item item;
    item.rank = layers_.rank(draw.order.sortingLayer);
    item.order = draw.order.orderInLayer;
    item.layer = draw.order.layer;
    item.clip = draw.order.clip;
    item.mesh = draw.mesh;
    const Texture* tex = draw.material ? draw.material->mainTexture().get() : nullptr;
    item.texture = tex ? tex : white_.get();
    item.shader = draw.material && draw.material->shader() ? draw.material->shader().get() : unlit_.get();
    item.blend = draw.material ? draw.material->blend : BlendMode::Premultiplied;
    item.depthTest = draw.material && draw.material->depthTest;
    item.world = draw.world;
    item.tint = premultiplied(draw.material ? draw.color * draw.material->color : draw.color);
    const glm::vec3 lo = draw.mesh->boundsMin(), hi = draw.mesh->boundsMax();
    item.min = glm::vec2(std::numeric_limits<float>::max());
    item.max = -item.min;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the high or low side in x, y and z: i = 5 gives (hi.x, lo.y,
        // hi.z). All eight corners are needed, since a rotation can make any of them the
        // outermost.
        const glm::vec3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const glm::vec4 p = draw.world * glm::vec4(c, 1.0f);
        item.min = glm::min(item.min, glm::vec2(p));
        item.max = glm::max(item.max, glm::vec2(p));
    }
    add(item);
}

void Renderer::render(const Camera& camera, const FramebufferRef& screen) {
    stats_ = {};
    const FramebufferRef fb = camera.target ? camera.target->framebuffer() : screen;
    // The negated comparison also turns away a NaN size. Returning here leaves the target
    // uncleared.
    if (fb.width <= 0 || fb.height <= 0 || !(camera.orthographicSize > 0.0f))
        return;
    const float aspect = camera.aspectFor(fb.width, fb.height);
    const glm::mat4 viewProj = camera.viewProjection(aspect);

    glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
    glViewport(0, 0, fb.width, fb.height);
    // Set before the clear, because glClear obeys the scissor box and the depth mask. The state
    // tracking further down also starts from depth test and scissor being off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Depth never carries over from an earlier camera; colour does when the camera does not clear.
    glDepthMask(GL_TRUE);
    if (camera.clear) {
        // Pixels in the target are premultiplied, as the blend factors expect, so the clear colour
        // has to match.
        const glm::vec4 c = premultiplied(camera.clearColor);
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // Cull by layer and by the camera's view rectangle.
    const float halfW = camera.orthographicSize * aspect, halfH = camera.orthographicSize;
    // With orthographicSize 9.6 and aspect 0.5 the half width is 4.8, so a camera at x = 10 sees
    // 5.2 to 14.8.
    const glm::vec2 viewMin{camera.position.x - halfW, camera.position.y - halfH};
    const glm::vec2 viewMax{camera.position.x + halfW, camera.position.y + halfH};
    visible_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        // Intersects the item's bounds with the view and then with its clip rectangle. The item is
        // culled when low passes high on either axis; merely touching an edge keeps it.
        glm::vec2 lo = glm::max(it.min, viewMin), hi = glm::min(it.max, viewMax);
        if (it.clip) {
            lo = glm::max(lo, glm::vec2(it.clip->x, it.clip->y));
            hi = glm::min(hi, glm::vec2(it.clip->z, it.clip->w));
        }
        if (camera.sees(it.layer) && lo.x <= hi.x && lo.y <= hi.y)
            visible_.push_back(i);
        else
            ++stats_.itemsCulled;
    }
    // Submission order (the index) breaks ties; an unstable sort on the full key gives the stable order without
    // the buffer std::stable_sort allocates.
    std::sort(visible_.begin(), visible_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Item& x = items_[a];
        const Item& y = items_[b];
        // The order within a layer counts only between equal ranks: rank 1 with order 5 draws
        // before rank 2 with order -3.
        if (x.rank != y.rank)
            return x.rank < y.rank;
        if (x.order != y.order)
            return x.order < y.order;
        return a < b;
    });
    stats_.itemsDrawn = static_cast<int>(visible_.size());
    // The target has been cleared by now, so an empty scene still wipes the previous picture.
    if (visible_.empty())
        return;

    // Linear filtering at texel centres gives the texels themselves, and llvmpipe samples nearest far cheaper: an
    // opaque quad (the sky) drawn upright, pixel-aligned and one texel per pixel is sampled nearest.
    auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
    for (std::uint32_t idx : visible_) {
        Item& it = items_[idx];
        it.texelPerPixel = false;
        // Only sprite quads that overwrite their pixels qualify; meshes and indexed geometry keep
        // the texture's own filtering.
        if (it.mesh || it.firstIndex != Item::NO_INDICES || it.blend != BlendMode::Opaque)
            continue;
        bool aligned = true;
        for (std::uint32_t k = 0; k < 4 && aligned; ++k) {
            const Vertex& v = vertices_[it.firstVertex + k];
            const Vertex& next = vertices_[it.firstVertex + (k + 1) % 4];
            const glm::vec4 a = viewProj * glm::vec4(v.x, v.y, v.z, 1.0f);
            const glm::vec4 b = viewProj * glm::vec4(next.x, next.y, next.z, 1.0f);
            // Clip space -1..1 maps to 0..width: on a target 1080 wide, -1 gives 0, 0 gives 540
            // and 1 gives 1080.
            const glm::vec2 pa{(a.x * 0.5f + 0.5f) * fb.width, (a.y * 0.5f + 0.5f) * fb.height};
            const glm::vec2 pb{(b.x * 0.5f + 0.5f) * fb.width, (b.y * 0.5f + 0.5f) * fb.height};
            const glm::vec2 ta{v.u * it.texture->width(), v.v * it.texture->height()};
            const glm::vec2 tb{next.u * it.texture->width(), next.v * it.texture->height()};
            // Each edge runs along one axis, as long in pixels as in texels, from whole pixels and texels.
            const glm::vec2 dp = pb - pa, dt = tb - ta;
            // Lengths are compared without sign, so a mirrored sprite still passes. The last
            // condition wants the edge along the same axis in pixels and texels, which a quarter
            // turn fails.
            aligned = whole(pa.x) && whole(pa.y) && whole(ta.x) && whole(ta.y) &&
                      (std::abs(dp.x) < 1e-3f || std::abs(dp.y) < 1e-3f) &&
                      std::abs(std::abs(dp.x) + std::abs(dp.y) - std::abs(dt.x) - std::abs(dt.y)) < 1e-3f &&
                      (std::abs(dp.x) < 1e-3f) == (std::abs(dt.x) < 1e-3f);
        }
        it.texelPerPixel = aligned;
    }

    // Vertices are in world space and do not depend on the camera, so a second camera drawing the
    // same submission reuses the upload.
    if (verticesDirty_) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        verticesDirty_ = false;
    }

    // One pass builds the index list in draw order and the commands that consume it.
    std::vector<Command>& commands = commands_;
    commands.clear();
    frameIndices_.clear();
    for (std::uint32_t idx : visible_) {
        const Item& it = items_[idx];
        if (it.mesh) {
            commands.push_back({&it, 0, 0});
            continue;
        }
        // An item may join only the latest command, which keeps the sorted order: textures A, B, A
        // make three commands, not two. A mesh ends the batch before it, and each compared field
        // is GL state that a single draw call cannot vary.
        const bool joins = !commands.empty() && !commands.back().item->mesh &&
                           commands.back().item->texture == it.texture && commands.back().item->shader == it.shader &&
                           commands.back().item->blend == it.blend && commands.back().item->clip == it.clip &&
                           commands.back().item->depthTest == it.depthTest &&
                           commands.back().item->texelPerPixel == it.texelPerPixel;
        if (!joins)
            commands.push_back({&it, static_cast<std::uint32_t>(frameIndices_.size()), 0});
        if (it.firstIndex == Item::NO_INDICES) {
            for (std::uint32_t k : QUAD_INDICES)
                frameIndices_.push_back(it.firstVertex + k);
        } else {
            // Local index 2 of an item whose vertices start at 100 becomes 102, so items with
            // separate geometry can share one draw call.
            for (std::uint32_t k = 0; k < it.indexCount; ++k)
                frameIndices_.push_back(it.firstVertex + localIndices_[it.firstIndex + k]);
        }
        commands.back().count += it.indexCount;
    }
    if (!frameIndices_.empty()) {
        // The element buffer binding belongs to the vertex array, so the array must be bound first
        // or the upload would go to another one's index buffer.
        glBindVertexArray(buffers_.vao());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(frameIndices_.size() * sizeof(std::uint32_t)),
                     frameIndices_.data(), GL_STREAM_DRAW);
    }

    // These mirror the GL state. The null pointers and -1 match no item, so the first command sets
    // program, texture and blending. The other values agree with what was disabled above and with
    // the sampler being unbound at the end of each full render.
    const Shader* program = nullptr;
    const Texture* texture = nullptr;
    int blend = -1;
    bool depth = false;
    bool nearest = false;
    unsigned vao = 0;
    std::optional<glm::vec4> scissor;
    // Clip rectangles become scissor boxes in the target's pixels, rounded outwards.
    auto toPixels = [&](glm::vec2 world) {
        const glm::vec4 ndc = viewProj * glm::vec4(world, 0.0f, 1.0f);
        return glm::vec2((ndc.x * 0.5f + 0.5f) * fb.width, (ndc.y * 0.5f + 0.5f) * fb.height);
    };
    glActiveTexture(GL_TEXTURE0);
    for (const Command& cmd : commands) {
        const Item& it = *cmd.item;
        if (it.shader != program) {
            program = it.shader;
            glUseProgram(program->program());
        }
        if (it.texture != texture) {
            texture = it.texture;
            glBindTexture(GL_TEXTURE_2D, texture->id());
        }
        if (it.depthTest != depth) {
            depth = it.depthTest;
            if (depth) {
                glEnable(GL_DEPTH_TEST);
                // Less-or-equal lets a later surface at the same depth draw over an earlier one.
                glDepthFunc(GL_LEQUAL);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
        }
        if (it.texelPerPixel != nearest) {
            nearest = it.texelPerPixel;
            glBindSampler(0, nearest ? nearestSampler_ : 0);
        }
        if (static_cast<int>(it.blend) != blend) {
            blend = static_cast<int>(it.blend);
            applyBlend(it.blend);
        }
        if (it.clip != scissor) {
            scissor = it.clip;
            if (scissor) {
                // Pixel edges at 10.3 and 20.6 become 10 and 21, a box 11 wide, so partly covered
                // pixels are kept. The lower limit of 0 matters because glScissor rejects a
                // negative size.
                const glm::vec2 a = toPixels({scissor->x, scissor->y}), b = toPixels({scissor->z, scissor->w});
                const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
                const int x1 = static_cast<int>(std::ceil(b.x)), y1 = static_cast<int>(std::ceil(b.y));
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        if (it.mesh) {
            // Mesh vertices are still local and untinted, so placement and tint go in as uniforms
            // here.
            const glm::mat4 mvp = viewProj * it.world;
            glUniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, glm::value_ptr(mvp));
            glUniform4fv(program->tintLocation(), 1, glm::value_ptr(it.tint));
            glBindVertexArray(it.mesh->vao());
            // Recorded so that a batch following this mesh knows to bind the shared buffers again.
            vao = it.mesh->vao();
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.mesh->indexCount()), GL_UNSIGNED_INT, nullptr);
        } else {
            // Batched vertices already hold world positions and tinted colours, so only the camera
            // matrix and a neutral tint are left. Both are set again each time, since a mesh using
            // the same program may have changed them.
            glUniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, glm::value_ptr(viewProj));
            const glm::vec4 one{1.0f};
            glUniform4fv(program->tintLocation(), 1, glm::value_ptr(one));
            if (vao != buffers_.vao()) {
                glBindVertexArray(buffers_.vao());
                vao = buffers_.vao();
            }
            // The offset is in bytes: a batch whose first index is 12 starts at byte 48.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.first) * sizeof(std::uint32_t)));
        }
        ++stats_.drawCalls;
    }
    // Unbinding keeps later buffer calls from altering a vertex array, and a sampler left on unit
    // 0 would override the filtering of whatever is drawn next. The program, texture, blending and
    // framebuffer stay as the last command left them.
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
}

// Clears colour only and leaves any depth buffer alone. The scissor test is switched off first
// because it would limit the clear, and the target stays bound afterwards.
void Renderer::clearTarget(const FramebufferRef& target, glm::vec4 colour) {
    if (target.width <= 0 || target.height <= 0)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    const glm::vec4 c = premultiplied(colour);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Drops every submission, and with it the raw pointers in the items. The vectors keep their
// capacity, so the next round of submissions can reuse the memory. With no vertices left there is
// nothing to upload, hence the flag is reset too.
void Renderer::clear() {
    items_.clear();
    vertices_.clear();
    localIndices_.clear();
    verticesDirty_ = false;
}

} // namespace engine::gfx
