#pragma once
// A mesh uploaded to the GPU: one interleaved vertex buffer (position, normal, uv) and indices,
// drawn once per model matrix found in a shared instance buffer (attributes 3 to 6).
#include <epoxy/gl.h>

#include "platform/render/mesh.h"

namespace platform::sdl {

class GlMesh {
  public:
    GlMesh(const Mesh& mesh, GLuint instance_buffer);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // `instances` model matrices from `first_byte` on in the instance buffer.
    void draw(GLsizei instances = 1, GLintptr first_byte = 0) const;
    // Replaces the contents (tyre marks grow every frame).
    void update(const Mesh& mesh);
    GLsizei index_count() const { return index_count_; }

  private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ebo_ = 0;
    GLsizei index_count_ = 0;
    GLuint instance_buffer_ = 0;
    mutable GLintptr instance_offset_ = 0;
};

}  // namespace platform::sdl
