#pragma once
// The car models as data (assets/cars/car_models.json): size, wheels, mass and body style of each
// model, and which catalogue car and robot codes it is drawn for. One generator turns a row into
// the drivable, robot and showroom templates.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/vehicle/vehicle_spec.h"

namespace content {

// The shape of the cabin over the body: how long it is and where it sits.
enum class CarStyle { sedan, coupe, hatch, roadster, muscle, supercar, estate, pickup };

struct CarModel {
    std::string model;                     // display name, for messages
    std::optional<std::string> car_code;   // catalogue car ("DodgeDart-V"); none for robot-only models
    std::vector<std::string> robot_codes;  // robot catalogue codes drawn with this model
    CarStyle style = CarStyle::sedan;
    // Metres and kilograms.
    float length = 4.5f;
    float width = 1.8f;
    float height = 1.4f;
    float wheelbase = 2.7f;
    float track = 1.55f;
    float wheel_radius = 0.34f;
    float mass = 1400.0f;
};

// Throws std::runtime_error naming the origin, the model and the field at fault: a missing or
// mistyped field, an unknown style, a size that cannot hold its wheels, a code listed twice.
std::vector<CarModel> parse_car_models(const std::string& json_text, const std::string& origin);
std::vector<CarModel> load_car_models(const std::filesystem::path& file);

// The folder of the car data; CIRCUITO_ASSETS_DIR overrides the one next to the sources.
std::filesystem::path car_assets_dir();
std::vector<CarModel> load_car_models();

// What the physics of a model starts from: its wheels at the corners, its box and mass.
platform::VehicleSpec vehicle_spec(const CarModel& model);

}  // namespace content
