// What a draw looks like: shader, main texture (swappable at run time), tint colour and blending.
#pragma once

#include "engine/gfx/Shader.h"
#include "engine/gfx/Texture.h"

#include <glm/vec4.hpp>
#include <memory>

namespace engine::gfx {

// Premultiplied: src + dst * (1 - src.a). Additive: src + dst, for fire and glows (alpha fades via colour).
// Opaque: no blending, the cheapest fill for backgrounds.
enum class BlendMode { Premultiplied, Additive, Opaque };

class Material {
public:
    // A null shader means the renderer's unlit shader.
    explicit Material(std::shared_ptr<Texture> mainTexture = nullptr, std::shared_ptr<Shader> shader = nullptr)
        : mainTexture_(std::move(mainTexture)), shader_(std::move(shader)) {}

    // Meshes sample the main texture; sprites sample their region's page and ignore it.
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }

    const std::shared_ptr<Shader>& shader() const { return shader_; }

    // Straight-alpha tint multiplied into every vertex colour.
    glm::vec4 color{1.0f};
    BlendMode blend = BlendMode::Premultiplied;
    // Tests and writes depth, for solid 3D meshes that turn (a log in flight); the nearer surface has the higher z.
    // Sorting still decides the order between items; the target needs a depth buffer.
    bool depthTest = false;

private:
    std::shared_ptr<Texture> mainTexture_;
    std::shared_ptr<Shader> shader_;
};

} // namespace engine::gfx
