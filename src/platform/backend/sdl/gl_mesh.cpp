/*
 * Keeps one mesh in GPU buffers and draws it instanced. The constructor records the attribute
 * layout in a vertex array, then fills the buffers through update, which can be called again
 * later. The instance buffer belongs to the caller: it is neither filled nor deleted here and must
 * outlive the draws.
 */
#include "platform/backend/sdl/gl_mesh.h"

#include <vector>

namespace platform::sdl {

namespace {
// Position 3 + normal 3 + uv 2 = 8 floats, a stride of 32 bytes; the attribute offsets and the
// order in update must agree with it.
constexpr int floats_per_vertex = 8;
}

GlMesh::GlMesh(const Mesh& mesh, GLuint instance_buffer) : instance_buffer_(instance_buffer) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, which is why update and draw never bind ebo_ again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const GLsizei stride = floats_per_vertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // Each attribute pointer captures the array buffer bound when it is set, so from here on the
    // attributes read matrices, not vertices.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    // A mat4 attribute takes four vec4 slots, one per column; column 2 starts at byte 32 of the
    // 64.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(3 + column);
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                              reinterpret_cast<const void*>(column * 4 * sizeof(float)));
        // Divisor 1 advances the matrix once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + column, 1);
    }
    update(mesh);
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlMesh::update(const Mesh& mesh) {
    // Comes first because the loop indexes normals and uvs by the position count.
    mesh.validate();
    std::vector<float> data;
    data.reserve(mesh.vertex_count() * floats_per_vertex);
    for (std::size_t i = 0; i < mesh.vertex_count(); ++i) {
        const auto& p = mesh.positions[i];
        const auto& n = mesh.normals[i];
        const auto& t = mesh.uvs[i];
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    // Makes ebo_ the element buffer for the upload below; without it the indices would go to
    // whichever vertex array is bound.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    index_count_ = static_cast<GLsizei>(mesh.indices.size());
}

namespace {

// Needs the mesh's vertex array bound, since it changes that array's state. With first_byte 128,
// the third matrix, column 1 is read from byte 144.
void point_at_instances(GLuint buffer, GLintptr first_byte) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                              reinterpret_cast<const void*>(first_byte + column * 4 * sizeof(float)));
    }
}

}  // namespace

void GlMesh::draw(GLsizei instances, GLintptr first_byte) const {
    if (index_count_ == 0 || instances <= 0) {
        return;
    }
    glBindVertexArray(vao_);
    // GLES 3.0 has no base instance, so the matrices are found by moving the attributes instead.
    if (first_byte != instance_offset_) {
        point_at_instances(instance_buffer_, first_byte);
        // Mirrors what the vertex array now holds, so repeated draws from the same offset skip the
        // four pointer calls.
        instance_offset_ = first_byte;
    }
    glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr, instances);
}

}  // namespace platform::sdl
