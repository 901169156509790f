#pragma once
// Geometry as plain data: content builders (tracks, car templates, scenery) fill it, the windowed
// backend uploads it, the headless backend only keeps it. One vertex = one entry in each array.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // unit length, same count as positions
    std::vector<glm::vec2> uvs;      // same count as positions
    // Triangles (a, b, c) with cross(b - a, c - a) pointing outwards.
    std::vector<std::uint32_t> indices;

    std::size_t vertex_count() const { return positions.size(); }
    std::size_t triangle_count() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    // Adds a vertex and returns its index.
    std::uint32_t add_vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Adds the quad of a lattice whose rows run a-b and c-d as two triangles, wound to face the
    // way its corners' normals point.
    void add_quad_facing_normals(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    // Appends another mesh, with every position shifted by `offset`.
    void append(const Mesh& other, glm::vec3 offset = glm::vec3(0.0f));

    // Throws std::invalid_argument naming the fault: array sizes that differ, an index out of
    // range, or an index count that is not a multiple of three.
    void validate() const;
    // Axis-aligned bounds of the positions; zero bounds for an empty mesh.
    Bounds bounds() const;
};

}  // namespace platform
