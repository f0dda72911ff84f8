/*
 * Compiles a vertex and a fragment source into one linked program and looks up the uniform
 * locations that drawing code sets. A failed compile or link deletes the GL objects made so far
 * and throws with the driver's log, so a constructed Shader holds a linked program. The built-in
 * unlit sources go through the same constructor as any others.
 */
#include "engine/gfx/Shader.h"

#include <epoxy/gl.h>
#include <stdexcept>

namespace engine::gfx {
namespace {

constexpr const char* UNLIT_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
uniform vec4 u_tint;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color * u_tint;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

constexpr const char* UNLIT_FS = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string(Shader::ERR_COMPILE) + log);
    }
    return shader;
}

} // namespace

// A constructor that throws never runs its destructor, so each failure path below deletes its GL
// objects by hand.
Shader::Shader(const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Bindings take effect only at the next link, so they must come before glLinkProgram. A
    // layout(location) qualifier in the source wins over them.
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_uv");
    glBindAttribLocation(program_, 2, "a_color");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        glDeleteProgram(program_);
        throw std::runtime_error(std::string(ERR_LINK) + log);
    }
    // A uniform the program doesn't use yields -1, which glUniform calls silently ignore.
    mvp_ = glGetUniformLocation(program_, "u_mvp");
    tint_ = glGetUniformLocation(program_, "u_tint");
    // glUniform1i writes to the current program, hence the bind first; the program stays current
    // afterwards.
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
}

Shader::~Shader() {
    glDeleteProgram(program_);
}

// Each call compiles and links a new program; sharing means keeping the returned pointer.
std::shared_ptr<Shader> Shader::unlit() {
    return std::make_shared<Shader>(UNLIT_VS, UNLIT_FS);
}

} // namespace engine::gfx
