/*
 * Puts a simulated car and the parts around it into the scene as components. VehicleRoot owns the
 * Vehicle, which exists only between build_body and release_body, so the other components reach it
 * through the root and check for null. Drivers, whether artificial, keyboard or gamepad, leave
 * their inputs in the root, and the root copies them to the Vehicle at its own fixed step. A fault
 * caught by the Vehicle, or a reset wanted by the artificial driver, ends in recover(), which may
 * put the car back on the driver's path. The follow camera runs per frame instead and reads the
 * cars' object poses.
 */
#include "platform/vehicle/vehicle_components.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/clock.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"
#include "platform/physics/bullet_physics_system.h"

namespace platform {
namespace {

// A car put back on the path is dropped from this high onto its wheels.
constexpr float reset_height = 0.8f;

}  // namespace

float VehicleRoot::speed() const {
    return vehicle_ ? vehicle_->speed() : 0.0f;
}
bool VehicleRoot::reversing() const {
    return vehicle_ && vehicle_->reversing();
}

void VehicleRoot::set_torque_curve(TorqueCurve curve) {
    curve_ = std::move(curve);
    curve_set_ = true;
    if (vehicle_) {
        vehicle_->set_torque_curve(curve_);
    }
}

BodyId VehicleRoot::build_body(PhysicsWorld& world, const Pose& pose) {
    vehicle_ = std::make_unique<Vehicle>(world, params, pose);
    // Without this flag a default curve_ would replace the curve the Vehicle was constructed with.
    if (curve_set_) {
        vehicle_->set_torque_curve(curve_);
    }
    return vehicle_->body();
}

// The Vehicle holds a reference to the physics world, so it has to go before that world does.
// curve_ and params stay, so a car built again gets the same setup.
void VehicleRoot::release_body(PhysicsWorld&) {
    vehicle_.reset();
}

// reset_to also stops the car and selects first gear, so a teleported car does not keep its speed.
void VehicleRoot::teleport(PhysicsWorld&, const Pose& pose) {
    if (vehicle_) {
        vehicle_->reset_to(pose);
    }
}

void VehicleRoot::on_fixed_update() {
    if (vehicle_) {
        // take_fault is true once per fault, so each one gives a single count and a single
        // recovery.
        if (vehicle_->take_fault()) {
            ++recoveries_;
            recover();
        }
        // Overwrites the Vehicle's inputs every step: a value written straight into the Vehicle
        // lasts only until here unless it is copied to the root as well.
        vehicle_->inputs() = inputs_;
    }
}

void VehicleRoot::recover() {
    if (auto* driver = owner().get<AiDriverBehaviour>(); driver != nullptr && driver->is_active_and_enabled()) {
        driver->put_back_on_path();
    }
}

// Starts at the parent, so a VehicleRoot on the same object is not found; the nearest one above
// wins. Nothing is cached, so a part moved under another car reports that car from the next call.
VehicleRoot* EngineModel::root() const {
    for (SceneObject* o = owner().parent(); o != nullptr; o = o->parent()) {
        if (auto* r = o->get<VehicleRoot>()) {
            return r;
        }
    }
    return nullptr;
}

void EngineModel::set_torque_curve(std::vector<CurveKey> keys) {
    VehicleRoot* r = root();
    assert(r != nullptr && "EngineModel: the \"engine\" object must sit under a VehicleRoot");
    r->set_torque_curve(TorqueCurve(std::move(keys)));
}

bool EngineModel::shifting() const {
    const VehicleRoot* r = root();
    return r && r->vehicle() && r->vehicle()->gearbox().shifting();
}

float EngineModel::max_engine_speed() const {
    const VehicleRoot* r = root();
    return r ? r->torque_curve().rev_limit() : 0.0f;
}

float EngineModel::feedback_rpm() const {
    const VehicleRoot* r = root();
    return r && r->vehicle() ? r->vehicle()->engine_rpm() : 0.0f;
}

// Before the car is built the caller gets fallback_, and what is written there is not carried over
// to the car. Ask again instead of keeping the reference, since the real state dies with the
// Vehicle.
EngineState& EngineModel::engine() {
    VehicleRoot* r = root();
    return r && r->vehicle() ? r->vehicle()->engine() : fallback_;
}

const Gearbox* EngineModel::gearbox() const {
    const VehicleRoot* r = root();
    return r && r->vehicle() ? &r->vehicle()->gearbox() : nullptr;
}

VehicleRoot* TyreMarkComponent::root() const {
    for (SceneObject* o = owner().parent(); o != nullptr; o = o->parent()) {
        if (auto* r = o->get<VehicleRoot>()) {
            return r;
        }
    }
    return nullptr;
}

std::vector<MarkPoint> TyreMarkComponent::points() const {
    const VehicleRoot* r = root();
    return r && r->vehicle() ? r->vehicle()->tyre_marks(wheel).points() : std::vector<MarkPoint>{};
}

const std::string* TyreMarkComponent::material_for(MarkKind kind) const {
    const auto i = static_cast<std::size_t>(kind);
    // A list shorter than the kinds is allowed: with two materials, kind 2 gives null. The pointer
    // is into mark_materials and goes stale when that list is changed.
    return i < mark_materials.size() ? &mark_materials[i] : nullptr;
}

VehicleRoot* GearboxState::root() const {
    for (SceneObject* o = owner().parent(); o != nullptr; o = o->parent()) {
        if (auto* r = o->get<VehicleRoot>()) {
            return r;
        }
    }
    return nullptr;
}

int GearboxState::gear() const {
    const VehicleRoot* r = root();
    // Neutral is 1; a plain 0 for a missing car would read as reverse.
    return r && r->vehicle() ? r->vehicle()->gearbox().gear() : Gearbox::neutral;
}

float GearboxState::shift_delay() const {
    const VehicleRoot* r = root();
    return r && r->vehicle() ? r->vehicle()->gearbox().shift_delay() : 0.0f;
}

float GearboxState::shift_time() const {
    const VehicleRoot* r = root();
    return r && r->vehicle() ? r->vehicle()->gearbox().shift_time() : 0.0f;
}

void AiDriverBehaviour::on_fixed_update() {
    VehicleRoot* root = owner().get<VehicleRoot>();
    if (root == nullptr || root->vehicle() == nullptr || !path) {
        return;
    }
    // Built on first use, once a path is there. Assigning another path later does not rebuild the
    // driver.
    if (!driver_) {
        driver_ = std::make_unique<AiDriver>(path, settings);
    }
    Vehicle& car = *root->vehicle();
    // Goes through the root instead of calling put_back_on_path directly, so an overridden
    // recover() applies here too. It comes before update so that the driver steers from the new
    // place.
    if (driver_->enabled() && driver_->wants_reset()) {
        root->recover();
    }
    driver_->update(car, static_cast<float>(Clock::fixed_step));
    // The driver's inputs become the root's, so the root hands them on at its own step.
    root->inputs() = car.inputs();
    if (SceneObject* t = engine().resolve(target)) {
        t->set_world_position(driver_->target());
    }
}

bool AiDriverBehaviour::put_back_on_path() {
    VehicleRoot* root = owner().get<VehicleRoot>();
    if (root == nullptr || root->vehicle() == nullptr || !path) {
        return false;
    }
    // A fault can ask for this before the driver's first fixed step, so the driver may have to be
    // built here.
    if (!driver_) {
        driver_ = std::make_unique<AiDriver>(path, settings);
    }
    Vehicle& car = *root->vehicle();
    // From where the car last stood on its wheels: a car gone astray may be anywhere by now.
    const float s = path->project(car.last_sane_pose().position);
    const glm::vec3 dir = path->direction_at(s);
    // The car's nose is +Z, hence atan2(x, z): a path running along +X gives atan2(1, 0), a
    // quarter turn that swings +Z onto +X. direction_at is horizontal, so the car is set down
    // level even on a slope.
    const Pose pose{driver_->reset_position(s) + glm::vec3(0.0f, reset_height, 0.0f),
                    glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0.0f, 1.0f, 0.0f))};
    car.reset_to(pose);
    // The object moves with the body, so the scene's physics sees no move of its own to make.
    owner().set_world_position(pose.position);
    owner().set_world_rotation(pose.rotation);
    driver_->restart(s);
    return true;
}

