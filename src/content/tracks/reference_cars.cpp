/*
 * Turns catalogue entries into cars the physics can drive. catalogue_car and robot_car both look
 * up an entry by code through cls_LogicaNegocio, take handling from the class table below, and
 * read the torque curve and gearing from the entry's tuning rows. They differ in where the class
 * comes from: a catalogue car carries its own, while a robot is given one by the caller. A lookup
 * that finds nothing throws std::invalid_argument, so callers do not get a partly filled car.
 */
#include "content/tracks/reference_cars.h"

#include <algorithm>
#include <stdexcept>

#include "rules/cls_LogicaNegocio.h"

namespace content {
namespace {

using Negocio = cls_LogicaNegocio;

// Ties the text name of a class to its enum value, so both row_of overloads search one table and
// cannot disagree.
struct ClassRow {
    const char* car_class;
    cls_GeneralDataModel::enum_TipoClaseVehiculo value;
    float drive_force;
    float mass;
    float grip;
    float downforce;
};

// Faster classes pull harder and grip better; the top speed itself comes from the curve.
const ClassRow rows[] = {
    {"D1", cls_GeneralDataModel::enum_TipoClaseVehiculo::D1, 4300.0f, 1300.0f, 1.22f, 0.8f},
    {"D2", cls_GeneralDataModel::enum_TipoClaseVehiculo::D2, 4500.0f, 1420.0f, 1.22f, 0.8f},
    {"C1", cls_GeneralDataModel::enum_TipoClaseVehiculo::C1, 5600.0f, 1450.0f, 1.28f, 1.0f},
    {"C2", cls_GeneralDataModel::enum_TipoClaseVehiculo::C2, 6300.0f, 1480.0f, 1.30f, 1.1f},
    {"B1", cls_GeneralDataModel::enum_TipoClaseVehiculo::B1, 7000.0f, 1420.0f, 1.36f, 1.3f},
    {"B2", cls_GeneralDataModel::enum_TipoClaseVehiculo::B2, 8000.0f, 1450.0f, 1.40f, 1.4f},
    {"A1", cls_GeneralDataModel::enum_TipoClaseVehiculo::A1, 8600.0f, 1500.0f, 1.45f, 1.6f},
    {"A2", cls_GeneralDataModel::enum_TipoClaseVehiculo::A2, 9400.0f, 1550.0f, 1.48f, 1.7f},
};

const ClassRow& row_of(const std::string& car_class) {
    for (const ClassRow& r : rows) {
        if (car_class == r.car_class) {
            return r;
        }
    }
    throw std::invalid_argument("no car class \"" + car_class + "\"");
}

const ClassRow& row_of(cls_GeneralDataModel::enum_TipoClaseVehiculo value) {
    for (const ClassRow& r : rows) {
        if (r.value == value) {
            return r;
        }
    }
    throw std::invalid_argument("car class value " + std::to_string(static_cast<int>(value)) + " is unknown");
}

// Returns a copy because the result list dies with this function; front() on an empty list would
// be undefined, hence the check first.
cls_GeneralDataModel::cls_Carro car_row(const std::string& code) {
    const auto cars = Negocio::mtd_ObtenerCarros(code, Negocio::enum_CmdBusqueda::ID);
    if (cars.empty()) {
        throw std::invalid_argument("the catalogue has no car \"" + code + "\"");
    }
    return cars.front();
}

// Each letter is one point of the curve and the digits are its two coordinates; z is the cut-off
// point, whose z1 gearing() divides by.
platform::TorqueCurve curve_of(const cls_GeneralDataModel::cls_Carro& car, const std::string& power,
                               const std::string& acceleration) {
    const auto g = Negocio::mtd_Obtener_PotenciaAceleracion(car.prd_PotenciaAceleracion_Disponibles, power,
                                                            acceleration);
    return platform::TorqueCurve({{g.x1, g.x2}, {g.y1, g.y2}, {g.z1, g.z2}});
}

}  // namespace

const std::vector<std::string>& car_classes() {
    // Same names as the rows table; a class added here but not there makes row_of throw.
    static const std::vector<std::string> list{"D1", "D2", "C1", "C2", "B1", "B2", "A1", "A2"};
    return list;
}

platform::VehicleSpec class_handling(const std::string& car_class) {
    const ClassRow& row = row_of(car_class);
    // Fields not set below keep the plain spec's values, including kmh_per_krpm, which the callers
    // that build a ReferenceCar fill in afterwards.
    platform::VehicleSpec params = platform::make_vehicle_spec();
    params.mass = row.mass;
    params.grip = row.grip;
    params.downforce = row.downforce;
    params.drive_force = row.drive_force;
    return params;
}

namespace {

// Gearing is fixed per car, as a template has it: the mean over the power stages of top speed per
// thousand rpm at the cut-off, so every stage lands near its catalogue speed.
float gearing(const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& rows) {
    // Example: stages with top speeds 180 and 200 and cut-offs at 6 and 6.25 thousand rpm give 30
    // and 32, so the car is geared at 31 km/h per thousand rpm.
    float sum = 0.0f;
    int count = 0;
    for (const char* stage : {"cero", "uno", "dos", "tres"}) {
        for (const auto& r : rows) {
            if (r.prd_cod_power == stage && r.prd_id_key == "0") {
                const auto g = Negocio::mtd_Obtener_PotenciaAceleracion(rows, stage, "cero");
                // A stage with no positive cut-off is left out of the mean, which also avoids
                // dividing by zero.
                if (g.z1 > 0.0f) {
                    sum += static_cast<float>(std::stoi(r.prd_kms)) / g.z1;
                    ++count;
                }
                // One row per stage is enough; a second match would weight that stage twice.
                break;
            }
        }
    }
    if (count == 0) {
        throw std::invalid_argument("tuning rows without a cut-off position");
    }
    return sum / static_cast<float>(count);
}

// Reads the same key "0" row as gearing(), so a robot's stated top speed and its gearing rest on
// the same figure.
int top_speed_of(const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& rows,
                 const std::string& power) {
    for (const auto& r : rows) {
        if (r.prd_cod_power == power && r.prd_id_key == "0") {
            return std::stoi(r.prd_kms);
        }
    }
    throw std::invalid_argument("no tuning row for power stage \"" + power + "\"");
}

}  // namespace

ReferenceCar catalogue_car(const std::string& car_code, const std::string& power,
                           const std::string& acceleration) {
    const cls_GeneralDataModel::cls_Carro car = car_row(car_code);
    ReferenceCar out;
    out.car_code = car_code;
    out.car_class = row_of(car.prd_TipoClaseVehiculo).car_class;
    out.params = class_handling(out.car_class);
    out.curve = curve_of(car, power, acceleration);
    out.top_speed_kmh = Negocio::mtd_Obtener_PotenciaAceleracion_Kms(car_code, power);
    // Must come after params is assigned from class_handling, which replaces the whole spec.
    out.params.kmh_per_krpm = gearing(car.prd_PotenciaAceleracion_Disponibles);
    return out;
}

ReferenceCar robot_car(const std::string& robot_code, const std::string& power,
                       const std::string& acceleration, const std::string& car_class) {
    const auto robots = Negocio::mtd_ObtenerCarrosRobots(robot_code, Negocio::enum_CmdBusqueda::ID);
    if (robots.empty()) {
        throw std::invalid_argument("the robot catalogue has no \"" + robot_code + "\"");
    }
    // A reference into robots, so that list has to stay alive until the end of the function.
    const auto& rows = robots.front().prd_PotenciaAceleracion_Disponibles;
    ReferenceCar out;
    out.car_code = robot_code;
    out.car_class = car_class;
    out.params = class_handling(car_class);
    const auto g = Negocio::mtd_Obtener_PotenciaAceleracion(rows, power, acceleration);
    out.curve = platform::TorqueCurve({{g.x1, g.x2}, {g.y1, g.y2}, {g.z1, g.z2}});
    out.top_speed_kmh = top_speed_of(rows, power);
    out.params.kmh_per_krpm = gearing(rows);
    return out;
}

float robot_pace(double event_performance_value) {
    // Robots race stronger cars than a stock player car (power up to "tres", acceleration "tres"),
    // so early on they brake early and corner gently; by the last events they drive nearly as well
    // as the player's own artificial driver.
    const double v = std::clamp(event_performance_value, 1.0, 5.0);
    // A value of 1 gives 0.55, 3 gives 0.71 and 5 gives 0.87; values outside 1 to 5 are clamped,
    // so 7 also gives 0.87.
    return static_cast<float>(0.55 + (v - 1.0) * 0.08);
}

std::string weakest_car_of_class(const std::string& car_class) {
    // Resolving the class first makes an unknown name throw before the catalogue is searched.
    const ClassRow& row = row_of(car_class);
    std::string best;
    int best_kmh = 1 << 30;
    for (const auto& car : Negocio::mtd_ObtenerCarros("", Negocio::enum_CmdBusqueda::TODOS)) {
        if (car.prd_TipoClaseVehiculo != row.value) {
            continue;
        }
        const int kmh = Negocio::mtd_Obtener_PotenciaAceleracion_Kms(car.prd_cod, "cero");
        // The strict comparison keeps the first car in catalogue order when two share the lowest
        // speed.
        if (kmh < best_kmh) {
            best_kmh = kmh;
            best = car.prd_cod;
        }
    }
    if (best.empty()) {
        throw std::invalid_argument("the catalogue has no car of class " + car_class);
    }
    return best;
}

}  // namespace content
