/*
 * Turns JSON text into checked CarModel rows and derives a physics spec from such a row. The
 * loaders end in parse_car_models, which parses the document, sends each element of "models"
 * through parse_row and then compares codes across rows, something a single row cannot check. A
 * fault throws std::runtime_error, so a caller gets the whole table or nothing. No rows are kept
 * between calls.
 */
#include "content/cars/car_models.h"

#include "content/assets_dir.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace content {
namespace {

[[noreturn]] void fail(const std::string& origin, const std::string& what) {
    throw std::runtime_error("car models " + origin + ": " + what);
}

CarStyle style_named(const std::string& where, const std::string& name) {
    // The error text below repeats these names by hand, so a new style needs a change in both
    // places.
    static const std::pair<const char*, CarStyle> kStyles[] = {
        {"sedan", CarStyle::sedan},       {"coupe", CarStyle::coupe},   {"hatch", CarStyle::hatch},
        {"roadster", CarStyle::roadster}, {"muscle", CarStyle::muscle}, {"supercar", CarStyle::supercar},
        {"estate", CarStyle::estate},     {"pickup", CarStyle::pickup}};
    for (const auto& [n, s] : kStyles) {
        if (name == n) {
            return s;
        }
    }
    throw std::runtime_error(where + ": style \"" + name +
                             "\" is none of sedan, coupe, hatch, roadster, muscle, supercar, estate, pickup");
}

float positive(const nlohmann::json& row, const std::string& where, const char* key) {
    if (!row.contains(key) || !row.at(key).is_number()) {
        throw std::runtime_error(where + ": field \"" + key + "\" is missing or not a number");
    }
    const float v = row.at(key).get<float>();
    // The negated test also turns away NaN and a number too small for a float: 1e-60 passes
    // is_number but becomes 0 here.
    if (!(v > 0.0f)) {
        throw std::runtime_error(where + ": field \"" + key + "\" must be above 0");
    }
    return v;
}

CarModel parse_row(const nlohmann::json& row, const std::string& origin, std::size_t index) {
    std::string where = origin + " row " + std::to_string(index);
    if (!row.is_object() || !row.contains("model") || !row.at("model").is_string()) {
        fail(origin, "row " + std::to_string(index) + " has no \"model\" text");
    }
    CarModel m;
    // Once the name is known, later messages can point to the model instead of a row index.
    m.model = row.at("model").get<std::string>();
    where = "car models " + origin + " \"" + m.model + "\"";
    // One handler serves all three fields: at() throws when "style" is absent and get() throws on
    // a wrong type. An unknown style is a std::runtime_error, not a json exception, so it passes
    // through with its own message.
    try {
        // A null "car" counts as absent, whereas a null "robots" is refused as mistyped.
        if (row.contains("car") && !row.at("car").is_null()) {
            m.car_code = row.at("car").get<std::string>();
        }
        if (row.contains("robots")) {
            m.robot_codes = row.at("robots").get<std::vector<std::string>>();
        }
        m.style = style_named(where, row.at("style").get<std::string>());
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(where + ": \"car\", \"robots\" or \"style\" is missing or mistyped");
    }
    // All seven numbers must be in the row; the defaults in CarModel do not fill in for a missing
    // one.
    m.length = positive(row, where, "length");
    m.width = positive(row, where, "width");
    m.height = positive(row, where, "height");
    m.wheelbase = positive(row, where, "wheelbase");
    m.track = positive(row, where, "track");
    m.wheel_radius = positive(row, where, "wheel_radius");
    m.mass = positive(row, where, "mass");
    // Wheels may reach exactly to the bumpers. A wheelbase of 2.7 with a radius of 0.34 needs 3.38
    // m, which fits a 4.5 m car.
    if (m.wheelbase + 2.0f * m.wheel_radius > m.length) {
        throw std::runtime_error(where + ": wheelbase plus a wheel's diameter is longer than the car");
    }
    if (m.track > m.width) {
        throw std::runtime_error(where + ": track is wider than the car");
    }
    if (2.0f * m.wheel_radius > m.height) {
        throw std::runtime_error(where + ": wheels are taller than the car");
    }
    if (!m.car_code && m.robot_codes.empty()) {
        throw std::runtime_error(where + ": names neither a car nor a robot");
    }
    return m;
}

}  // namespace

std::vector<CarModel> parse_car_models(const std::string& json_text, const std::string& origin) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::parse_error& e) {
        fail(origin, std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("models") || !doc.at("models").is_array()) {
        fail(origin, "no \"models\" list");
    }
    std::vector<CarModel> models;
    // Car and robot codes share one set across all rows, so a code used as both is a duplicate,
    // even within the same row.
    std::set<std::string> codes;
    for (std::size_t i = 0; i < doc.at("models").size(); ++i) {
        CarModel m = parse_row(doc.at("models")[i], origin, i);
        std::vector<std::string> own = m.robot_codes;
        if (m.car_code) {
            own.push_back(*m.car_code);
        }
        for (const std::string& code : own) {
            if (!codes.insert(code).second) {
                fail(origin, "code \"" + code + "\" is listed twice (again by \"" + m.model + "\")");
            }
        }
        // The move comes last because the duplicate message above still reads m.model.
        models.push_back(std::move(m));
    }
    return models;
}

std::vector<CarModel> load_car_models(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("car models " + file.string() + ": cannot be opened");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_car_models(text.str(), file.string());
}

std::filesystem::path car_assets_dir() {
    return assets_dir() / "cars";
}

std::vector<CarModel> load_car_models() {
    return load_car_models(car_assets_dir() / "car_models.json");
}

platform::VehicleSpec vehicle_spec(const CarModel& model) {
    platform::VehicleSpec params =
        platform::make_vehicle_spec(model.wheelbase, model.track, model.wheel_radius);
    params.mass = model.mass;
    // Half sizes in x, y, z order. The box is only 0.6 of the car's height: a car 1.8 wide, 1.4
    // high and 4.5 long gives 0.9, 0.42 and 2.25.
    params.body_half_extents = {model.width * 0.5f, model.height * 0.3f, model.length * 0.5f};
    return params;
}

}  // namespace content
