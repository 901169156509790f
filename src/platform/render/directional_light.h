#pragma once
// The sun: light travelling along its object's forward (+Z), plus the scene's ambient light.
// The first active one in the scene lights it; a scene without one gets a default sun.
#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace platform {

class DirectionalLight : public Component {
  public:
    glm::vec3 colour{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.38f, 0.45f};
};

}  // namespace platform
