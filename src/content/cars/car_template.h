#pragma once
// One generator for every car: the drivable car of the player, the robot cars and the showroom
// models, each with the named children that assembly and the race look up.
//
//   player:   body (paint) › Vidrios › 4 windows, StopLights › 2 lamps, BlobShadowProjector;
//             suspensionFL/FR/RL/RR › wheel (tyre marks) › rim › tire; engine, transmission,
//             Engine_Sound, tirescreech, wheelsnd, crashsnd, boostsnd, Camara_Front, Camara_Back,
//             usr_cunia_01, usr_cunia_02, frontcollider_CarIdUsr
//   robot:    the same without Engine_Sound and cameras; bot_cunia_01/02, frontcollider_Bots_XX
//   showroom: body › Vidrios, StopLights, BlobShadowProjector, rim_1..rim_4 › tire
//
// The physics parts are named, placed objects; a fitter passed at registration gives them their
// vehicle, collider and driver components.
#include <functional>
#include <string>

#include "content/cars/car_meshes.h"
#include "content/cars/car_models.h"
#include "content/cars/cockpit.h"

namespace platform {
class SceneObject;
}

namespace content {

enum class CarRole { player, robot, showroom };

// The materials a template starts with (the catalogue's first colour and rim of the model).
struct CarLook {
    std::string paint;
    std::string glass;
    std::string rim;
};

// Clips the car's audio sources play; the sound content registers them.
inline constexpr const char* kEngineClip = "Sonidos/Carros/Motor";
inline constexpr const char* kTyreScreechClip = "Sonidos/Carros/Derrape";
inline constexpr const char* kWheelClip = "Sonidos/Carros/Rodadura";
inline constexpr const char* kCrashClip = "Sonidos/Carros/Choque";
inline constexpr const char* kBoostClip = "Sonidos/Carros/Turbo";

using CarFitter = std::function<void(platform::SceneObject& root, const CarModel& model, CarRole role)>;

// `cockpit` is the player's view from inside; robots and showroom cars have none (nullptr).
void build_car(platform::SceneObject& root, const CarModel& model, const CarMeshes& meshes, CarRole role,
               const CarLook& look, const CockpitMeshes* cockpit);

}  // namespace content
