/*
 * Grows and checks indexed triangle meshes. Positions, normals and uvs run in parallel, and one
 * index addresses all three, so whatever adds vertices must extend each array equally. The adding
 * methods do not check the indices they are given; validate() is the separate pass that does.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace platform {

std::uint32_t Mesh::add_vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void Mesh::add_quad_facing_normals(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The first triangle's face normal decides for both halves. With a at the origin, b at +X and
    // c at +Z it is -Y, so upward normals take the second branch, which swaps the winding. Both
    // branches split along b-c.
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(face, normals[a] + normals[d]) > 0.0f) {
        add_triangle(a, b, c);
        add_triangle(b, d, c);
    } else {
        add_triangle(a, c, b);
        add_triangle(b, c, d);
    }
}

void Mesh::append(const Mesh& other, glm::vec3 offset) {
    // Taken before the positions grow: with 4 vertices already here, the other mesh's index 0
    // becomes 4.
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (const auto& p : other.positions) positions.push_back(p + offset);
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (auto i : other.indices) indices.push_back(base + i);
}

void Mesh::validate() const {
    // Checked first, so that the position count can stand for the vertex count in the index check
    // below.
    if (normals.size() != positions.size() || uvs.size() != positions.size()) {
        throw std::invalid_argument("mesh: " + std::to_string(positions.size()) + " positions but " +
                                    std::to_string(normals.size()) + " normals and " +
                                    std::to_string(uvs.size()) + " uvs");
    }
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument("mesh: " + std::to_string(indices.size()) +
                                    " indices is not a whole number of triangles");
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= positions.size()) {
            throw std::invalid_argument("mesh: index " + std::to_string(i) + " is " +
                                        std::to_string(indices[i]) + ", past the " +
                                        std::to_string(positions.size()) + " vertices");
        }
    }
}

Bounds Mesh::bounds() const {
    if (positions.empty())
        return {};
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Bounds b{positions.front(), positions.front()};
    for (const auto& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

}  // namespace platform