void FollowCameraBehaviour::on_update() {
    SceneObject* t = engine().resolve(target);
    if (t == nullptr) {
        return;
    }
    camera_.settings().height = height;
    camera_.settings().distance = distance;
    camera_.settings().smooth = smooth;
    // The other cars, roughly as big as they look, for the camera to keep out of.
    std::vector<CameraObstacle>& cars = cars_;
    cars.clear();
    // The cars are the scene's moving bodies: found through its physics, not by a walk of the scene.
    auto* physics = dynamic_cast<BulletPhysicsSystem*>(&engine().scene().physics());
    std::size_t bodies = 0;
    if (physics != nullptr) {
        physics->for_each_body_owner([&](Component&) { ++bodies; });
    }
    // roots_ holds raw pointers, so it must be renewed before use whenever a car may have gone.
    // The body count alone is not enough: one car replaced by another leaves it at, say, 5 while a
    // pointer is stale.
    if (physics != roots_physics_ || bodies != roots_bodies_ ||
        engine().structure_changes() != roots_structure_ || physics == nullptr) {
        roots_.clear();
        if (physics != nullptr) {
            physics->for_each_body_owner([&](Component& c) {
                if (auto* r = dynamic_cast<VehicleRoot*>(&c);
                    r != nullptr && !r->is_destroyed() && r->owner().active_in_hierarchy()) {
                    roots_.push_back(r);
                }
            });
        }
        roots_physics_ = physics;
        roots_bodies_ = bodies;
        roots_structure_ = engine().structure_changes();
    }
    for (VehicleRoot* other : roots_) {
        // The followed car must not be an obstacle to its own camera. This matches only if the
        // target is the very object carrying the VehicleRoot, not a child of it.
        if (&other->owner() == t) {
            continue;
        }
        const glm::vec3 half = other->params.body_half_extents;
        const glm::quat turn = other->owner().world_rotation();
        // The box centre is raised along the car's own up axis, so it tilts with the car. With the
        // default half extents of 0.9 and 2.2 the box gets 1.1 and 2.5; its height ignores the
        // spec and spans 0.1 below to 1.5 above the object's origin.
        cars.push_back({Pose{other->owner().world_position() + turn * glm::vec3(0.0f, 0.7f, 0.0f), turn},
                        {half.x + 0.2f, 0.8f, half.z + 0.3f}});
    }
    // Barriers and the road: the static world, which no car belongs to.
    CameraRay walls;
    if (physics != nullptr) {
        walls = [world = &physics->world()](glm::vec3 from, glm::vec3 to) {
            const auto hit =
                world->raycast(from, to, collision_group::barrier | collision_group::static_world);
            // The fraction is the share of the ray that is free: a hit 2 m along an 8 m ray gives
            // 0.25, and no hit gives the full 1.
            return hit ? hit->fraction : 1.0f;
        };
    }
    const Pose& p =
        camera_.update({t->world_position(), t->world_rotation()}, engine().clock().delta(), cars, walls);
    owner().set_world_position(p.position);
    owner().set_world_rotation(p.rotation);
}

