#pragma once
// What the cockpit camera sees of a car's inside: a dashboard whose top curves down towards the
// doors, an instrument binnacle with two dials under its brim in front of the driver, and the top
// of the steering wheel's rim with a mark at twelve o'clock, in the UI kit's colours.
//
// Everything is built in the driver's eye space (the eye at the origin, +Z ahead, +X to the car's
// left) and kept under the sight line of the plain dashboard block the view used to have: its top
// edge 0.8 m ahead and 10 cm over the belt line. Nothing of the cockpit covers more of the road.
#include <array>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "content/cars/car_models.h"
#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"
#include "platform/render/mesh.h"

namespace platform {
class Resources;
}

namespace content {

struct CarLayout;

inline constexpr const char* kCockpitPanelMaterial = "Material/Carros/Comun/Tablero/Panel";
inline constexpr const char* kCockpitEdgeMaterial = "Material/Carros/Comun/Tablero/Borde";
inline constexpr const char* kCockpitDialMaterial = "Material/Carros/Comun/Tablero/Esfera";
inline constexpr const char* kCockpitWheelMaterial = "Material/Carros/Comun/Tablero/Volante";
inline constexpr const char* kCockpitAccentMaterial = "Material/Carros/Comun/Tablero/Acento";
inline constexpr const char* kCockpitDialPicture = "Carros/Tablero/Esfera";

struct DriverSeat {
    glm::vec3 eye{0.0f};  // car space
    // Drop per metre ahead of the sight line that the cockpit stays under (as the eye sees it).
    float sight = 0.25f;
};

DriverSeat driver_seat(const CarModel& model, const CarLayout& layout);

struct CockpitMeshes {
    std::shared_ptr<const platform::Mesh> dash;       // the dashboard (the car's own dark top)
    std::shared_ptr<const platform::Mesh> dash_edge;  // a lit line along its front
    std::shared_ptr<const platform::Mesh> binnacle;   // the hood over the dials and their plate
    std::shared_ptr<const platform::Mesh> brim;       // the hood's lit edge
    std::shared_ptr<const platform::Mesh> dials;      // two faces, drawn with the dial picture
    std::shared_ptr<const platform::Mesh> needle;     // along +X of its dial's frame, from the hub
    // Each dial's centre (the speedometer first, the rev counter beside it) and its frame: +X to
    // the eye's left, +Y up the face, +Z out of it towards the eyes.
    std::array<glm::vec3, 2> dial_centres{};
    std::array<glm::quat, 2> dial_frames{};
    std::shared_ptr<const platform::Mesh> wheel;  // the steering wheel's rim
    std::shared_ptr<const platform::Mesh> mark;   // the rim's twelve o'clock mark
};

// In eye space; sized from the model: the dash spans the cabin, a big car gets a bigger wheel.
CockpitMeshes make_cockpit(const CarModel& model, const CarLayout& layout);

// Turns the dials' needles while the cockpit camera looks: the speed over 0 to 300 km/h, the
// engine's revs up to its limit.
class CockpitNeedles final : public platform::Behaviour {
  public:
    platform::ObjectHandle camera;
    std::array<platform::ObjectHandle, 2> needles;
    std::array<glm::quat, 2> frames{};
    void on_update() override;

    // The needle's turn about its dial's +Z from +X for a share 0..1 of the dial's sweep (which the
    // eye sees run clockwise from the lower left).
    static float angle(float share);
};

// The materials above and the dial picture (drawn on its first lookup).
void register_cockpit_materials(platform::Resources& resources);

}  // namespace content
