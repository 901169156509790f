#pragma once
// Driving input sources of the vehicle package: keyboard and gamepad mapped onto a car's inputs,
// the state holder the on-screen buttons write, and on-screen joysticks found by name ("Volante").
#include <map>
#include <string>

#include "platform/vehicle/vehicle.h"

namespace platform {

class Input;

struct DrivingKeys {
    bool up = false, down = false, left = false, right = false;  // arrows or W, S, A, D
    bool space = false;                                          // handbrake
    bool shift = false;                                          // boost
};

struct GamepadDriving {
    bool connected = false;
    float steer = 0.0f;     // left stick x, -1..1
    float throttle = 0.0f;  // right trigger, 0..1
    float brake = 0.0f;     // left trigger, 0..1
    bool handbrake = false;
    bool boost = false;
};

// The driving keys held now, through the player's key map.
DrivingKeys read_driving_keys(const Input& input);
// The first connected gamepad: the left stick steers (a small dead zone at its centre keeps a worn
// stick from pulling), the right trigger opens the throttle, the left one brakes; A or the right
// shoulder is the handbrake, X or the left shoulder the boost.
GamepadDriving read_gamepad_driving(const Input& input);
inline constexpr float gamepad_steer_dead_zone = 0.08f;

// Keys steer gradually (full lock in `steer_time` seconds) and centre again when released; a
// connected gamepad's analogue values win where they are larger.
class KeyboardGamepadInput {
  public:
    bool enabled = true;
    float steer_time = 0.25f;
    // Writes the inputs for this step; does nothing while disabled.
    void apply(const DrivingKeys& keys, const GamepadDriving& pad, float dt, VehicleInputs& out);

  private:
    float steer_ = 0.0f;
};

// What the on-screen buttons set; the race's touch bridge copies it into the car every step.
struct TouchButtonState {
    float throttle = 0.0f;
    float brake = 0.0f;
    float steering = 0.0f;
    float handbrake = 0.0f;
    bool boost = false;
};

struct OnScreenJoystick {
    float horizontal = 0.0f;  // -1..1
    float vertical = 0.0f;
};

// Joysticks by name, owned by the scene's engine context (no global registry).
class JoystickRegistry {
  public:
    OnScreenJoystick& add(const std::string& name);  // throws std::invalid_argument for a taken name
    OnScreenJoystick* find(const std::string& name);
    // The horizontal axis of `name`, 0 when no such joystick is registered.
    float horizontal(const std::string& name) const;
    void remove(const std::string& name) { sticks_.erase(name); }

  private:
    std::map<std::string, OnScreenJoystick> sticks_;
};

}  // namespace platform
