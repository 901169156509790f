#include "platform/backend/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace platform::sdl {

std::optional<Key> key_from_scancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::a) + (s - SDL_SCANCODE_A));
    }
    // SDL puts 0 after 9; the engine's keys run 0..9.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::digit_1) + (s - SDL_SCANCODE_1));
    }
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::f1) + (s - SDL_SCANCODE_F1));
    }
    switch (s) {
        case SDL_SCANCODE_0:
            return Key::digit_0;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // Android's Back key
            return Key::escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::enter;
        case SDL_SCANCODE_SPACE:
            return Key::space;
        case SDL_SCANCODE_TAB:
            return Key::tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::backspace;
        case SDL_SCANCODE_UP:
            return Key::up;
        case SDL_SCANCODE_DOWN:
            return Key::down;
        case SDL_SCANCODE_LEFT:
            return Key::left;
        case SDL_SCANCODE_RIGHT:
            return Key::right;
        case SDL_SCANCODE_LSHIFT:
            return Key::left_shift;
        case SDL_SCANCODE_RSHIFT:
            return Key::right_shift;
        case SDL_SCANCODE_LCTRL:
            return Key::left_control;
        case SDL_SCANCODE_RCTRL:
            return Key::right_control;
        case SDL_SCANCODE_LALT:
            return Key::left_alt;
        case SDL_SCANCODE_RALT:
            return Key::right_alt;
        default:
            return std::nullopt;
    }
}

void LeanSpring::step(float target, float dt, float stiffness) {
    if (dt <= 0.0f) {
        return;
    }
    // x(t) = T + (e0 + (v0 + w e0) t) e^(-w t) for the offset e from the target.
    const float w = stiffness;
    const float e0 = position - target;
    const float c = velocity + w * e0;
    const float decay = std::exp(-w * dt);
    position = target + (e0 + c * dt) * decay;
    velocity = (c - w * (e0 + c * dt)) * decay;
    if (at_rest(target)) {
        position = target;
        velocity = 0.0f;
    }
}

bool LeanSpring::at_rest(float target) const {
    // A thousandth of a g is far below what a hand or the steering can tell.
    return std::fabs(position - target) < 1e-3f && std::fabs(velocity) < 1e-2f;
}

glm::vec3 device_acceleration_to_tilt(const float d[3], SDL_DisplayOrientation orientation) {
    // The sensor reads the push that holds the device up; the engine's tilt is gravity's pull.
    // Natural (portrait) axes: x to the right edge, y to the top edge, z out of the screen.
    float x = d[0];
    float y = d[1];
    switch (orientation) {
        case SDL_ORIENTATION_LANDSCAPE:  // the right edge up
            x = -d[1];
            y = d[0];
            break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:  // the left edge up
            x = d[1];
            y = -d[0];
            break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            x = -d[0];
            y = -d[1];
            break;
        default:
            break;
    }
    return glm::vec3{x, y, d[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
}

glm::vec3 gamepad_acceleration_to_tilt(const float d[3]) {
    // A controller's axes: x to the right, y up out of its face, z towards the player. Its face
    // plays the phone's screen, the far edge the phone's top.
    const float phone[3] = {d[0], -d[2], d[1]};
    return device_acceleration_to_tilt(phone, SDL_ORIENTATION_PORTRAIT);
}

SdlInput::SdlInput(TiltEmulation tilt) : tilt_(tilt) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // No controller support: keyboard and mouse still work.
        SDL_ClearError();
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        sensor_subsystem_ = true;
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                sensor_.reset(SDL_SensorOpen(i));
                if (sensor_) {
                    break;
                }
            }
        }
    } else {
        SDL_ClearError();
    }
}

SdlInput::~SdlInput() {
    controllers_.clear();
    sensor_.reset();
    if (sensor_subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::begin_frame(Input& input) {
    if (!platform_checked_) {
        // A phone or tablet is a touch screen from the start; a desktop waits for a finger.
        const std::string_view platform = SDL_GetPlatform();
        if (platform == "Android" || platform == "iOS") {
            input.set_touch_seen(true);
        }
        platform_checked_ = true;
    }
    auto& touches = input.touches();
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
    });
    for (Touch& t : touches) {
        t.phase = end_next_frame_.contains(t.id) ? TouchPhase::ended : TouchPhase::stationary;
        t.delta = {0.0f, 0.0f};
    }
    end_next_frame_.clear();
}

void SdlInput::touch(Input& input, int id, glm::vec2 position, TouchPhase phase) {
    auto& touches = input.touches();
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; });
    if (phase == TouchPhase::began) {
        end_next_frame_.erase(id);
        if (it != touches.end())
            touches.erase(it);
        touches.push_back({id, position, {0.0f, 0.0f}, TouchPhase::began});
        return;
    }
    if (it == touches.end())
        return;
    it->delta += position - it->position;
    it->position = position;
    // A touch that began this frame stays "began" until the engine has seen it; one that also
    // ended in this poll ends in the next frame.
    if (it->phase == TouchPhase::began) {
        if (phase == TouchPhase::ended || phase == TouchPhase::cancelled)
            end_next_frame_.insert(id);
        return;
    }
    it->phase = phase;
}

