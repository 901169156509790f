/*
 * Joins a car's scene objects to the physics vehicle that moves them. RaceCar, on the root, builds
 * the vehicle and its driver lazily on a physics step, because the scene's physics, the circuit
 * and the current event must be there first. On each physics step inputs reach the vehicle from
 * the input components or from the driver, and on each frame the resulting pose is copied back to
 * the object. The engine and gearbox components own no state: they climb to the root, ask its
 * RaceCar and answer with defaults while there is no vehicle. The follow camera and the touch
 * buttons work apart from RaceCar, through object handles and the engine's input.
 */
#include "content/race_scenes/vehiculo_carrera.h"

#include <glm/gtc/quaternion.hpp>

#include "content/race_scenes/fisica_carrera.h"
#include "content/race_scenes/pista_carrera.h"
#include "content/tracks/reference_cars.h"
#include "platform/engine.h"
#include "race/EngineSoundBridge.h"
#include "race/MobileInputGet.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

namespace {

using Negocio = cls_LogicaNegocio;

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
    // A value outside the enumerators falls back to a real class, because the result is used to
    // look up that class's handling.
    return "D1";
}

// Looks at direct children only and matches the start of the name. Without such a child the car
// still drives, but its sensors are bound to no scene object.
platform::SceneObject* front_collider(platform::SceneObject& root) {
    for (const auto& child : root.children()) {
        if (child->name().rfind("frontcollider_", 0) == 0) {
            return child.get();
        }
    }
    return nullptr;
}

// Parts such as "engine" and "transmission" sit below the car, while RaceCar is on the topmost
// object. A car placed under another object would therefore not be found from its parts.
platform::SceneObject& root_of(platform::SceneObject& object) {
    platform::SceneObject* o = &object;
    while (o->parent() != nullptr) {
        o = o->parent();
    }
    return *o;
}

// Handling of a class on the model's own body and wheels.
platform::VehicleSpec with_handling(platform::VehicleSpec spec, const platform::VehicleSpec& handling) {
    // Only these three values change hands; the body's size, its centre of mass and the rest stay
    // those of the model.
    spec.grip = handling.grip;
    spec.downforce = handling.downforce;
    spec.drive_force = handling.drive_force;
    return spec;
}

}  // namespace

RaceCar::RaceCar(CarModel model, CarRole role) : model_(std::move(model)), role_(role) {}

RaceCar::~RaceCar() {
    // The sensors hang on the vehicle's body and its world is reached through the vehicle, so they
    // go first, before the members are destroyed. The front sensor exists whenever the vehicle
    // does, the roof sensor only on a player's car. The physics world has to outlive the car.
    if (vehicle_) {
        vehicle_->world().remove_sensor(front_);
        if (roof_.valid()) {
            vehicle_->world().remove_sensor(roof_);
        }
    }
}

// Called once, while the vehicle is built: later changes to the current event or to the robot list
// do not reach the spec.
platform::VehicleSpec RaceCar::resolve_spec() const {
    platform::VehicleSpec spec = vehicle_spec(model_);
    if (role_ == CarRole::player && model_.car_code) {
        // Gearing fixed per car: the stock stage's cut-off at its top speed.
        const ReferenceCar ref = catalogue_car(*model_.car_code, "cero", "cero");
        spec = with_handling(spec, ref.spec);
        spec.kmh_per_krpm = ref.spec.kmh_per_krpm;
        return spec;
    }
    // Robots, and a player's model without a car code, get the handling of the class the event
    // requires, so that a robot's own catalogue handling plays no part.
    const std::string car_class = class_name(cls_ControlGeneral::g_objEventoActual.prd_TipoClaseVehiculo_req);
    spec = with_handling(spec, class_handling(car_class));
    // A robot finds its own entry by its object handle. If it is not listed yet when the vehicle
    // is built, it keeps the gearing of its model.
    for (const auto& robot : cls_LogicaPrincipalEscena::g_lst_CarrosRobots) {
        if (robot.prd_Carro != owner().handle()) {
            continue;
        }
        const auto& keys = robot.prd_PotenciaAceleracion_Disponibles;
        const auto g = Negocio::mtd_Obtener_PotenciaAceleracion(keys, "cero", "cero");
        const platform::TorqueCurve stock({{g.x1, g.x2}, {g.y1, g.y2}, {g.z1, g.z2}});
        for (const auto& k : keys) {
            // The stock row's top speed is spread over the rev range: 180 km/h with a cut-off at 9
            // gives 20 km/h per thousand revolutions. The test on the cut-off prevents a division
            // by zero for an empty curve.
            if (k.prd_cod_power == "cero" && k.prd_id_key == "0" && stock.rev_limit() > 0.0f) {
                spec.kmh_per_krpm = static_cast<float>(std::stoi(k.prd_kms)) / stock.rev_limit();
            }
        }
    }
    return spec;
}

