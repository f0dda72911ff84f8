/*
 * Advances a skeleton's animation each frame and turns its pose into textured triangles. update()
 * steps the state and applies it to the skeleton; submit() draws from that stored pose, puts its
 * pieces in order and batches neighbours that share an atlas page. The piece, vertex and index
 * lists are members that each submit clears and refills.
 */
#include "engine/components/SkeletonAnimation.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

// data_ is declared before skeleton_ and state_, so it is filled first and both are built from the
// member, not from the moved-out parameter.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const skeleton::SkeletonData> data, const gfx::TextureAtlas* atlas)
    : data_(std::move(data)), atlas_(atlas), skeleton_(data_), state_(data_) {
    skeleton_.updateWorldTransform();
    state_.onEvent = [this](skeleton::TrackEntryId, const skeleton::Event& e) { onAnimationEvent.raise(e); };
}

skeleton::TrackEntryId SkeletonAnimation::play(const std::string& animation, bool loop, int track) {
    const skeleton::TrackEntryId id = state_.setAnimation(track, animation, loop);
    // A missing entry, or one without an animation, gets no completion callback.
    if (skeleton::TrackEntry* e = state_.entry(id); e && e->animation()) {
        // The name lives in the skeleton data this component holds. Two pointers fit inside std::function, so the
        // copy the state makes for each call allocates nothing.
        const std::string* name = &e->animation()->name;
        // This takes the entry's single onComplete slot: assigning another callback to the entry
        // later stops onAnimationComplete for it.
        e->onComplete = [this, name](skeleton::TrackEntryId) { onAnimationComplete.raise(*name); };
    }
    return id;
}

void SkeletonAnimation::update() {
    const Clock& c = world().clock();
    state_.update(unscaledTime ? c.unscaledDeltaTime() : c.deltaTime());
    state_.apply(skeleton_);
}

void SkeletonAnimation::submit(gfx::Renderer& renderer, const glm::mat4& world) {
    if (!atlas_)
        return;
    skeleton_.draw(list_);
    // Quads and meshes interleave by draw index; consecutive attachments on one page go out as one draw.
    std::vector<Piece>& pieces = pieces_;
    pieces.clear();
    for (const auto& q : list_.quads)
        pieces.push_back({q.drawIndex, &q, nullptr});
    for (const auto& m : list_.meshes)
        pieces.push_back({m.drawIndex, nullptr, &m});
    // std::sort keeps no order between equal draw indices, so overlap is only settled for distinct
    // ones.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.drawIndex < b.drawIndex; });

    vertices_.clear();
    indices_.clear();
    const gfx::Texture* page = nullptr;
    std::size_t runVertex = 0, runIndex = 0;
    // Submits everything added since the last flush, then starts a new run at the current ends. An
    // empty run submits nothing.
    auto flush = [&] {
        if (indices_.size() > runIndex && page) {
            gfx::GeometryDraw d;
            d.vertices = std::span(vertices_).subspan(runVertex);
            // Indices are local to the run's vertices.
            d.indices = std::span(indices_).subspan(runIndex);
            d.texture = page;
            d.world = world;
            d.color = color;
            d.order = drawOrder();
            renderer.submit(d);
            for (const glm::mat4& copy : copies) {
                // The copy's matrix applies first, in the object's space, then the object's own.
                d.world = world * copy;
                renderer.submit(d);
            }
        }
        runVertex = vertices_.size();
        runIndex = indices_.size();
    };
    auto emit = [&](std::string_view regionName, auto&& positions, auto&& uvs, std::size_t count,
                    const skeleton::Color& col, auto&& tris) {
        const gfx::AtlasRegion* region = atlas_->find(regionName);
        if (!region) {
            if (!warnedRegion_)
                Log::warn("skeleton", "'{}': atlas has no region '{}'", debugName(), regionName);
            warnedRegion_ = true;
            return;
        }
        const gfx::Texture* tex = atlas_->pages()[static_cast<std::size_t>(region->page)].get();
        // Flush before changing page, as the pending run still needs the old one. Pages A, A, B, A
        // give three draws.
        if (tex != page) {
            flush();
            page = tex;
        }
        // With a run starting at vertex 8 and 12 stored, base is 4, so a quad's 0, 1, 2 become 4,
        // 5, 6.
        const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size() - runVertex);
        const std::uint32_t rgba = gfx::packPremultiplied({col.r, col.g, col.b, col.a});
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 p = positions[i];
            const glm::vec2 uv = uvs[i];
            // Region uvs have (0, 0) at the bottom-left; the atlas's run from the top edge (v0) to the bottom (v1).
            gfx::Vertex v;
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
            v.u = region->uv.x + uv.x * (region->uv.z - region->uv.x);
            // With v0 = 0.5 and v1 = 0.75, uv.y 0 gives 0.75 and uv.y 1 gives 0.5.
            v.v = region->uv.w + uv.y * (region->uv.y - region->uv.w);
            v.rgba = rgba;
            vertices_.push_back(v);
        }
        for (std::uint32_t t : tris)
            indices_.push_back(base + t);
    };
    vertices_.reserve(list_.quads.size() * 4 + 64);
    static constexpr std::uint32_t QUAD[6] = {0, 1, 2, 0, 2, 3};
    for (const Piece& p : pieces) {
        if (p.quad)
            emit(p.quad->region, p.quad->vertices, p.quad->uvs, 4, p.quad->color, QUAD);
        else
            emit(p.mesh->region, p.mesh->vertices, p.mesh->uvs, p.mesh->vertices.size(), p.mesh->color,
                 p.mesh->triangles);
    }
    // No page change follows the last run, so it is submitted here.
    flush();
}

} // namespace engine