void DrivingInputBehaviour::on_fixed_update() {
    VehicleRoot* root = owner().get<VehicleRoot>();
    if (root == nullptr) {
        return;
    }
    const Input& in = engine().input();
    const DrivingKeys keys = read_driving_keys(in);
    const GamepadDriving pad = read_gamepad_driving(in);
    VehicleInputs& out = root->inputs();
    mapping_.apply(keys, pad, static_cast<float>(Clock::fixed_step), out);
    // Values from the automation driver add to the rest.
    const DriveInput& scripted = in.drive();
    // Sums are clamped to each input's range: throttle 0.7 plus 0.6 becomes 1, while steering 0.8
    // plus -1 gives -0.2, so opposite values offset each other.
    out.throttle = std::clamp(out.throttle + scripted.throttle, 0.0f, 1.0f);
    out.brake = std::clamp(out.brake + scripted.brake, 0.0f, 1.0f);
    out.steering = std::clamp(out.steering + scripted.steer, -1.0f, 1.0f);
    out.handbrake = std::clamp(out.handbrake + scripted.handbrake, 0.0f, 1.0f);
    // Boost is a switch, so the scripted value can turn it on above 0.5 but cannot turn off a
    // boost held by the player.
    out.boost = out.boost || scripted.boost > 0.5f;
}

TouchButtons* TouchButtons::find(const Scene& scene) {
    const auto all = scene.find_components<TouchButtons>(true);
    return all.empty() ? nullptr : all.front();
}

float OnScreenJoystickComponent::horizontal(const Scene& scene, const std::string& name) {
    for (const OnScreenJoystickComponent* j : scene.find_components<OnScreenJoystickComponent>(true)) {
        if (j->name == name) {
            // The first joystick with the name decides. stick is a public field, so its value is
            // brought into the steering range here.
            return std::clamp(j->stick.horizontal, -1.0f, 1.0f);
        }
    }
    return 0.0f;
}

}  // namespace platform
