#pragma once
// The windowed backend: an SDL2 window with OpenGL, SDL2_ttf text, sound through SDL's audio
// queue, and keyboard, mouse, touch and game-controller input.
#include <cstdint>
#include <filesystem>
#include <memory>

#include <epoxy/gl.h>

#include "platform/backend/sdl/sdl_audio_mixer.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/core/backend.h"
#include "platform/render/graphics_quality.h"
#include "platform/render/scene_gather.h"
#include "platform/render/widget_look.h"

namespace platform::sdl {

class GlRenderTarget;
class SceneRenderer;
class TextRasteriser;
class UiRenderer;

struct SdlBackendOptions {
    WindowOptions window;
    // Waits out the rest of each frame to hold the target frame rate; off for benchmarks.
    bool frame_cap = true;
    // Above zero, every frame lasts exactly this long and nothing waits for the clock (no frame
    // cap, no vsync), as headless: the same run gives the same pictures.
    double fixed_frame_seconds = 0.0;
    // The game asks for full screen (as phones are); on a desktop that is honoured only when the
    // player allows it, otherwise the window takes the requested size.
    bool allow_fullscreen = false;
    // Off gives a silent mixer without asking for a sound card.
    bool audio = true;
    std::filesystem::path font_folder = "/usr/share/fonts/truetype/dejavu";
    TiltEmulation tilt;
    WidgetLook look;
    // Automatic measures the first race frames and picks; the environment variable
    // CIRCUITO_GRAPHICS (auto, low, high) sets it when this is left automatic. Runs with a fixed
    // frame length draw on high unless told otherwise, so that their pictures repeat.
    GraphicsQuality graphics = GraphicsQuality::automatic;
};

class SdlBackend final : public Backend {
  public:
    // Throws BackendError naming the cause when no window or GL context can be made or the fonts
    // are missing. A missing sound card is not an error: the game runs silent.
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;

    std::string_view name() const override { return "sdl"; }
    bool headless() const override { return false; }

    double next_frame_seconds(Engine& engine) override;
    void poll_input(Engine& engine) override;
    void draw_world(Engine& engine) override;
    void draw_ui(Engine& engine) override;
    void present(Engine& engine) override;
    void save_screenshot(Engine& engine, const std::filesystem::path& png_path) override;
    std::unique_ptr<AudioMixer> create_mixer() override;

    SdlWindow& window() { return *window_; }
    SdlInput& input() { return *input_; }
    SceneRenderer& scene_renderer() { return *scene_; }
    // Frames put on screen so far.
    std::uint64_t frames_presented() const { return frames_presented_; }

  private:
    void apply_screen_settings(Engine& engine);
    void draw_world_into(Engine& engine, GLuint framebuffer, int width, int height);
    void draw_ui_into(Engine& engine, GLuint framebuffer, int width, int height);

    SdlBackendOptions options_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<TextRasteriser> text_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    // Screenshots are drawn here.
    std::unique_ptr<GlRenderTarget> frame_;
    RenderCache render_cache_;
    Engine* engine_ = nullptr;  // not owning: set by the engine's calls, for picture lookups
    std::uint64_t last_counter_ = 0;
    std::uint64_t frames_presented_ = 0;
    int seen_resolution_changes_ = -1;
    int seen_vsync_ = -1;
    bool has_frame_ = false;
};

}  // namespace platform::sdl
