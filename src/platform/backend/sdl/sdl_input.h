#pragma once
// SDL events into the engine's Input: keys, the mouse as pointer and as touch 0, fingers as
// further touches, game controllers (plugged in and out while running, with their motion sensor
// when they have one), and the tilt: the device's accelerometer where there is one, else a
// stand-in that the steering keys, a right-button mouse drag or a gamepad stick lean smoothly.
#include <map>
#include <memory>
#include <set>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_sensor.h>
#include <SDL_video.h>

#include "platform/input/input.h"

namespace platform::sdl {

std::optional<Key> key_from_scancode(SDL_Scancode scancode);

// The tilt stand-in: leaning up to `max_lean` g sideways. The lean follows what the keys, mouse or
// stick ask for as a hand would, without jumps in position or speed (a critically damped spring of
// angular frequency `stiffness`: nine tenths of the way in about a third of a second), so the change
// from one physics step to the next stays as small as a hand tilting a phone makes it, and the tilt
// steering's weight on that change (deltaFactor) kicks no harder than on a phone.
struct TiltEmulation {
    float max_lean = 0.6f;
    float stiffness = 12.0f;  // 1/s
    // Window widths of right-button mouse drag for full lean.
    float mouse_span = 0.25f;
    // Stick travel ignored around its centre.
    float stick_dead_zone = 0.15f;
};

// A value that follows a target as a critically damped spring, solved exactly for any step.
struct LeanSpring {
    float position = 0.0f;
    float velocity = 0.0f;
    void step(float target, float dt, float stiffness);
    bool at_rest(float target) const;
};

// SDL accelerometer readings (m/s^2, the reaction to gravity) into the engine's tilt (g, screen
// axes, lying flat face up (0, 0, -1)): a phone's sensor in its natural axes for the screen's
// orientation, and a game controller's sensor (held in front of the player; lying flat it reads
// as a phone lying flat).
glm::vec3 device_acceleration_to_tilt(const float data[3], SDL_DisplayOrientation orientation);
glm::vec3 gamepad_acceleration_to_tilt(const float data[3]);

class SdlInput {
  public:
    explicit SdlInput(TiltEmulation tilt = {});
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Before the events of a frame: touches that ended last frame go, the rest become stationary.
    void begin_frame(Input& input);
    // Returns false for a request to close the window.
    bool handle(const SDL_Event& event, Input& input, int window_width, int window_height);
    // After the events: the emulated tilt moves on by `dt` seconds.
    void end_frame(Input& input, float dt);

    std::size_t open_controllers() const { return controllers_.size(); }
    bool has_device_accelerometer() const { return sensor_ != nullptr; }

  private:
    struct ControllerCloser {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    struct SensorCloser {
        void operator()(SDL_Sensor* s) const { SDL_SensorClose(s); }
    };
    struct Controller {
        std::unique_ptr<SDL_GameController, ControllerCloser> handle;
        std::size_t slot = 0;
    };
    void add_controller(int device_index, Input& input);
    void remove_controller(SDL_JoystickID id, Input& input);
    void touch(Input& input, int id, glm::vec2 position, TouchPhase phase);

    float stand_in_target(const Input& input) const;

    TiltEmulation tilt_;
    LeanSpring lean_;
    bool mouse_touching_ = false;
    bool mouse_dragging_ = false;
    float drag_from_x_ = 0.0f;
    float drag_x_ = 0.0f;
    int window_width_ = 1;
    // Touches that began and ended within one poll: they end in the next frame, so the press counts.
    std::set<int> end_next_frame_;
    std::map<SDL_JoystickID, Controller> controllers_;
    std::unique_ptr<SDL_Sensor, SensorCloser> sensor_;
    bool sensor_subsystem_ = false;
    bool platform_checked_ = false;
};

}  // namespace platform::sdl
