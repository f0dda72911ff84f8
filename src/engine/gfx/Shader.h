// A linked GLSL ES 3.00 program with the uniforms every material uses: u_mvp, u_tint, u_texture.
#pragma once

#include <memory>
#include <string>

namespace engine::gfx {

class Shader {
public:
    static constexpr const char* ERR_COMPILE = "Shader compile failed: ";
    static constexpr const char* ERR_LINK = "Shader link failed: ";

    // Attributes are bound to locations 0 (a_position), 1 (a_uv), 2 (a_color).
    Shader(const std::string& vertexSource, const std::string& fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // texture * vertex colour * tint, premultiplied throughout. Shared by sprites, meshes and text.
    static std::shared_ptr<Shader> unlit();

    unsigned program() const { return program_; }
    int mvpLocation() const { return mvp_; }
    int tintLocation() const { return tint_; }

private:
    unsigned program_ = 0;
    int mvp_ = -1;
    int tint_ = -1;
};

} // namespace engine::gfx
