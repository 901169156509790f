#pragma once
// What `--race EVENT` needs around the race scene itself: the event made current as event
// selection would, the player's car chosen for an own-car event, the artificial driver handed the
// car, and the one JSON line that sums up the outcome.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "data/catalogue_records.h"

namespace platform {
class Engine;
}

namespace content {

// "D1" .. "A2".
const char* class_code(cls_GeneralDataModel::enum_TipoClaseVehiculo car_class);

// Makes the event current (cls_ControlGeneral) and, for an own-car event, selects the fit own car.
// Returns 0, or 2 with the reason on `err` (unknown event, no fit own car).
int make_event_current(const std::string& event_code, std::ostream& err);

// For a race scene loaded by name with no event chosen (a script's `load X002`): the circuit's
// first event that lends a car becomes current, else its first event with a lent car of its class
// when the profile owns none fit.
void make_circuit_event_current(const std::string& circuit);

// Whether the current event's race has started, and whether it is over.
bool race_started();
bool race_over();
// Hands the player's car to the artificial driver (autoplay).
void hand_to_driver(platform::Engine& engine);

// The outcome of the current event's race, once it ran; `ended` says whether it reached its end.
nlohmann::json race_result(double simulated_seconds, double wall_seconds, bool ended);

}  // namespace content
