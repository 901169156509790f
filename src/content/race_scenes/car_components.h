#pragma once
// The vehicle package's components as the race code reaches them: each one is the engine's own
// component that also answers the race's port, so switching or setting it through the port switches
// or sets the real thing.
#include <string>
#include <vector>

#include "content/cars/car_models.h"
#include "content/cars/car_template.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/vehicle_ports.h"

namespace content {

// The vehicle root on the car's root object. It also holds the car still while its wheel chocks
// are in place, and gives a robot the handling of its catalogue record once the race knows which
// robot it is.
class RaceVehicle final : public platform::VehicleRoot, public port::VehiclePort {
  public:
    explicit RaceVehicle(CarRole role) : role_(role) {}
    CarRole role() const { return role_; }

    float speed() const override { return VehicleRoot::speed(); }
    float throttle_input() const override { return inputs().throttle; }
    float brake_input() const override { return inputs().brake; }
    bool reversing() const override { return VehicleRoot::reversing(); }
    bool brake_is_reverse() const override { return VehicleRoot::brake_is_reverse(); }
    void set_throttle(float v) override { VehicleRoot::set_throttle(v); }
    void set_brake(float v) override { VehicleRoot::set_brake(v); }
    void set_handbrake(float v) override { VehicleRoot::set_handbrake(v); }
    void set_boost(bool on) override { VehicleRoot::set_boost(on); }
    void set_steering(float v) override { VehicleRoot::set_steering(v); }
    void set_yaw(float v) override { VehicleRoot::set_yaw(v); }
    void set_pitch(float v) override { VehicleRoot::set_pitch(v); }
    // The physics puts the body where the object was moved, at rest.
    void place(const glm::vec3& position, const glm::quat& rotation) override;

    void on_fixed_update() override;
    // The player's car goes back through the track aids' reset, a robot onto its path.
    void recover() override;

  private:
    bool held_by_chocks();
    void resolve_robot();

    CarRole role_;
    bool resolved_ = false;
    bool chocks_found_ = false;
    std::vector<platform::ObjectHandle> chocks_;
};

class RaceEngineModel final : public platform::EngineModel, public port::EngineModelPort {
  public:
    void set_torque_curve(const std::vector<port::TorqueKey>& keys) override;
    bool shifting() const override { return EngineModel::shifting(); }
    bool pitch_increase_between_shifts() const override;
    float shift_delay() const override;
    float shift_time() const override;
    float top_engine_speed() const override { return max_engine_speed(); }
    float feedback_rpm() const override { return EngineModel::feedback_rpm(); }
    bool ignition() const override;
    float health() const override;
    float min_pitch() const override;
    float max_pitch() const override;
    float damage_pitch_wiggle() const override;
    // The keys last handed over.
    const std::vector<port::TorqueKey>& keys() const { return keys_; }

  private:
    const platform::EngineState* state() const;
    const platform::Gearbox* gearbox() const;
    std::vector<port::TorqueKey> keys_;
};

class RaceGearbox final : public platform::GearboxState, public port::GearboxPort {
  public:
    int gear() const override { return GearboxState::gear(); }
};

class RaceAiDriver final : public platform::AiDriverBehaviour, public port::AiDriverPort {
  public:
    void set_driving(bool on) override { set_enabled(on); }
    bool driving() const override { return enabled(); }
    void set_target(platform::ObjectHandle t) override { AiDriverBehaviour::target = t; }
    platform::ObjectHandle target() const override { return AiDriverBehaviour::target; }
};

class RaceDrivingInput final : public platform::DrivingInputBehaviour, public port::KeyboardInputPort {};

class RaceFollowCamera final : public platform::FollowCameraBehaviour, public port::FollowCameraPort {
  public:
    void set_target(platform::ObjectHandle t) override { target = t; }
    void set_height(float metres) override { height = metres; }
    void set_distance(float metres) override { distance = metres; }
};

// What the on-screen driving buttons hold. On a desktop the keys press them (arrows or WASD, space,
// shift), and the automation driver's driving values add to them.
class RaceTouchButtons final : public platform::TouchButtons, public port::TouchButtonsPort {
  public:
    // What the on-screen buttons hold down right now; the keys add to it.
    platform::TouchButtonState pressed{};
    float throttle() const override { return state.throttle; }
    float brake() const override { return state.brake; }
    float steering() const override { return state.steering; }
    float handbrake() const override { return state.handbrake; }
    bool boost() const override { return state.boost; }
};

// Presses the button holder's buttons from the keys every frame, and every physics step so that
// what the on-screen buttons hold reaches the car in the step it was pressed in.
class RaceKeysToButtons final : public platform::Behaviour {
  public:
    void on_update() override;
    void on_fixed_update() override { on_update(); }
};

class RaceJoystick final : public platform::OnScreenJoystickComponent, public port::JoystickPort {
  public:
    const std::string& joystick_name() const override { return name; }
    float horizontal() const override { return stick.horizontal; }
};

// Gives a car template its race components: vehicle root, engine model, gearbox, artificial
// driver and sensors, and for the player's car the input components and the engine-sound bridge.
void fit_race_car(platform::SceneObject& root, const CarModel& model, CarRole role);

}  // namespace content
