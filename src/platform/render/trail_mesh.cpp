/*
 * Builds one mesh from a trail of points, strip by strip: each point gives two vertices, one on
 * either side of the trail, and each pair of neighbours in a strip is joined by two triangles.
 */
#include "platform/render/trail_mesh.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace platform {

namespace {

glm::vec3 across(glm::vec3 along, glm::vec3 normal) {
    // The cross product vanishes when neighbours coincide or the trail runs along the normal; the
    // fixed x axis then avoids dividing by zero.
    const glm::vec3 side = glm::cross(normal, along);
    const float length = glm::length(side);
    return length > 1e-6f ? side / length : glm::vec3(1.0f, 0.0f, 0.0f);
}

}  // namespace

Mesh make_trail_mesh(const std::vector<TrailPoint>& points, float width, float lift) {
    Mesh mesh;
    std::size_t begin = 0;
    while (begin < points.size()) {
        // Starting one past `begin` makes the first point open a strip whatever its flag, and
        // guarantees progress.
        std::size_t end = begin + 1;
        while (end < points.size() && !points[end].starts_strip) ++end;
        if (end - begin >= 2) {
            const auto first = static_cast<std::uint32_t>(mesh.vertex_count());
            for (std::size_t i = begin; i < end; ++i) {
                const auto& p = points[i];
                // Direction from the neighbours, so corners bend instead of pinching.
                const glm::vec3 prev = points[i == begin ? i : i - 1].position;
                const glm::vec3 next = points[i + 1 == end ? i : i + 1].position;
                const glm::vec3 side = across(next - prev, p.normal) * (width * 0.5f);
                const glm::vec3 centre = p.position + p.normal * lift;
                const float v = std::clamp(p.intensity, 0.0f, 1.0f);
                mesh.add_vertex(centre - side, p.normal, {0.0f, v});
                mesh.add_vertex(centre + side, p.normal, {1.0f, v});
            }
            for (std::size_t i = 0; i + 1 < end - begin; ++i) {
                // Point i owns vertices 2i and 2i + 1: with first = 0, i = 1 gives triangles (2,
                // 4, 3) and (3, 4, 5).
                const auto a = first + static_cast<std::uint32_t>(2 * i);
                // Wound to face along the normal.
                mesh.add_triangle(a, a + 2, a + 1);
                mesh.add_triangle(a + 1, a + 2, a + 3);
            }
        }
        begin = end;
    }
    return mesh;
}

}  // namespace platform