bool RaceCar::ensure_vehicle() {
    if (vehicle_) {
        return true;
    }
    // One failure is final: a menu scene is not searched again on every step, and physics or a
    // circuit added later goes unnoticed by this car.
    if (tried_) {
        return false;
    }
    RacePhysics* physics = race_physics_of(owner().scene());
    auto tracks = owner().scene().find_components<RaceTrack>(true);
    if (physics == nullptr || tracks.empty()) {
        tried_ = true;
        return false;
    }
    const platform::VehicleSpec spec = resolve_spec();
    // The vehicle starts where the object stands now, so a car placed on the grid before the first
    // step starts from there.
    const platform::Pose start{owner().world_position(), owner().world_rotation()};
    vehicle_ = std::make_unique<platform::Vehicle>(physics->world(), spec, start);
    // Inputs written before the vehicle existed were collected aside and are handed over here;
    // from now on the setters write straight to the vehicle.
    vehicle_->inputs() = pending_inputs_;
    // Torque keys may also arrive before the vehicle. With none set, the vehicle keeps the curve
    // it was built with.
    if (!keys_.empty()) {
        std::vector<platform::CurveKey> curve;
        for (const auto& k : keys_) {
            curve.push_back({k.time, k.value});
        }
        vehicle_->set_torque_curve(platform::TorqueCurve(std::move(curve)));
    }
    platform::AiSettings ai;
    // Every car gets a driver, the player's too, so handing the car over later takes no more than
    // the driving flag.
    driver_ = std::make_unique<platform::AiDriver>(tracks.front()->shared()->waypoints, ai);
    const glm::vec3 h = spec.body_half_extents;
    platform::SceneObject* collider = front_collider(owner());
    // The box covers the front of the body: centred at 0.6 of the half length and reaching 0.4
    // either way, it runs from 0.2 to 1.0. On a body with a half length of 2 m that is from 0.4 m
    // ahead of the middle to the nose.
    front_ = physics->world().add_sensor({"front",
                                          vehicle_->body(),
                                          {{0.0f, spec.centre_of_mass_drop, h.z * 0.6f}},
                                          {h.x, h.y, h.z * 0.4f},
                                          track_layer::car_front});
    if (collider != nullptr) {
        physics->bind_sensor(front_, collider->handle());
    }
    // Only the player's roof counts for the overturn volumes: robots recover through their driver.
    if (role_ == CarRole::player && collider != nullptr) {
        // A flat box lying on the roof: its centre is 0.1 above the top of the body and its half
        // height is 0.1, so it fills the 0.2 above the roof and does not reach into the body.
        roof_ = physics->world().add_sensor({"roof",
                                             vehicle_->body(),
                                             {{0.0f, spec.centre_of_mass_drop + h.y + 0.1f, 0.0f}},
                                             {h.x * 0.6f, 0.1f, h.z * 0.6f},
                                             track_layer::car_roof});
        // Both sensors report to the same collider object; their layers, car_front and car_roof,
        // tell them apart.
        physics->bind_sensor(roof_, collider->handle());
    }
    return true;
}

// The keys are stored in any case, so a call before the vehicle exists takes effect when it is
// built, and a later one replaces the running curve at once.
void RaceCar::set_torque_keys(const std::vector<puerto::TorqueKey>& keys) {
    keys_ = keys;
    if (vehicle_) {
        std::vector<platform::CurveKey> curve;
        for (const auto& k : keys_) {
            curve.push_back({k.time, k.value});
        }
        vehicle_->set_torque_curve(platform::TorqueCurve(std::move(curve)));
    }
}

float RaceCar::speed() const {
    return vehicle_ ? vehicle_->speed() : 0.0f;
}
float RaceCar::throttle_input() const {
    return inputs().throttle;
}
float RaceCar::brake_input() const {
    return inputs().brake;
}
bool RaceCar::reversing() const {
    return vehicle_ && vehicle_->reversing();
}
bool RaceCar::brake_is_reverse() const {
    return vehicle_ ? vehicle_->spec().brake_is_reverse : true;
}

void RaceCar::place(const glm::vec3& position, const glm::quat& rotation) {
    owner().set_world_position(position);
    owner().set_world_rotation(rotation);
    // Moving the object alone would not last, since the next frame copies the vehicle's pose back
    // over it. The driver also restarts from the nearest place on its path, or it would go on
    // steering from its old progress.
    if (vehicle_) {
        vehicle_->reset_to({position, rotation});
        if (driver_) {
            driver_->restart(driver_->path().project(position));
        }
    }
}

