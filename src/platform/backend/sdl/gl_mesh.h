#pragma once
// A mesh uploaded to the GPU: one interleaved vertex buffer (position, normal, uv) and indices.
#include <epoxy/gl.h>

#include "platform/render/mesh.h"

namespace platform::sdl {

class GlMesh {
  public:
    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void draw() const;
    // Replaces the contents (tyre marks grow every frame).
    void update(const Mesh& mesh);
    GLsizei index_count() const { return index_count_; }

  private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ebo_ = 0;
    GLsizei index_count_ = 0;
};

}  // namespace platform::sdl
