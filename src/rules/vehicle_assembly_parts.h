#pragma once
// Car parts that vehicle assembly dresses and that the engine layer does not offer (yet): the
// engine-sound component on "Engine_Sound" and the material of the blob-shadow projector. They
// hold state only; the race's sound bridge and the renderer read and write it. (The wheels carry
// the vehicle package's own platform::TyreMarkComponent.)
#include <string>

#include "platform/core/component.h"

namespace car_parts {

// The engine's voice as the sound bridge drives it. `master_volume` 0 silences it (assembly and
// the race's pause mute the player's car this way).
class EngineSound : public platform::Component {
  public:
    float master_volume = 1.0f;
    float car_speed_kmh = 0.0f;
    float top_speed_kmh = 250.0f;
    bool shifting = false;
    float engine_rpm = 900.0f;
    bool gas_pedal = false;
    bool reversing = false;
    // Highest engine speed the sound follows (read by the bridge).
    float rpm_limit = 7000.0f;
};

// Sits beside the platform::ShadowProjector of "body/BlobShadowProjector": the material the blob
// is drawn with. Assembly also copies the material's alpha into the projector's strength.
class ShadowProjectorMaterial : public platform::Component {
  public:
    std::string material;
};

}  // namespace car_parts
