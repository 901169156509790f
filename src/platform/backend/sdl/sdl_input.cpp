#include "platform/backend/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

SdlInput::SdlInput(TiltEmulation tilt) : tilt_(tilt) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // No controller support: keyboard and mouse still work.
        SDL_ClearError();
    }
}

SdlInput::~SdlInput() {
    controllers_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::begin_frame(Input& input) {
    auto& touches = input.touches();
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
    });
    for (Touch& t : touches) {
        t.phase = TouchPhase::stationary;
        t.delta = {0.0f, 0.0f};
    }
}

void SdlInput::touch(Input& input, int id, glm::vec2 position, TouchPhase phase) {
    auto& touches = input.touches();
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; });
    if (phase == TouchPhase::began) {
        if (it != touches.end())
            touches.erase(it);
        touches.push_back({id, position, {0.0f, 0.0f}, TouchPhase::began});
        return;
    }
    if (it == touches.end())
        return;
    it->delta += position - it->position;
    it->position = position;
    // A touch that began this frame stays "began" until the engine has seen it.
    if (phase == TouchPhase::moved && it->phase == TouchPhase::began)
        return;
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
    controllers_[id] = Controller{std::unique_ptr<SDL_GameController, ControllerCloser>(c), slot};
}

void SdlInput::remove_controller(SDL_JoystickID id, Input& input) {
    auto it = controllers_.find(id);
    if (it == controllers_.end())
        return;
    auto& pads = input.gamepads();
    if (it->second.slot < pads.size())
        pads[it->second.slot] = Gamepad{};
    controllers_.erase(it);
}

bool SdlInput::handle(const SDL_Event& e, Input& input, int window_width, int window_height) {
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
            if (mouse_touching_)
                touch(input, 0, input.pointer_position(), TouchPhase::moved);
            break;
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
            input.gamepads()[it->second.slot].buttons.set(e.cbutton.button,
                                                          e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
    }
    return true;
}

void SdlInput::end_frame(Input& input, float dt) {
    const bool left = input.key(Key::left) || input.key(Key::a);
    const bool right = input.key(Key::right) || input.key(Key::d);
    const float target = (right ? tilt_.max_lean : 0.0f) - (left ? tilt_.max_lean : 0.0f);
    // Only while the keys lean the device (or it is still coming back) does this write the tilt, so
    // a tilt set by the automation driver is left alone.
    if (target == 0.0f && lean_ == 0.0f)
        return;
    const float step = tilt_.max_lean * tilt_.rate * std::max(dt, 0.0f);
    lean_ = lean_ < target ? std::min(lean_ + step, target) : std::max(lean_ - step, target);
    input.set_tilt({lean_, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - lean_ * lean_))});
}

}  // namespace platform::sdl
