#pragma once
// What the engine asks of a backend (headless, or a window with OpenGL and sound). The engine
// calls these from Engine::run_frame() in its fixed order; a backend keeps its own state.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class AudioMixer;
class Engine;

// The backend cannot do what was asked (a screenshot without a window, a failed device).
class BackendError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Backend {
  public:
    virtual ~Backend();

    virtual std::string_view name() const = 0;
    virtual bool headless() const = 0;

    // Unscaled seconds the frame that is starting lasts. Headless: a fixed figure, no waiting.
    // Windowed: waits for the target frame rate, then gives the real time since the last frame.
    virtual double next_frame_seconds(Engine& engine) = 0;
    // Step 1: window, keyboard, pointer, touch and gamepad events into engine.input(); a closed
    // window becomes engine.services().device().quit().
    virtual void poll_input(Engine& engine) = 0;
    // Step 5: the scene's world, then (after the GUI passes) the canvas widgets and the labels of
    // the GUI draw pass, then the frame goes on screen.
    virtual void draw_world(Engine& engine) = 0;
    virtual void draw_ui(Engine& engine) = 0;
    virtual void present(Engine& engine) = 0;
    // The last presented frame as a PNG file; BackendError when the backend has no pictures.
    virtual void save_screenshot(Engine& engine, const std::filesystem::path& png_path) = 0;
    // The mixer the engine owns for this backend's sound output.
    virtual std::unique_ptr<AudioMixer> create_mixer() = 0;
};

}  // namespace platform
