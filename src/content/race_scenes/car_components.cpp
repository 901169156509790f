/*
 * Fits a car template with its race components and ties the engine's vehicle parts to what the
 * race code sets and reads. fit_race_car adds the components to the template; later the first
 * physics step of RaceVehicle gives a robot its catalogue handling, before the base class builds
 * the vehicle from params. From then on RaceEngineModel answers from the live vehicle, with
 * defaults while there is none. RaceKeysToButtons merges touch, keys, gamepad and automation
 * values into the one button state that the race reads.
 */
#include "content/race_scenes/car_components.h"

#include <algorithm>

#include "content/race_scenes/race_track.h"
#include "content/race_scenes/car_sounds.h"
#include "content/tracks/reference_cars.h"
#include "platform/engine.h"
#include "platform/physics/physics_components.h"
#include "race/EngineSoundBridge.h"
#include "race/MobileInputGet.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_ResetearCarroVolcado.h"
#include "rules/cls_ControlGeneral.h"

namespace content {

namespace {

// robot_car takes the class as text. The switch has no default branch, so a value outside the
// listed ones falls through to the last return and counts as "D1".
const char* class_name(cls_GeneralDataModel::enum_TipoClaseVehiculo value) {
    using C = cls_GeneralDataModel::enum_TipoClaseVehiculo;
    switch (value) {
        case C::D1:
            return "D1";
        case C::D2:
            return "D2";
        case C::C1:
            return "C1";
        case C::C2:
            return "C2";
        case C::B1:
            return "B1";
        case C::B2:
            return "B2";
        case C::A1:
            return "A1";
        case C::A2:
            return "A2";
    }
    return "D1";
}

// The handling and gearing of a catalogue car on the model's own body and wheels.
platform::VehicleSpec on_model(platform::VehicleSpec handling, const platform::VehicleSpec& model) {
    // The body box, the centre of mass drop and the wheels must fit the visible model, so these
    // three come from it and the rest stays as the catalogue gives it. handling is a copy, so the
    // caller's spec is unchanged.
    handling.body_half_extents = model.body_half_extents;
    handling.centre_of_mass_drop = model.centre_of_mass_drop;
    handling.wheels = model.wheels;
    return handling;
}

}  // namespace

// ---- Vehicle root ------------------------------------------------------------------------------

void RaceVehicle::place(const glm::vec3& position, const glm::quat& rotation) {
    // The object moves first, then the driver restarts from the point of its path nearest the new
    // position; otherwise it would go on from where it was before the move. A car without the
    // driver component, or whose component holds no driver yet, is just moved.
    owner().set_world_position(position);
    owner().set_world_rotation(rotation);
    if (auto* driver = owner().get<RaceAiDriver>(); driver != nullptr && driver->driver() != nullptr) {
        driver->driver()->restart(driver->driver()->path().project(position));
    }
}

// The player's branch returns early, so the base recovery does not run on top of the track's
// reset.
void RaceVehicle::recover() {
    if (role_ == CarRole::player) {
        cls_ResetearCarroVolcado::mtd_ResetearPosicionActual(engine());
        return;
    }
    VehicleRoot::recover();
}

// True while at least one chock is active. The children are searched by name on the first call and
// their handles kept, so a chock added to the car after that call is not noticed.
bool RaceVehicle::held_by_chocks() {
    if (!chocks_found_) {
        // Set before the search, so a car that has no chocks is not searched again at every
        // physics step.
        chocks_found_ = true;
        for (const auto& child : owner().children()) {
            if (child->name().find("_cunia_") != std::string::npos) {
                chocks_.push_back(child->handle());
            }
        }
    }
    for (platform::ObjectHandle chock : chocks_) {
        // Resolved anew each time, because the handle may outlive its object: a chock that is gone
        // counts as removed, like one that is switched off.
        const platform::SceneObject* c = engine().resolve(chock);
        if (c != nullptr && c->active_self()) {
            return true;
        }
    }
    return false;
}

// Finds this car in the race's list of robots by its object handle and rebuilds params from the
// robot's code, power and acceleration. A robot that is not in the list keeps the params it was
// fitted with.
void RaceVehicle::resolve_robot() {
    // Marked done whatever the outcome, so the lookup happens once per car and is not retried when
    // nothing matches.
    resolved_ = true;
    if (role_ != CarRole::robot) {
        return;
    }
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    for (const auto& robot : cls_LogicaPrincipalEscena::g_lst_CarrosRobots) {
        if (robot.prd_Carro != owner().handle()) {
            continue;
        }
        const ReferenceCar ref = robot_car(robot.prd_CodCarro, robot.prd_potencia, robot.prd_aceleracion,
                                           class_name(evento.prd_TipoClaseVehiculo_req));
        // The old params are passed as the model: their body and wheels are carried over into the
        // new handling, so this must read them before they are overwritten.
        params = on_model(ref.params, params);
        if (auto* driver = owner().get<RaceAiDriver>()) {
            driver->settings.pace = robot_pace(evento.prd_ValorCalculoParaDesempenio);
        }
    }
}

void RaceVehicle::on_fixed_update() {
    // Before the body is built: the race has named the robots by now.
    if (!resolved_ && vehicle() == nullptr) {
        // Has to come before the base step: params changed after the vehicle exists would come too
        // late for its construction.
        resolve_robot();
    }
    // The base step runs first and the chocks overwrite the inputs after it, so the hold replaces
    // whatever throttle, brake or boost was set by then.
    VehicleRoot::on_fixed_update();
    if (vehicle() != nullptr && held_by_chocks()) {
        // Brake held at a standstill would reverse: the chocks hold the car by its handbrake.
        platform::VehicleInputs& in = vehicle()->inputs();
        in.throttle = 0.0f;
        in.brake = 0.0f;
        in.handbrake = 1.0f;
        in.boost = false;
    }
}

// ---- Engine model ------------------------------------------------------------------------------

void RaceEngineModel::set_torque_curve(const std::vector<port::TorqueKey>& keys) {
    // The keys are stored twice: as handed over, for keys(), and converted to the engine's own key
    // type for the base class.
    keys_ = keys;
    std::vector<platform::CurveKey> curve;
    for (const auto& k : keys) {
        curve.push_back({k.time, k.value});
    }
    EngineModel::set_torque_curve(std::move(curve));
}

// Points into the live vehicle, and is null while there is no root or its vehicle is not built.
// Callers ask again each time instead of keeping the pointer.
const platform::EngineState* RaceEngineModel::state() const {
    const platform::VehicleRoot* r = root();
    return r != nullptr && r->vehicle() != nullptr ? &r->vehicle()->engine() : nullptr;
}

const platform::Gearbox* RaceEngineModel::gearbox() const {
    const platform::VehicleRoot* r = root();
    return r != nullptr && r->vehicle() != nullptr ? &r->vehicle()->gearbox() : nullptr;
}

bool RaceEngineModel::pitch_increase_between_shifts() const {
    const auto* s = state();
    // The qualified name reaches the base class's field, which this method of the same name hides.
    return s != nullptr ? s->pitch_increase_between_shifts : EngineModel::pitch_increase_between_shifts;
}
float RaceEngineModel::shift_delay() const {
    const auto* g = gearbox();
    return g != nullptr ? g->shift_delay() : 0.0f;
}
float RaceEngineModel::shift_time() const {
    const auto* g = gearbox();
    return g != nullptr ? g->shift_time() : 0.0f;
}
bool RaceEngineModel::ignition() const {
    const auto* s = state();
    // A car without a vehicle counts as having its ignition on, just as health() reports it as
    // undamaged.
    return s == nullptr || s->ignition;
}
float RaceEngineModel::health() const {
    const auto* s = state();
    return s != nullptr ? s->health : 1.0f;
}
float RaceEngineModel::min_pitch() const {
    const auto* s = state();
    // Taken from a default-constructed EngineState, so this fallback follows the default of that
    // struct if it changes.
    return s != nullptr ? s->min_pitch : platform::EngineState{}.min_pitch;
}
float RaceEngineModel::max_pitch() const {
    const auto* s = state();
    return s != nullptr ? s->max_pitch : platform::EngineState{}.max_pitch;
}
float RaceEngineModel::damage_pitch_wiggle() const {
    const auto* s = state();
    return s != nullptr ? s->damage_pitch_wiggle : 0.0f;
}

// ---- Button holder -----------------------------------------------------------------------------

void RaceKeysToButtons::on_update() {
    auto* holder = owner().get<RaceTouchButtons>();
    if (holder == nullptr) {
        return;
    }
    const platform::Input& in = engine().input();
    // The player's keys (and a gamepad's triggers and buttons) press the buttons too.
    const platform::DrivingKeys k = platform::read_driving_keys(in);
    const platform::GamepadDriving pad = platform::read_gamepad_driving(in);
    const auto on = [](bool b) { return b ? 1.0f : 0.0f; };
    // state is worked out afresh from pressed and the devices, never from its own old value. That
    // is why running this in both the frame and the physics step does not add up inputs, and why a
    // released key drops out at the next call.
    platform::TouchButtonState& s = holder->state;
    const platform::TouchButtonState& p = holder->pressed;
    // Sources add and are then clamped: a held button at 1 plus the up key at 1 gives 2, which
    // becomes 1.
    s.throttle = std::clamp(p.throttle + on(k.up) + pad.throttle + in.drive().throttle, 0.0f, 1.0f);
    s.brake = std::clamp(p.brake + on(k.down) + pad.brake + in.drive().brake, 0.0f, 1.0f);
    // Left and right cancel out: both keys held give 0, and the right key against a stick at -0.5
    // gives 0.5.
    s.steering = std::clamp(p.steering + on(k.right) - on(k.left) + pad.steer + in.drive().steer, -1.0f, 1.0f);
    s.handbrake = std::clamp(p.handbrake + on(k.space || pad.handbrake) + in.drive().handbrake, 0.0f, 1.0f);
    // Boost is on or off, so the automation's analogue value counts as pressed above one half.
    s.boost = p.boost || k.shift || pad.boost || in.drive().boost > 0.5f;
}

// ---- Fitting a template ------------------------------------------------------------------------

namespace {

// A race scene keeps its circuit on its "Pista" object (race_track.h): looking there first spares
// every car fitted a walk with a cast per component through the whole scene. A scene without it
// (a test's bare scene) is searched as before.
const RaceTrack* race_track_of(const platform::Scene& scene) {
    if (const platform::SceneObject* pista = scene.find("Pista")) {
        if (const RaceTrack* track = pista->get<RaceTrack>()) {
            return track;
        }
    }
    const auto tracks = scene.find_components<RaceTrack>(true);
    // Null when the scene has no track; fit_race_car then leaves the driver's path as it was.
    return tracks.empty() ? nullptr : tracks.front();
}

}  // namespace

// Called once per car on a template whose named children already exist; the engine, transmission
// and sound children are optional and skipped when absent. A showroom car gets none of the race
// components.
void fit_race_car(platform::SceneObject& root, const CarModel& model, CarRole role) {
    if (role == CarRole::showroom) {
        return;
    }
    const platform::VehicleSpec geometry = vehicle_spec(model);
    auto& vehicle = root.add<RaceVehicle>(role);
    vehicle.params = geometry;
    // Only the player's handling is known here. A robot keeps the bare model spec until
    // resolve_robot finds its record.
    if (role == CarRole::player && model.car_code) {
        // Gearing fixed per car: the stock stage's cut-off at its top speed.
        vehicle.params = on_model(catalogue_car(*model.car_code, "cero", "cero").params, geometry);
    }
    // The driver is added to the player's car as well, but switched off; set_driving turns it on
    // when it is to take the wheel.
    auto& driver = root.add<RaceAiDriver>();
    driver.set_enabled(false);
    if (const RaceTrack* track = race_track_of(root.scene())) {
        driver.path = track->shared()->waypoints;
    }
    if (auto* engine = root.find_child("engine")) {
        engine->add<RaceEngineModel>();
    }
    if (auto* transmission = root.find_child("transmission")) {
        transmission->add<RaceGearbox>();
    }
    root.add<CarSounds>();
    const glm::vec3 h = geometry.body_half_extents;
    for (const auto& child : root.children()) {
        // rfind from position 0 is a prefix test: "frontcollider_1" matches, "old_frontcollider_1"
        // does not.
        if (child->name().rfind("frontcollider_", 0) == 0) {
            auto& sensor = child->add<platform::SensorVolume>();
            // As wide and high as the body but 0.4 of its length: with h.z at 2 m the half-length
            // is 0.8 m, so the box is 1.6 m long.
            sensor.half_extents = {h.x, h.y, h.z * 0.4f};
            sensor.layer = track_layer::car_front;
        }
    }
    if (role == CarRole::player) {
        // Only the player's roof counts for the overturn volumes: robots recover through their driver.
        platform::SceneObject& roof = root.create_child("techo_CarIdUsr");
        // The added 0.1 is the sensor's own half-height, so its lower face lies at
        // centre_of_mass_drop + h.y. With a drop of 0.3 and h.y of 0.5 the centre is at 0.9 and
        // the box spans 0.8 to 1.0.
        roof.set_local_position({0.0f, geometry.centre_of_mass_drop + h.y + 0.1f, 0.0f});
        auto& sensor = roof.add<platform::SensorVolume>();
        sensor.half_extents = {h.x * 0.6f, 0.1f, h.z * 0.6f};
        sensor.layer = track_layer::car_roof;
        root.add<RaceDrivingInput>();
        root.add<MobileInputGet>();
        if (auto* sound = root.find_child("Engine_Sound")) {
            sound->add<EngineSoundBridge>();
        }
    }
}

}  // namespace content
