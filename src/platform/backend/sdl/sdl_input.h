#pragma once
// SDL events into the engine's Input: keys, the mouse as pointer and as touch 0, fingers as
// further touches, game controllers (plugged in and out while running), and a tilt made from the
// steering keys on machines without an accelerometer.
#include <map>
#include <memory>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include "platform/input/input.h"

namespace platform::sdl {

std::optional<Key> key_from_scancode(SDL_Scancode scancode);

// Tilt the steering keys stand in for: leaning up to `max_lean` g sideways, reached in
// 1 / `rate` seconds and released as fast.
struct TiltEmulation {
    float max_lean = 0.6f;
    float rate = 4.0f;
};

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

  private:
    struct ControllerCloser {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    struct Controller {
        std::unique_ptr<SDL_GameController, ControllerCloser> handle;
        std::size_t slot = 0;
    };
    void add_controller(int device_index, Input& input);
    void remove_controller(SDL_JoystickID id, Input& input);
    void touch(Input& input, int id, glm::vec2 position, TouchPhase phase);

    TiltEmulation tilt_;
    float lean_ = 0.0f;
    bool mouse_touching_ = false;
    std::map<SDL_JoystickID, Controller> controllers_;
};

}  // namespace platform::sdl
