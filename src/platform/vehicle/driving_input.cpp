/*
 * Turns keyboard and gamepad state into a car's inputs, and keeps on-screen joysticks by name. The
 * two read functions take plain snapshots of the devices, and KeyboardGamepadInput::apply merges
 * them into VehicleInputs once per step. Only the keyboard steering carries over between steps.
 * The joystick registry stands apart from that path and is queried by name.
 */
#include "platform/vehicle/driving_input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/input/input.h"

namespace platform {

DrivingKeys read_driving_keys(const Input& in) {
    DrivingKeys keys;
    keys.up = in.action(Action::throttle);
    keys.down = in.action(Action::brake);
    keys.left = in.action(Action::steer_left);
    keys.right = in.action(Action::steer_right);
    // The pad's buttons for these count in read_gamepad_driving.
    const KeyMap& map = in.key_map();
    for (int slot = 0; slot < KeyMap::slots; ++slot) {
        // A slot may have no key bound, so the optional is tested before it is read.
        if (const auto k = map.key(Action::handbrake, slot); k && in.key(*k)) {
            keys.space = true;
        }
        if (const auto k = map.key(Action::boost, slot); k && in.key(*k)) {
            keys.shift = true;
        }
    }
    return keys;
}

GamepadDriving read_gamepad_driving(const Input& in) {
    GamepadDriving pad;
    const Gamepad* g = in.first_gamepad();
    if (g == nullptr) {
        // The default has connected false, which makes apply ignore the pad.
        return pad;
    }
    const auto held = [g](Action a) {
        for (int b : gamepad_buttons(a)) {
            if (g->buttons[static_cast<std::size_t>(b)]) {
                return true;
            }
        }
        return false;
    };
    pad.connected = true;
    const float x = std::clamp(g->axes[0], -1.0f, 1.0f);
    // Rescaled so steering starts from 0 at the edge of the dead zone and still reaches 1: with a
    // zone of 0.08, x = 0.54 gives 0.46 / 0.92 = 0.5.
    const float beyond =
        std::max(std::fabs(x) - gamepad_steer_dead_zone, 0.0f) / (1.0f - gamepad_steer_dead_zone);
    pad.steer = std::copysign(beyond, x);
    pad.brake = std::clamp(g->axes[4], 0.0f, 1.0f);
    pad.throttle = std::clamp(g->axes[5], 0.0f, 1.0f);
    pad.handbrake = held(Action::handbrake);
    pad.boost = held(Action::boost);
    return pad;
}

void KeyboardGamepadInput::apply(const DrivingKeys& keys, const GamepadDriving& pad, float dt,
                                 VehicleInputs& out) {
    // Leaves both the car's inputs and the remembered steering as they were.
    if (!enabled) {
        return;
    }
    const float want = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
    // Share of full lock moved this step: dt 0.02 with steer_time 0.25 gives 0.08. The floor
    // avoids dividing by zero.
    const float rate = dt / std::max(steer_time, 1e-3f);
    if (want != 0.0f) {
        steer_ = std::clamp(steer_ + want * rate, -1.0f, 1.0f);
    } else {
        // Also runs when both steering keys are held, as they cancel out. The max and min stop the
        // wheel at 0 instead of letting it swing past.
        steer_ = steer_ > 0.0f ? std::max(0.0f, steer_ - rate) : std::min(0.0f, steer_ + rate);
    }
    float steer = steer_;
    float throttle = keys.up ? 1.0f : 0.0f;
    float brake = keys.down ? 1.0f : 0.0f;
    bool handbrake = keys.space;
    bool boost = keys.shift;
    if (pad.connected) {
        // Compared by size, not sign: keys at 0.3 and a stick at -0.5 give -0.5. steer_ keeps the
        // keys' value, so the stick never alters their ramp.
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
    // try_emplace leaves an existing stick untouched. Map nodes do not move, so the returned
    // reference holds until that name is removed.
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
    // Clamped on reading because the field is public and may be set to anything.
    return it == sticks_.end() ? 0.0f : std::clamp(it->second.horizontal, -1.0f, 1.0f);
}

}  // namespace platform
