#pragma once
// Gives the minimap's car markers ("MarcadoresMiniMapa" › "PointerBlue", "PointerCarro_<i>") their
// look on the first frame, once the cars exist: a disc in each robot's paint, and for the player a
// bright blue disc on a white ring. Only the minimap camera, just above them, sees them.
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/render/mesh.h"

namespace content {

class MinimapMarkers final : public platform::Behaviour {
  public:
    void on_start() override;
};

// A flat disc facing up, of `radius`, lifted `lift` above its object.
platform::Mesh marker_disc(float radius, float lift);

inline constexpr const char* kMarkerPlayerMaterial = "Material/Pista/MarcadorJugador";
inline constexpr const char* kMarkerRingMaterial = "Material/Pista/MarcadorAro";

}  // namespace content
