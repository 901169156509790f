#pragma once
// Small primitive builders. Every result is centred on the origin unless stated, with outward
// normals and triangles wound as Mesh says.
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

}  // namespace platform