// The chocks are direct children with "_cunia_" in their name, and one that is active is enough to
// hold the car. It is released by deactivating all of them.
bool RaceCar::held_by_chocks() const {
    for (const auto& child : owner().children()) {
        if (child->name().find("_cunia_") != std::string::npos && child->active_self()) {
            return true;
        }
    }
    return false;
}

void RaceCar::on_fixed_update() {
    if (!ensure_vehicle()) {
        return;
    }
    // Tested after the input components have run and before the driver, so neither can move a car
    // that is held. Steering is left alone, so the wheels may still turn.
    if (held_by_chocks()) {
        platform::VehicleInputs& in = vehicle_->inputs();
        // Brake held at a standstill would reverse: the chocks hold the car by its handbrake.
        in.throttle = 0.0f;
        in.brake = 0.0f;
        in.handbrake = 1.0f;
        in.boost = false;
        return;
    }
    if (!driving_) {
        return;
    }
    driver_->update(*vehicle_, engine().clock().fixed_delta());
    // The target object only shows where the driver is heading; without one the car drives just
    // the same.
    if (auto* target = engine().resolve(target_)) {
        target->set_world_position(driver_->target());
    }
    if (driver_->wants_reset()) {
        const float s = driver_->progress();
        const glm::vec3 p = driver_->reset_position(s);
        const glm::vec3 d = driver_->path().direction_at(s);
        // A turn about the vertical axis that points the car's +Z along the road: direction (0, 0,
        // 1) gives 0 degrees and (1, 0, 0) gives 90. The slope of the road is left out.
        const glm::quat r = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0f, 1.0f, 0.0f));
        vehicle_->reset_to({p, r});
        // The driver resumes from the same progress at which the car was put down, so that car and
        // driver agree on the place.
        driver_->restart(s);
    }
}

void RaceCar::on_update() {
    sync_object();
}

// The pose goes one way, from vehicle to object, so a car in a race has to be moved through
// place(). Without a vehicle the object stays where the scene put it.
void RaceCar::sync_object() {
    if (!vehicle_) {
        return;
    }
    const platform::Pose pose = vehicle_->pose();
    owner().set_world_position(pose.position);
    owner().set_world_rotation(pose.rotation);
}

// ---- Engine and gearbox --------------------------------------------------------------------

RaceCar* RaceEngine::car() const {
    // Looked up on each call, since the engine component is added to the template before RaceCar
    // is.
    return root_of(owner()).get<RaceCar>();
}
platform::Vehicle* RaceEngine::vehicle() const {
    RaceCar* c = car();
    return c != nullptr ? c->vehicle() : nullptr;
}
void RaceEngine::set_torque_curve(const std::vector<puerto::TorqueKey>& keys) {
    if (RaceCar* c = car()) {
        c->set_torque_keys(keys);
    }
}
bool RaceEngine::shifting() const {
    auto* v = vehicle();
    return v != nullptr && v->gearbox().shifting();
}
bool RaceEngine::pitch_increase_between_shifts() const {
    auto* v = vehicle();
    return v != nullptr && v->engine().pitch_increase_between_shifts;
}
float RaceEngine::shift_delay() const {
    auto* v = vehicle();
    return v != nullptr ? v->gearbox().shift_delay() : 0.2f;
}
float RaceEngine::shift_time() const {
    auto* v = vehicle();
    return v != nullptr ? v->gearbox().shift_time() : 0.0f;
}
float RaceEngine::top_engine_speed() const {
    auto* v = vehicle();
    return v != nullptr ? v->torque_curve().rev_limit() : 0.0f;
}
float RaceEngine::feedback_rpm() const {
    auto* v = vehicle();
    return v != nullptr ? v->engine_rpm() : 0.0f;
}
bool RaceEngine::ignition() const {
    auto* v = vehicle();
    // Without a vehicle the engine counts as running, and just below as undamaged.
    return v == nullptr || v->engine().ignition;
}
float RaceEngine::health() const {
    auto* v = vehicle();
    return v != nullptr ? v->engine().health : 1.0f;
}
float RaceEngine::min_pitch() const {
    auto* v = vehicle();
    return v != nullptr ? v->engine().min_pitch : 0.6f;
}
float RaceEngine::max_pitch() const {
    auto* v = vehicle();
    return v != nullptr ? v->engine().max_pitch : 1.9f;
}
float RaceEngine::damage_pitch_wiggle() const {
    auto* v = vehicle();
    return v != nullptr ? v->engine().damage_pitch_wiggle : 0.0f;
}

int RaceGearbox::gear() const {
    RaceCar* c = root_of(owner()).get<RaceCar>();
    return c != nullptr && c->vehicle() != nullptr ? c->vehicle()->gearbox().gear()
                                                   : platform::Gearbox::neutral;
}

// ---- Input and camera ----------------------------------------------------------------------

