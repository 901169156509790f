#pragma once
// Exact overlap test of two oriented boxes (separating axes), used for trigger volumes.
#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"

namespace platform {

bool boxes_overlap(const Pose& a, glm::vec3 half_a, const Pose& b, glm::vec3 half_b);

}  // namespace platform
