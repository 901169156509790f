#pragma once
// The vehicle package's pieces as scene components of a race car, built on the engine's vehicle
// model and artificial driver: what the race code finds through its vehicle ports. Outside a race
// scene (a menu with a drivable template) they stay inert.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/cars/car_models.h"
#include "content/cars/car_template.h"
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/physics/physics_types.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle.h"
#include "race/puertos_vehiculo.h"

namespace content {

// The car's body on its wheels and its artificial driver, on the car's root object.
class RaceCar final : public platform::Behaviour, public puerto::VehiclePort, public puerto::AiDriverPort {
  public:
    RaceCar(CarModel model, CarRole role);
    ~RaceCar() override;

    // The vehicle model; nullptr until the first physics step of a race scene.
    platform::Vehicle* vehicle() const { return vehicle_.get(); }
    platform::AiDriver* driver() const { return driver_.get(); }
    CarRole role() const { return role_; }
    void set_torque_keys(const std::vector<puerto::TorqueKey>& keys);
    const std::vector<puerto::TorqueKey>& torque_keys() const { return keys_; }
    // Builds the vehicle now if the scene has race physics; false when it has none.
    bool ensure_vehicle();

    // puerto::VehiclePort
    float speed() const override;
    float throttle_input() const override;
    float brake_input() const override;
    bool reversing() const override;
    bool brake_is_reverse() const override;
    void set_throttle(float value) override { inputs().throttle = value; }
    void set_brake(float value) override { inputs().brake = value; }
    void set_handbrake(float value) override { inputs().handbrake = value; }
    void set_boost(bool on) override { inputs().boost = on; }
    void set_steering(float value) override { inputs().steering = value; }
    void set_yaw(float value) override { inputs().yaw = value; }
    void set_pitch(float value) override { inputs().pitch = value; }
    void place(const glm::vec3& position, const glm::quat& rotation) override;

    // puerto::AiDriverPort
    void set_driving(bool on) override { driving_ = on; }
    bool driving() const override { return driving_; }
    void set_target(platform::ObjectHandle target) override { target_ = target; }
    platform::ObjectHandle target() const override { return target_; }

    void on_fixed_update() override;
    void on_update() override;

  private:
    platform::VehicleInputs& inputs() { return vehicle_ ? vehicle_->inputs() : pending_inputs_; }
    const platform::VehicleInputs& inputs() const { return vehicle_ ? vehicle_->inputs() : pending_inputs_; }
    platform::VehicleSpec resolve_spec() const;
    bool held_by_chocks() const;
    void sync_object();

    CarModel model_;
    CarRole role_;
    std::unique_ptr<platform::Vehicle> vehicle_;
    std::unique_ptr<platform::AiDriver> driver_;
    platform::VehicleInputs pending_inputs_{};
    std::vector<puerto::TorqueKey> keys_;
    platform::ObjectHandle target_;
    platform::SensorId front_{};
    platform::SensorId roof_{};
    bool driving_ = false;
    bool tried_ = false;
};

// The engine model, drive-force output and engine of the car's "engine" object.
class RaceEngine final : public platform::Component, public puerto::EngineModelPort {
  public:
    void set_torque_curve(const std::vector<puerto::TorqueKey>& keys) override;
    bool shifting() const override;
    bool pitch_increase_between_shifts() const override;
    float shift_delay() const override;
    float shift_time() const override;
    float top_engine_speed() const override;
    float feedback_rpm() const override;
    bool ignition() const override;
    float health() const override;
    float min_pitch() const override;
    float max_pitch() const override;
    float damage_pitch_wiggle() const override;

  private:
    RaceCar* car() const;
    platform::Vehicle* vehicle() const;
};

// The gearbox of the car's "transmission" object.
class RaceGearbox final : public platform::Component, public puerto::GearboxPort {
  public:
    int gear() const override;
};

// Keyboard and gamepad: arrows or WASD, space for the handbrake, shift for the boost; the automation
// driver's driving values add to them.
class RaceKeyboardInput final : public platform::Behaviour, public puerto::KeyboardInputPort {
  public:
    void on_fixed_update() override;
};

// Keeps the main camera behind and above its target.
class RaceFollowCamera final : public platform::Behaviour, public puerto::FollowCameraPort {
  public:
    void set_target(platform::ObjectHandle target) override { target_ = target; }
    void set_height(float metres) override { height_ = metres; }
    void set_distance(float metres) override { distance_ = metres; }
    platform::ObjectHandle target() const { return target_; }
    void on_update() override;

  private:
    platform::ObjectHandle target_;
    float height_ = 2.0f;
    float distance_ = 5.5f;
};

// What the on-screen driving buttons hold. On a desktop the keys press them (arrows or WASD, space,
// shift), and the automation driver's driving values add to them.
class RaceTouchButtons final : public platform::Behaviour, public puerto::TouchButtonsPort {
  public:
    void on_update() override;

    float throttle_value = 0.0f;
    float brake_value = 0.0f;
    float steering_value = 0.0f;
    float handbrake_value = 0.0f;
    bool boost_value = false;
    float throttle() const override { return throttle_value; }
    float brake() const override { return brake_value; }
    float steering() const override { return steering_value; }
    float handbrake() const override { return handbrake_value; }
    bool boost() const override { return boost_value; }
};

// The on-screen joystick, registered by its name.
class RaceJoystick final : public platform::Component, public puerto::JoystickPort {
  public:
    explicit RaceJoystick(std::string name) : name_(std::move(name)) {}
    float axis = 0.0f;
    const std::string& joystick_name() const override { return name_; }
    float horizontal() const override { return axis; }

  private:
    std::string name_;
};

// Gives a car template its race components: physics and driver, engine, gearbox, and for the
// player's car the input components and the engine-sound bridge.
void fit_race_car(platform::SceneObject& root, const CarModel& model, CarRole role);

}  // namespace content
