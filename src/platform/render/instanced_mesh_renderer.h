#pragma once
// One mesh with one material drawn at many places (trees, bushes, kerb blocks, tyre stacks):
// one component and one draw call instead of thousands of objects. The places are world
// matrices, fixed after building; the owner's transform is applied on top of them.
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace platform {

class InstancedMeshRenderer : public Component {
  public:
    std::shared_ptr<const Mesh> mesh;
    std::string material;
    std::shared_ptr<const std::vector<glm::mat4>> places;
    bool casts_shadows = true;
    // Instances farther than this from the camera are not drawn (0: all are).
    float max_distance = 0.0f;
    // Share of the places drawn on the low graphics setting; the places come in random order, so
    // the first ones thin them evenly.
    float low_share = 1.0f;
};

}  // namespace platform
