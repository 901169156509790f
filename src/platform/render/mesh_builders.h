#pragma once
// Small primitive builders. Every result is centred on the origin unless stated, with outward
// normals and triangles wound as Mesh says.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/mesh.h"

namespace platform {

// A box of the given full size; each face has its own four vertices (flat shading) and uvs 0..1.
Mesh make_box(glm::vec3 size);

// A cylinder along the Y axis, `segments` around (at least 3), with caps when `capped`.
// Side uvs: u around (0..1), v along the height (0 bottom, 1 top).
Mesh make_cylinder(float radius, float height, int segments, bool capped = true);

// A quad in the XZ plane facing +Y, of the given full size (x by z), uvs 0..1.
Mesh make_quad(glm::vec2 size);

// A faceted ball: an icosahedron split `subdivisions` times (0: 20 faces, 1: 80, 2: 320), each
// face with its own normal. uvs follow the longitude and latitude.
Mesh make_faceted_sphere(float radius, int subdivisions);

// A faceted cone standing on the XZ plane: base circle of `radius` at y = 0, tip at `height`.
Mesh make_cone(float radius, float height, int segments);

// Appends `from` with positions moved by `transform` and normals turned with it.
void append_transformed(Mesh& to, const Mesh& from, const glm::mat4& transform);

}  // namespace platform
