#include "platform/render/mesh_builders.h"

#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace platform {

namespace {

// Four corners of one face, wound outwards when right x up = normal.
void add_face(Mesh& mesh, glm::vec3 normal, glm::vec3 right, glm::vec3 up, glm::vec3 half) {
    const glm::vec3 c = normal * half;
    const glm::vec3 r = right * half;
    const glm::vec3 u = up * half;
    const auto a = mesh.add_vertex(c - r - u, normal, {0.0f, 0.0f});
    const auto b = mesh.add_vertex(c + r - u, normal, {1.0f, 0.0f});
    const auto d = mesh.add_vertex(c + r + u, normal, {1.0f, 1.0f});
    const auto e = mesh.add_vertex(c - r + u, normal, {0.0f, 1.0f});
    mesh.add_triangle(a, b, d);
    mesh.add_triangle(a, d, e);
}

}  // namespace

Mesh make_box(glm::vec3 size) {
    const glm::vec3 half = size * 0.5f;
    Mesh mesh;
    // right x up = normal keeps every face wound outwards.
    add_face(mesh, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, half);
    add_face(mesh, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, half);
    add_face(mesh, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, half);
    add_face(mesh, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, half);
    add_face(mesh, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, half);
    add_face(mesh, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, half);
    return mesh;
}

Mesh make_cylinder(float radius, float height, int segments, bool capped) {
    assert(segments >= 3 && "make_cylinder needs at least three segments");
    Mesh mesh;
    const float half = height * 0.5f;
    // One extra column so the seam gets u = 1 without sharing vertices with u = 0.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float angle = u * glm::two_pi<float>();
        const glm::vec3 n{std::cos(angle), 0.0f, -std::sin(angle)};
        mesh.add_vertex(n * radius + glm::vec3(0, -half, 0), n, {u, 0.0f});
        mesh.add_vertex(n * radius + glm::vec3(0, half, 0), n, {u, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        const auto b0 = static_cast<std::uint32_t>(2 * i);
        const auto t0 = b0 + 1;
        const auto b1 = b0 + 2;
        const auto t1 = b0 + 3;
        mesh.add_triangle(b0, b1, t1);
        mesh.add_triangle(b0, t1, t0);
    }
    if (capped) {
        for (int side = 0; side < 2; ++side) {
            const float y = side == 0 ? half : -half;
            const glm::vec3 n{0.0f, side == 0 ? 1.0f : -1.0f, 0.0f};
            const auto centre = mesh.add_vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
            const auto first = static_cast<std::uint32_t>(mesh.vertex_count());
            for (int i = 0; i < segments; ++i) {
                const float angle =
                    static_cast<float>(i) / static_cast<float>(segments) * glm::two_pi<float>();
                const float c = std::cos(angle);
                const float s = -std::sin(angle);
                mesh.add_vertex({c * radius, y, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
            }
            for (int i = 0; i < segments; ++i) {
                const auto a = first + static_cast<std::uint32_t>(i);
                const auto b = first + static_cast<std::uint32_t>((i + 1) % segments);
                // The ring is wound outwards for the top cap, so the bottom cap takes it the other way.
                if (side == 0) {
                    mesh.add_triangle(centre, a, b);
                } else {
                    mesh.add_triangle(centre, b, a);
                }
            }
        }
    }
    return mesh;
}

Mesh make_quad(glm::vec2 size) {
    Mesh mesh;
    add_face(mesh, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, glm::vec3(size.x * 0.5f, 0.0f, size.y * 0.5f));
    return mesh;
}

}  // namespace platform
