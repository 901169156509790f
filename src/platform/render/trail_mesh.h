#pragma once
// Ribbon geometry for tyre marks: a flat strip laid along a trail of ground points, cut where a
// new strip starts. Intensity becomes the vertex colour's darkness through the uv's v (u across,
// v = intensity), which the mark material reads as alpha.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/mesh.h"

namespace platform {

struct TrailPoint {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float intensity = 1.0f;  // 0..1
    bool starts_strip = false;
};

// `width` across the trail; lifted `lift` along the normal so the road does not hide it.
// A strip of one point draws nothing.
Mesh make_trail_mesh(const std::vector<TrailPoint>& points, float width, float lift = 0.02f);

}  // namespace platform