void RaceKeyboardInput::on_fixed_update() {
    RaceCar* car = root_of(owner()).get<RaceCar>();
    if (car == nullptr) {
        return;
    }
    const platform::Input& in = engine().input();
    using platform::Key;
    const auto held = [&](Key a, Key b) { return in.key(a) || in.key(b) ? 1.0f : 0.0f; };
    // Keys and automation are added here and the gamepads below, with the limits applied only at
    // the end: a held W and an automation value of 0.5 make 1.5, which reaches the car as 1. Left
    // and right held together cancel out.
    float throttle = held(Key::up, Key::w) + in.drive().throttle;
    float brake = held(Key::down, Key::s) + in.drive().brake;
    float steer = held(Key::right, Key::d) - held(Key::left, Key::a) + in.drive().steer;
    float handbrake = held(Key::space, Key::space) + in.drive().handbrake;
    bool boost = in.key(Key::left_shift) || in.key(Key::right_shift) || in.drive().boost > 0.5f;
    for (const platform::Gamepad& pad : in.gamepads()) {
        if (!pad.connected) {
            continue;
        }
        steer += pad.axes[0];
        brake += pad.axes[4];
        throttle += pad.axes[5];
    }
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // All five values are written on every step, zeros included, so a released key takes effect
    // and anything set earlier in the step is overwritten. Yaw and pitch are not touched.
    car->set_throttle(clamp(throttle, 0.0f, 1.0f));
    car->set_brake(clamp(brake, 0.0f, 1.0f));
    car->set_steering(clamp(steer, -1.0f, 1.0f));
    car->set_handbrake(clamp(handbrake, 0.0f, 1.0f));
    car->set_boost(boost);
}

// Only stores the values for whoever reads the touch port; no car is written to from here, and
// gamepads are not counted.
void RaceTouchButtons::on_update() {
    const platform::Input& in = engine().input();
    using platform::Key;
    const auto held = [&](Key a, Key b) { return in.key(a) || in.key(b) ? 1.0f : 0.0f; };
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    throttle_value = clamp(held(Key::up, Key::w) + in.drive().throttle, 0.0f, 1.0f);
    brake_value = clamp(held(Key::down, Key::s) + in.drive().brake, 0.0f, 1.0f);
    steering_value =
        clamp(held(Key::right, Key::d) - held(Key::left, Key::a) + in.drive().steer, -1.0f, 1.0f);
    handbrake_value = clamp(held(Key::space, Key::space) + in.drive().handbrake, 0.0f, 1.0f);
    boost_value = in.key(Key::left_shift) || in.key(Key::right_shift) || in.drive().boost > 0.5f;
}

void RaceFollowCamera::on_update() {
    platform::SceneObject* target = engine().resolve(target_);
    if (target == nullptr) {
        return;
    }
    const glm::vec3 p = target->world_position();
    glm::vec3 forward = target->world_rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // Flattened to the ground plane, so the camera does not dip or rise with the car's nose.
    forward.y = 0.0f;
    // A car standing on its nose or tail has almost no horizontal direction left, and normalizing
    // that would divide by nearly zero; the world's +Z serves instead.
    if (glm::length(forward) < 1e-4f) {
        forward = {0.0f, 0.0f, 1.0f};
    }
    forward = glm::normalize(forward);
    const glm::vec3 eye = p - forward * distance_ + glm::vec3(0.0f, height_, 0.0f);
    owner().set_world_position(eye);
    const glm::vec3 look = glm::normalize(p + glm::vec3(0.0f, 0.8f, 0.0f) - eye);
    // quatLookAt turns -Z towards the given direction. With the negated vector it is the camera's
    // +Z that faces the point 0.8 above the target, the same forward axis as the cars use.
    owner().set_world_rotation(glm::quatLookAt(-look, glm::vec3(0.0f, 1.0f, 0.0f)));
}

// ---- Fitting a template ----------------------------------------------------------------------

void fit_race_car(platform::SceneObject& root, const CarModel& model, CarRole role) {
    // A showroom car gets no race components at all.
    if (role == CarRole::showroom) {
        return;
    }
    // Parts are optional: a template without this child simply has no engine port for the race
    // code to find.
    if (auto* engine = root.find_child("engine")) {
        engine->add<RaceEngine>();
    }
    if (auto* transmission = root.find_child("transmission")) {
        transmission->add<RaceGearbox>();
    }
    // Robots get no input components, so nothing but their driver steers them.
    if (role == CarRole::player) {
        root.add<RaceKeyboardInput>();
        root.add<MobileInputGet>();
        if (auto* sound = root.find_child("Engine_Sound")) {
            sound->add<EngineSoundBridge>();
        }
    }
    // Last, so that on every physics step it sees the inputs the input components wrote.
    root.add<RaceCar>(model, role);
}

}  // namespace content
