#pragma once
// A soft blob shadow under its object ("BlobShadowProjector" under a car's body), drawn on the low
// graphics setting; the high one maps the sun's shadow instead. Disabling the component hides the
// shadow either way (the setting for computer cars' shadows).
#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/core/object_handle.h"

namespace platform {

class ShadowProjector : public Component {
  public:
    // Across and along the object's heading, in metres.
    glm::vec2 size{2.0f, 4.2f};
    float strength = 0.6f;
    // How far below the object the ground is; the blob lies there.
    float drop = 0.5f;
    // The object whose meshes cast the sun's shadow when shadows are mapped (the car); while the
    // projector is disabled, they cast none. Unset: only the blob.
    ObjectHandle caster{};
};

}  // namespace platform
