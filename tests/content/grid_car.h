#pragma once
// A reference car on the player's grid slot of a built track, with the engine and gearbox its
// vehicle reads: the smallest drivable car a track test can put in a scene.
#include "content/tracks/reference_cars.h"
#include "content/tracks/track_build.h"
#include "platform/core/scene.h"
#include "platform/vehicle/vehicle_components.h"

namespace test_content {

inline platform::SceneObject& grid_car(platform::Scene& scene, const content::BuiltTrack& track,
                                       const content::ReferenceCar& ref) {
    platform::SceneObject& car = scene.create_object("Vehiculo_User");
    const platform::Pose grid = track.object("PosicionCarro_Usr").pose;
    car.set_local_position(grid.position);
    car.set_local_rotation(grid.rotation);
    car.add<platform::VehicleRoot>().params = ref.params;
    car.create_child("engine").add<platform::EngineModel>();
    car.create_child("transmission").add<platform::GearboxState>();
    return car;
}

}  // namespace test_content
