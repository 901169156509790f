#pragma once
// Stand-in cars per class used to size the circuits: the weakest model of each class with its
// catalogue top speeds and torque keys, and a handling setting per class. Car templates are built
// from the same numbers so circuits and cars agree.
#include <string>
#include <vector>

#include "platform/vehicle/torque_curve.h"
#include "platform/vehicle/vehicle_spec.h"

namespace content {

struct ReferenceCar {
    std::string car_class;  // "D1".."A2"
    std::string model;
    platform::VehicleSpec spec;
    platform::TorqueCurve curve;
    int top_speed_kmh = 0;
};

// `power` and `acceleration` are stage numbers 0..3 ("cero".."tres").
ReferenceCar reference_car(const std::string& car_class, int power, int acceleration);
const std::vector<std::string>& car_classes();

}  // namespace content
