/*
 * Generates primitive meshes and merges transformed copies of meshes. Two ways of winding are
 * used: the box, quad and cylinder list their corners in an order already known to face outwards,
 * while the sphere and cone hand loose triangles to add_facet, which turns each one away from an
 * interior point. Flat-shaded faces do not share vertices, because a vertex holds just one normal.
 */
#include "platform/render/mesh_builders.h"

#include <array>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/constants.hpp>

namespace platform {

namespace {

// Four corners of one face, wound outwards when right x up = normal.
void add_face(Mesh& mesh, glm::vec3 normal, glm::vec3 right, glm::vec3 up, glm::vec3 half) {
    // The products go axis by axis, so each unit direction picks its own half extent: half (1, 2,
    // 3) with normal +X puts the face centre at x = 1 and its corners at y = ±2, z = ±3.
    const glm::vec3 c = normal * half;
    const glm::vec3 r = right * half;
    const glm::vec3 u = up * half;
    const auto a = mesh.add_vertex(c - r - u, normal, {0.0f, 0.0f});
    const auto b = mesh.add_vertex(c + r - u, normal, {1.0f, 0.0f});
    const auto d = mesh.add_vertex(c + r + u, normal, {1.0f, 1.0f});
    const auto e = mesh.add_vertex(c - r + u, normal, {0.0f, 1.0f});
    // Both triangles share the diagonal a-d and turn the same way: cross(b - a, d - a) is 4 (r x
    // u), which points along the normal.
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
        // The minus sign makes the ring run from +X towards -Z, anticlockwise seen from above. The
        // side and cap triangles below rely on that direction to face outwards.
        const glm::vec3 n{std::cos(angle), 0.0f, -std::sin(angle)};
        mesh.add_vertex(n * radius + glm::vec3(0, -half, 0), n, {u, 0.0f});
        mesh.add_vertex(n * radius + glm::vec3(0, half, 0), n, {u, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column holds a bottom vertex at 2i and a top one at 2i + 1, so the next column is 2
        // and 3 further on. With 3 segments the last quad uses 4 to 7, ending on the extra seam
        // column.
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
            // The caps get vertices of their own, since their normals point along Y while the
            // side's point outwards.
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
                // The cap ring has no seam column, as its uvs are a flat disc around (0.5, 0.5);
                // the modulo joins the last point to the first.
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
    // A zero half height puts the face centre at the origin, so the box face becomes a quad at y =
    // 0.
    add_face(mesh, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, glm::vec3(size.x * 0.5f, 0.0f, size.y * 0.5f));
    return mesh;
}

namespace {

// A triangle with its own normal, wound to face away from `inside`.
void add_facet(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside, glm::vec2 ua, glm::vec2 ub,
               glm::vec2 uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // A negative dot means the normal points back towards `inside`. Swapping b and c reverses the
    // winding, and their uvs must swap too so that each stays with its corner.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    const float length = glm::length(n);
    // The cross product's length is twice the triangle's area. A sliver with practically no area
    // has no usable normal, and dividing by its length could give infinities or NaN, so it adds
    // nothing.
    if (length < 1e-12f) {
        return;
    }
    n /= length;
    const auto i = mesh.add_vertex(a, n, ua);
    const auto j = mesh.add_vertex(b, n, ub);
    const auto k = mesh.add_vertex(c, n, uc);
    mesh.add_triangle(i, j, k);
}

glm::vec2 sphere_uv(glm::vec3 p) {
    const glm::vec3 d = glm::normalize(p);
    // atan2 gives -pi..pi, which becomes u in 0..1; the height d.y in -1..1 becomes v, so the
    // equator lies at v = 0.5.
    return {std::atan2(d.z, d.x) / glm::two_pi<float>() + 0.5f, d.y * 0.5f + 0.5f};
}

}  // namespace

Mesh make_faceted_sphere(float radius, int subdivisions) {
    // The golden ratio: the corners (±1, ±t, 0) and their axis rotations are the 12 vertices of a
    // regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<glm::vec3, 3>> faces;
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Corners are brought to unit length here and the radius is applied at the end, so the
    // splitting works on a unit sphere.
    for (const auto& face : f) {
        faces.push_back({glm::normalize(v[static_cast<std::size_t>(face[0])]),
                         glm::normalize(v[static_cast<std::size_t>(face[1])]),
                         glm::normalize(v[static_cast<std::size_t>(face[2])])});
    }
    for (int s = 0; s < subdivisions; ++s) {
        std::vector<std::array<glm::vec3, 3>> next;
        for (const auto& [a, b, c] : faces) {
            // Edge midpoints lie inside the sphere; normalising pushes them out to its surface,
            // which rounds the ball with each pass.
            const glm::vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + c), ca = glm::normalize(c + a);
            next.push_back({a, ab, ca});
            next.push_back({b, bc, ab});
            next.push_back({c, ca, bc});
            // Three corner triangles and this middle one replace the old face, so the count grows
            // fourfold per pass.
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    Mesh mesh;
    for (const auto& [a, b, c] : faces) {
        add_facet(mesh, a * radius, b * radius, c * radius, glm::vec3(0.0f), sphere_uv(a), sphere_uv(b), sphere_uv(c));
    }
    return mesh;
}

Mesh make_cone(float radius, float height, int segments) {
    assert(segments >= 3 && "make_cone needs at least three segments");
    Mesh mesh;
    const glm::vec3 tip{0.0f, height, 0.0f};
    // A point on the axis at 30% of the height lies above the base and within the slanted side, so
    // one reference turns the side facets outwards and the base facets down.
    const glm::vec3 inside{0.0f, height * 0.3f, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const float a0 = static_cast<float>(i) / static_cast<float>(segments) * glm::two_pi<float>();
        const float a1 = static_cast<float>(i + 1) / static_cast<float>(segments) * glm::two_pi<float>();
        const glm::vec3 p0{std::cos(a0) * radius, 0.0f, std::sin(a0) * radius};
        const glm::vec3 p1{std::cos(a1) * radius, 0.0f, std::sin(a1) * radius};
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        add_facet(mesh, p0, p1, tip, inside, {u0, 0.0f}, {u1, 0.0f}, {(u0 + u1) * 0.5f, 1.0f});
        add_facet(mesh, p0, p1, glm::vec3(0.0f), inside, {u0, 0.0f}, {u1, 0.0f}, {0.5f, 0.5f});
    }
    return mesh;
}

void append_transformed(Mesh& to, const Mesh& from, const glm::mat4& transform) {
    // Read before anything is appended, as the copied indices are shifted by it.
    const auto first = static_cast<std::uint32_t>(to.vertex_count());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling:
    // stretching x by 2 halves a normal's x part before it is normalised. The 3x3 part leaves out
    // translation and has to be invertible.
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < from.vertex_count(); ++i) {
        to.positions.push_back(glm::vec3(transform * glm::vec4(from.positions[i], 1.0f)));
        to.normals.push_back(glm::normalize(turn * from.normals[i]));
        to.uvs.push_back(from.uvs[i]);
    }
    // A mirroring transform turns the winding inside out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (std::size_t i = 0; i + 2 < from.indices.size(); i += 3) {
        const std::uint32_t a = first + from.indices[i];
        const std::uint32_t b = first + from.indices[i + 1];
        const std::uint32_t c = first + from.indices[i + 2];
        if (mirrored) {
            to.add_triangle(a, c, b);
        } else {
            to.add_triangle(a, b, c);
        }
    }
}

}  // namespace platform
