#pragma once
// The vehicle package as components of a car's objects, the way the race code reaches them:
// the vehicle root on the car, the engine model on its child "engine", the gearbox on its child
// "transmission", the artificial driver, the follow camera, the keyboard and gamepad input, the
// touch-button state holder and on-screen joysticks found by name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle.h"

namespace platform {

class Scene;

class VehicleRoot : public Behaviour, public PhysicsBodySource {
  public:
    VehicleSpec params = make_vehicle_spec();
    bool brake_is_reverse() const { return params.brake_is_reverse; }

    void set_throttle(float v) { inputs_.throttle = v; }
    void set_brake(float v) { inputs_.brake = v; }
    void set_steering(float v) { inputs_.steering = v; }
    void set_handbrake(float v) { inputs_.handbrake = v; }
    void set_boost(bool v) { inputs_.boost = v; }
    void set_yaw(float v) { inputs_.yaw = v; }
    void set_pitch(float v) { inputs_.pitch = v; }
    const VehicleInputs& inputs() const { return inputs_; }
    VehicleInputs& inputs() { return inputs_; }

    float speed() const;  // m/s
    bool reversing() const;
    // Null until the scene's physics has built the car (the step after it was added).
    Vehicle* vehicle() { return vehicle_.get(); }
    const Vehicle* vehicle() const { return vehicle_.get(); }
    // Kept and handed over when the car is built, if it is not built yet.
    void set_torque_curve(TorqueCurve curve);
    const TorqueCurve& torque_curve() const { return curve_; }

    void on_fixed_update() override;

    // Puts the car back on the road after its vehicle caught a faulty state or its driver asked
    // for it: by default onto the nearest waypoint of its driver's path, at rest; a car with no
    // driver at the wheel stays where its vehicle put it (at rest where it last stood on its wheels).
    virtual void recover();
    // Times the car was put back after a faulty state.
    unsigned recoveries() const { return recoveries_; }

    BodyId build_body(PhysicsWorld& world, const Pose& pose) override;
    void release_body(PhysicsWorld& world) override;
    BodyId body() const override { return vehicle_ ? vehicle_->body() : BodyId{}; }
    void teleport(PhysicsWorld& world, const Pose& pose) override;

  private:
    VehicleInputs inputs_{};
    TorqueCurve curve_{};
    bool curve_set_ = false;
    unsigned recoveries_ = 0;
    std::unique_ptr<Vehicle> vehicle_;
};

// On the car's child "engine": torque curve, shifting state, the engine's condition and the
// drive-force output's feedback engine speed.
class EngineModel : public Component {
  public:
    bool pitch_increase_between_shifts = false;
    // Keys in the order handed over, flat tangents (see TorqueCurve).
    void set_torque_curve(std::vector<CurveKey> keys);
    bool shifting() const;
    float max_engine_speed() const;  // thousands of rpm: the curve's rev limit
    float feedback_rpm() const;
    EngineState& engine();
    // The car's gearbox (shift delay, time into the shift); null until the car is built.
    const Gearbox* gearbox() const;
    VehicleRoot* root() const;

  private:
    EngineState fallback_{};
};

// On each wheel object: the marks that wheel leaves and the mark material per ground kind.
class TyreMarkComponent : public Component {
  public:
    WheelPosition wheel = WheelPosition::front_left;
    std::vector<std::string> mark_materials;  // indexed by MarkKind (0 tarmac, 1 mud, 2 dirt, 3 ice)
    std::vector<MarkPoint> points() const;    // oldest first; empty until the car is built
    // The material for marks of `kind`, or null when the list has none for it.
    const std::string* material_for(MarkKind kind) const;
    VehicleRoot* root() const;
};

// On the car's child "transmission".
class GearboxState : public Component {
  public:
    int gear() const;  // 0 reverse, 1 neutral, 2 first ...
    float shift_delay() const;
    float shift_time() const;
    VehicleRoot* root() const;
};

// Drives its car after `target`: a scene object it moves along the waypoints ahead of the car.
class AiDriverBehaviour : public Behaviour {
  public:
    ObjectHandle target{};
    std::shared_ptr<const WaypointPath> path;
    AiSettings settings{};
    void on_fixed_update() override;
    AiDriver* driver() { return driver_.get(); }
    // Puts the car onto the path's waypoint nearest to it, facing along the path, at rest, and
    // makes the driver start afresh from there. False when the car or the path is missing.
    bool put_back_on_path();

  private:
    std::unique_ptr<AiDriver> driver_;
};

class FollowCameraBehaviour : public Behaviour {
  public:
    ObjectHandle target{};
    float height = 2.5f;
    float distance = 6.0f;
    float smooth = 5.0f;
    void on_update() override;

  private:
    FollowCamera camera_{};
    // The scene's cars, found again only when the engine's structure count or the number of built
    // bodies moved (a car coming, going or switched off moves one of them).
    std::vector<VehicleRoot*> roots_;
    std::uint64_t roots_structure_ = 0;
    std::size_t roots_bodies_ = 0;
    const void* roots_physics_ = nullptr;
    std::vector<CameraObstacle> cars_;
};

// Arrows or WASD, space for the handbrake, shift for boost, the first connected gamepad, and the
// automation driver's values, into the car's inputs every physics step.
class DrivingInputBehaviour : public Behaviour {
  public:
    void on_fixed_update() override;

  private:
    KeyboardGamepadInput mapping_{};
};

// The scene's single holder of what the on-screen buttons set.
class TouchButtons : public Component {
  public:
    TouchButtonState state{};
    static TouchButtons* find(const Scene& scene);
};

class OnScreenJoystickComponent : public Component {
  public:
    std::string name = "Volante";
    OnScreenJoystick stick{};
    // The horizontal axis of the joystick named `name` in the scene; 0 when there is none.
    static float horizontal(const Scene& scene, const std::string& name);
};

}  // namespace platform
