#include "platform/vehicle/driving_input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

void KeyboardGamepadInput::apply(const DrivingKeys& keys, const GamepadDriving& pad, float dt,
                                 VehicleInputs& out) {
    if (!enabled) {
        return;
    }
    const float want = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
    const float rate = dt / std::max(steer_time, 1e-3f);
    if (want != 0.0f) {
        steer_ = std::clamp(steer_ + want * rate, -1.0f, 1.0f);
    } else {
        steer_ = steer_ > 0.0f ? std::max(0.0f, steer_ - rate) : std::min(0.0f, steer_ + rate);
    }
    float steer = steer_;
    float throttle = keys.up ? 1.0f : 0.0f;
    float brake = keys.down ? 1.0f : 0.0f;
    bool handbrake = keys.space;
    bool boost = keys.shift;
    if (pad.connected) {
        if (std::fabs(pad.steer) > std::fabs(steer)) {
            steer = std::clamp(pad.steer, -1.0f, 1.0f);
        }
        throttle = std::max(throttle, std::clamp(pad.throttle, 0.0f, 1.0f));
        brake = std::max(brake, std::clamp(pad.brake, 0.0f, 1.0f));
        handbrake = handbrake || pad.handbrake;
        boost = boost || pad.boost;
    }
    out.steering = steer;
    out.throttle = throttle;
    out.brake = brake;
    out.handbrake = handbrake ? 1.0f : 0.0f;
    out.boost = boost;
}

OnScreenJoystick& JoystickRegistry::add(const std::string& name) {
    const auto [it, fresh] = sticks_.try_emplace(name);
    if (!fresh) {
        throw std::invalid_argument("joystick \"" + name + "\" is registered already");
    }
    return it->second;
}

OnScreenJoystick* JoystickRegistry::find(const std::string& name) {
    const auto it = sticks_.find(name);
    return it == sticks_.end() ? nullptr : &it->second;
}

float JoystickRegistry::horizontal(const std::string& name) const {
    const auto it = sticks_.find(name);
    return it == sticks_.end() ? 0.0f : std::clamp(it->second.horizontal, -1.0f, 1.0f);
}

}  // namespace platform
