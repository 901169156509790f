#pragma once
// A linked GLSL program. Sources are written once without a #version line; the header for the
// context's flavour (GLSL 3.30 core or GLSL ES 3.00) is put in front, so both accept them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/backend/sdl/sdl_window.h"

namespace platform::sdl {

std::string shader_header(GlFlavour flavour, bool fragment);

class GlProgram {
  public:
    // Throws std::runtime_error with the compiler's log and the program's name on failure.
    GlProgram(GlFlavour flavour, std::string_view name, std::string_view vertex_body,
              std::string_view fragment_body);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id_); }
    // Looked up once per name; the names are the string literals of the callers.
    GLint uniform(const char* name) const;
    void set(const char* name, const glm::mat4& m) const;
    void set(const char* name, const glm::vec4& v) const;
    void set(const char* name, const glm::vec3& v) const;
    void set(const char* name, const glm::vec2& v) const;
    void set(const char* name, float f) const;
    void set(const char* name, int i) const;
    GLuint id() const { return id_; }

  private:
    GLuint id_ = 0;
    mutable std::vector<std::pair<std::string, GLint>> locations_;
};

}  // namespace platform::sdl
