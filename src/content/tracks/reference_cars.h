#pragma once
// Catalogue cars as the physics drives them: the torque curve of a stage pair from the catalogue's
// tuning rows, gearing that puts each power stage's cut-off at its top speed, and a handling
// setting per class. Circuits are sized with these, and car templates take the same numbers.
#include <string>
#include <vector>

#include "platform/vehicle/torque_curve.h"
#include "platform/vehicle/vehicle_spec.h"

namespace content {

struct ReferenceCar {
    std::string car_code;
    std::string car_class;  // "D1".."A2"
    platform::VehicleSpec params;
    platform::TorqueCurve curve;
    int top_speed_kmh = 0;  // the catalogue's prd_kms of the power stage
};

// Stage words "cero".."tres". Throws std::invalid_argument for a car the catalogue does not know.
ReferenceCar catalogue_car(const std::string& car_code, const std::string& power,
                           const std::string& acceleration);
// A robot of the robot catalogue at the given stages, handled like the cars of `car_class` (the
// class block of the event it races in).
ReferenceCar robot_car(const std::string& robot_code, const std::string& power,
                       const std::string& acceleration, const std::string& car_class);
// How hard the robots of an event drive (the artificial driver's pace), from the event's
// performance value (`prd_ValorCalculoParaDesempenio`, 1 early in the season up to 5): early
// robots leave room for a stock car, late ones call for upgrades.
float robot_pace(double event_performance_value);
// Handling of a class on top of a plain car; throws std::invalid_argument for an unknown class.
platform::VehicleSpec class_handling(const std::string& car_class);
// The catalogue car of `car_class` with the lowest top speed at stage "cero".
std::string weakest_car_of_class(const std::string& car_class);
const std::vector<std::string>& car_classes();

}  // namespace content