void SdlInput::add_controller(int device_index, Input& input) {
    if (!SDL_IsGameController(device_index))
        return;
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (c == nullptr)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (controllers_.contains(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    // Reuse the first disconnected slot so a re-plugged pad keeps its place.
    auto& pads = input.gamepads();
    std::size_t slot = 0;
    while (slot < pads.size() && pads[slot].connected) ++slot;
    if (slot == pads.size())
        pads.emplace_back();
    pads[slot] = Gamepad{};
    pads[slot].connected = true;
    if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
        pads[slot].has_accelerometer = true;
    }
    controllers_[id] = Controller{std::unique_ptr<SDL_GameController, ControllerCloser>(c), slot};
}

void SdlInput::remove_controller(SDL_JoystickID id, Input& input) {
    auto it = controllers_.find(id);
    if (it == controllers_.end())
        return;
    auto& pads = input.gamepads();
    if (it->second.slot < pads.size()) {
        // Released first, so nothing it held stays pressed in the game.
        for (int b = 0; b < Gamepad::button_count; ++b) {
            input.set_gamepad_button(it->second.slot, b, false);
        }
        Gamepad& g = pads[it->second.slot];
        g.connected = false;
        g.axes = {};
        g.has_accelerometer = false;
        input.note_gamepad_lost();
    }
    controllers_.erase(it);
}

bool SdlInput::handle(const SDL_Event& e, Input& input, int window_width, int window_height) {
    window_width_ = std::max(window_width, 1);
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (auto key = key_from_scancode(e.key.keysym.scancode))
                input.set_key(*key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;  // fingers arrive as touches already
            input.set_pointer_position({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            drag_x_ = static_cast<float>(e.motion.x);
            if (mouse_touching_)
                touch(input, 0, input.pointer_position(), TouchPhase::moved);
            break;
        case SDL_MOUSEWHEEL: {
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.add_wheel({flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const glm::vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            input.set_pointer_position(at);
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button < 0)
                break;
            input.set_pointer_button(button, down);
            if (button == 0) {
                touch(input, 0, at, down ? TouchPhase::began : TouchPhase::ended);
                mouse_touching_ = down;
            } else if (button == 1) {
                // A right-button drag leans the tilt stand-in from where it began.
                mouse_dragging_ = down;
                drag_from_x_ = drag_x_ = at.x;
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger ids can be large; touches 1.. keep clear of the mouse's 0.
            const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);
            const glm::vec2 at{e.tfinger.x * static_cast<float>(window_width),
                               e.tfinger.y * static_cast<float>(window_height)};
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::began
                                     : e.type == SDL_FINGERUP ? TouchPhase::ended
                                                              : TouchPhase::moved;
            input.set_touch_seen(true);
            touch(input, id, at, phase);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            add_controller(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove_controller(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = controllers_.find(e.caxis.which);
            if (it == controllers_.end() || e.caxis.axis >= Gamepad::axis_count)
                break;
            const bool trigger = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                 e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            input.gamepads()[it->second.slot].axes[static_cast<std::size_t>(e.caxis.axis)] =
                trigger ? std::max(v, 0.0f) : v;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = controllers_.find(e.cbutton.which);
            if (it == controllers_.end() || e.cbutton.button >= Gamepad::button_count)
                break;
            input.set_gamepad_button(it->second.slot, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERSENSORUPDATE: {
            auto it = controllers_.find(e.csensor.which);
            if (it == controllers_.end() || e.csensor.sensor != SDL_SENSOR_ACCEL)
                break;
            input.gamepads()[it->second.slot].acceleration = gamepad_acceleration_to_tilt(e.csensor.data);
            break;
        }
        default:
            break;
    }
    return true;
}

float SdlInput::stand_in_target(const Input& input) const {
    float want =
        (input.action(Action::steer_right) ? 1.0f : 0.0f) - (input.action(Action::steer_left) ? 1.0f : 0.0f);
    if (mouse_dragging_) {
        want += (drag_x_ - drag_from_x_) / (tilt_.mouse_span * static_cast<float>(window_width_));
    }
    for (const Gamepad& g : input.gamepads()) {
        if (g.connected && !g.has_accelerometer) {
            const float x = g.axes[SDL_CONTROLLER_AXIS_LEFTX];
            const float beyond =
                std::max(std::fabs(x) - tilt_.stick_dead_zone, 0.0f) / (1.0f - tilt_.stick_dead_zone);
            want += std::copysign(beyond, x);
            break;
        }
    }
    return std::clamp(want, -1.0f, 1.0f) * tilt_.max_lean;
}

void SdlInput::end_frame(Input& input, float dt) {
    // A real sensor first: the device's own, else a game controller's.
    std::optional<glm::vec3> sensed;
    if (sensor_) {
        float data[3] = {0.0f, 0.0f, 0.0f};
        if (SDL_SensorGetData(sensor_.get(), data, 3) == 0) {
            sensed = device_acceleration_to_tilt(data, SDL_GetDisplayOrientation(0));
        }
    }
    if (!sensed) {
        for (const Gamepad& g : input.gamepads()) {
            if (g.connected && g.has_accelerometer) {
                sensed = g.acceleration;
                break;
            }
        }
    }
    const float target = stand_in_target(input);
    // Without a sensor, only while the stand-in leans (or is still coming back) does this write
    // the tilt, so a tilt set by the automation driver is left alone.
    if (!sensed && lean_.at_rest(target) && target == 0.0f && lean_.position == 0.0f) {
        return;
    }
    lean_.step(target, std::max(dt, 0.0f), tilt_.stiffness);
    if (sensed) {
        // The stand-in adds its lean to the sensor's, so keys still steer with a pad on the desk.
        glm::vec3 t = *sensed;
        t.x = std::clamp(t.x + lean_.position, -1.0f, 1.0f);
        input.set_tilt(t);
        return;
    }
    const float x = lean_.position;
    input.set_tilt({x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))});
}

}  // namespace platform::sdl
