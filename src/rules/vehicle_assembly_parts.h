#pragma once
// Car parts that vehicle assembly dresses and that the engine layer does not offer (yet): the
// material of the blob-shadow projector. It holds state only; the renderer reads it. (The wheels
// carry the vehicle package's own platform::TyreMarkComponent, "Engine_Sound" the engine layer's
// platform::EngineSound.)
#include <string>

#include "platform/core/component.h"

namespace car_parts {

// Sits beside the platform::ShadowProjector of "body/BlobShadowProjector": the material the blob
// is drawn with. Assembly also copies the material's alpha into the projector's strength.
class ShadowProjectorMaterial : public platform::Component {
  public:
    std::string material;
};

}  // namespace car_parts
