/*
 * Builds a GLSL program from two shader bodies and sets its uniforms by name. The constructor puts
 * the flavour's header before each body, compiles both stages and links them, releasing what it
 * created if a step fails. The setters go through uniform, which remembers locations per program.
 * They write to the program currently in use, so use must be called before them.
 */
#include "platform/backend/sdl/gl_program.h"

#include <stdexcept>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace platform::sdl {

// GLSL wants #version ahead of everything but comments and blanks, so this text has to precede the
// body.
std::string shader_header(GlFlavour flavour, bool fragment) {
    if (flavour == GlFlavour::desktop_330)
        return "#version 330 core\n";
    // Integers shared by both stages must agree in precision, and the vertex stage's are high.
    return fragment ? "#version 300 es\nprecision mediump float;\nprecision highp int;\n"
                    : "#version 300 es\n";
}

namespace {

// Returns a shader the caller must delete; on failure it deletes the shader itself and throws with
// the log.
GLuint compile(GLenum kind, const std::string& source, std::string_view name) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // With no log the length is 0; one zeroed char still makes log.data() a valid empty string
        // for the message.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(GlFlavour flavour, std::string_view name, std::string_view vertex_body,
                     std::string_view fragment_body) {
    const GLuint vs =
        compile(GL_VERTEX_SHADER, shader_header(flavour, false) + std::string(vertex_body), name);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, shader_header(flavour, true) + std::string(fragment_body), name);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the vertex shader must be
        // released here.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion; GL frees them along with the program, so this
    // is right whether or not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        glDeleteProgram(id_);
        throw std::runtime_error(std::string(name) + " program does not link: " + log.data());
    }
}

// Searches the names seen so far by content and asks GL only for a new one. A name GL does not
// know gives -1, which is stored as well; glUniform calls silently ignore that location.
GLint GlProgram::uniform(const char* name) const {
    for (const auto& [known, location] : locations_) {
        if (known == name) {
            return location;
        }
    }
    const GLint location = glGetUniformLocation(id_, name);
    locations_.emplace_back(name, location);
    return location;
}

GlProgram::~GlProgram() {
    if (id_ != 0)
        glDeleteProgram(id_);
}

void GlProgram::set(const char* name, const glm::mat4& m) const {
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::set(const char* name, const glm::vec4& v) const {
    glUniform4fv(uniform(name), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* name, const glm::vec3& v) const {
    glUniform3fv(uniform(name), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* name, const glm::vec2& v) const {
    glUniform2fv(uniform(name), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* name, float f) const {
    glUniform1f(uniform(name), f);
}
void GlProgram::set(const char* name, int i) const {
    glUniform1i(uniform(name), i);
}

}  // namespace platform::sdl
