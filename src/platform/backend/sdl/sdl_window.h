#pragma once
// The game's one window and its OpenGL context. Asks for OpenGL 3.3 core and falls back to
// OpenGL ES 3.0, so the same shaders serve desktop and Android.
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace platform::sdl {

enum class GlFlavour { desktop_330, es_300 };

struct WindowOptions {
    std::string title = "Circuito";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Offscreen and test windows stay hidden.
    bool hidden = false;
    // Tests pin one flavour to check that the shaders build under it; unset tries desktop first.
    std::optional<GlFlavour> only_flavour;
};

class SdlWindow {
  public:
    // Throws std::runtime_error naming SDL's complaint when no window or context can be made.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Applies one of the game's resolutions (or full screen) to the open window.
    void set_mode(int width, int height, bool fullscreen);
    // Off lets frames run as fast as they can (benchmarks); returns whether the driver accepted it.
    bool set_vsync(bool on);
    void swap();

    int width() const { return width_; }
    int height() const { return height_; }
    // Size in pixels of the drawable (differs from width/height on high-density screens).
    int drawable_width() const;
    int drawable_height() const;
    bool fullscreen() const { return fullscreen_; }
    GlFlavour flavour() const { return flavour_; }
    SDL_Window* handle() const { return window_.get(); }

  private:
    struct WindowCloser {
        void operator()(SDL_Window* w) const;
    };
    struct ContextCloser {
        void operator()(void* context) const;  // an SDL_GLContext
    };
    // The context goes first, then the window it draws into.
    std::unique_ptr<SDL_Window, WindowCloser> window_;
    std::unique_ptr<void, ContextCloser> context_;
    GlFlavour flavour_ = GlFlavour::desktop_330;
    int width_ = 0;
    int height_ = 0;
    bool fullscreen_ = false;
};

}  // namespace platform::sdl
