/*
 * Ties the window, renderers, input and audio to the engine's frame loop: time is measured, input
 * polled, the world and interface drawn, then the frame presented. These calls also store the
 * engine, because the picture lookup shared by both renderers reads engine_ when it is called.
 * World and interface drawing take a framebuffer, so the same code serves the window and the
 * offscreen target of a screenshot. GL objects depend on the window's context, which fixes the
 * order of construction and release.
 */
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backend/sdl/gl_render_target.h"
#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/pass_clock.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/backend/sdl/sdl_audio_mixer.h"
#include "platform/backend/sdl/text_rasteriser.h"
#include "platform/backend/sdl/ui_renderer.h"
#include "platform/engine.h"
#include "platform/render/scene_gather.h"
#include "platform/render/ui_gather.h"

namespace platform::sdl {

namespace {
// A frame longer than this (a breakpoint, a dragged window) counts as this long.
constexpr double longest_frame_seconds = 0.25;
}  // namespace

// The window comes first because the renderers need its GL context; ui_ follows scene_ and text_
// because it is built from both.
SdlBackend::SdlBackend(SdlBackendOptions options) : options_(std::move(options)) {
    try {
        window_ = std::make_unique<SdlWindow>(options_.window);
        text_ = std::make_unique<TextRasteriser>(options_.font_folder);
        const PictureSource pictures = [this](std::string_view path) -> const Picture& {
            if (engine_ == nullptr)
                throw BackendError("a picture was asked for before the first frame");
            return engine_->resources().picture(path);
        };
        scene_ = std::make_unique<SceneRenderer>(window_->flavour(), pictures);
        ui_ = std::make_unique<UiRenderer>(window_->flavour(), *scene_, *text_, pictures);
        // An explicit option wins, then the environment variable, then high for fixed-step runs;
        // the renderer receives automatic only when all of these leave the choice open.
        GraphicsQuality quality = options_.graphics;
        if (quality == GraphicsQuality::automatic) {
            GraphicsQuality from_environment = GraphicsQuality::automatic;
            if (parse_graphics_quality(std::getenv("CIRCUITO_GRAPHICS"), from_environment)) {
                quality = from_environment;
            }
        }
        // Repeatable pictures cannot hang on a measurement of this machine.
        if (quality == GraphicsQuality::automatic && options_.fixed_frame_seconds > 0.0) {
            quality = GraphicsQuality::high;
        }
        scene_->set_quality(quality);
    } catch (const BackendError&) {
        throw;
    } catch (const std::exception& e) {
        // A constructor that throws never reaches the destructor, so the GL owners are let go here
        // before the window that holds their context.
        ui_.reset();
        scene_.reset();
        window_.reset();
        throw BackendError(std::string("the window cannot start: ") + e.what());
    }
    input_ = std::make_unique<SdlInput>(options_.tilt);
    last_counter_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    // GL objects go before their context.
    frame_.reset();
    // ui_ was given scene_ and text_, so it goes before both.
    ui_.reset();
    scene_.reset();
    text_.reset();
    input_.reset();
    window_.reset();
}

double SdlBackend::next_frame_seconds(Engine& engine) {
    engine_ = &engine;
    // Fixed steps return at once, without waiting or reading the clock, so the time the game sees
    // does not depend on the machine's speed.
    if (options_.fixed_frame_seconds > 0.0) {
        return options_.fixed_frame_seconds;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const int fps = engine.services().screen().target_frame_rate();
    if (options_.frame_cap && fps > 0) {
        const double target = 1.0 / fps;
        for (;;) {
            const double elapsed =
                static_cast<double>(SDL_GetPerformanceCounter() - last_counter_) / frequency;
            if (elapsed >= target)
                break;
            const double left_ms = (target - elapsed) * 1000.0;
            // Sleep most of the wait; the last millisecond is spun for an even pace.
            if (left_ms > 1.5) {
                // At 60 fps with 10 ms gone, 6.67 ms are left and the delay is cut down to 5 ms.
                // The loop then measures again, so an early or late wake-up is accounted for.
                SDL_Delay(static_cast<Uint32>(left_ms - 1.0));
            }
        }
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - last_counter_) / frequency;
    // The next frame is measured from here even when this one is clamped: a stall of 2 seconds is
    // reported as 0.25 and the rest is dropped, not carried over.
    last_counter_ = now;
    return std::clamp(seconds, 0.0, longest_frame_seconds);
}

void SdlBackend::apply_screen_settings(Engine& engine) {
    Screen& screen = engine.services().screen();
    if (screen.resolution_changes() != seen_resolution_changes_) {
        // Before the game has asked for a mode the window keeps the one it opened with.
        if (seen_resolution_changes_ >= 0 || screen.resolution_changes() > 0) {
            window_->set_mode(screen.width(), screen.height(),
                              screen.fullscreen() && options_.allow_fullscreen);
        }
        // Pointer positions are mapped onto the canvas with the screen's size, so it has to be the
        // window's real one (a full screen takes the desktop's).
        if (screen.width() != window_->width() || screen.height() != window_->height() ||
            screen.fullscreen() != window_->fullscreen()) {
            screen.set_resolution(window_->width(), window_->height(), window_->fullscreen(),
                                  screen.refresh_rate());
        }
        // The count is read again after set_resolution, so a change made by the correction above
        // is not taken for a new request on the next frame.
        seen_resolution_changes_ = screen.resolution_changes();
    }
    // Uncapped and fixed-step runs ask for no vsync, so that the swap does not hold them to the
    // display's pace.
    const bool paced = options_.frame_cap && options_.fixed_frame_seconds <= 0.0;
    const int vsync = paced ? screen.vsync_count() : 0;
    if (vsync != seen_vsync_) {
        seen_vsync_ = vsync;
        window_->set_vsync(vsync > 0);
    }
}

void SdlBackend::poll_input(Engine& engine) {
    engine_ = &engine;
    apply_screen_settings(engine);
    Input& in = engine.input();
    input_->begin_frame(in);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // A false result asks the game to quit, yet the loop goes on, so the queue is drained and
        // end_frame still runs.
        if (!input_->handle(event, in, window_->width(), window_->height()))
            engine.services().device().quit();
    }
    input_->end_frame(in, engine.clock().unscaled_delta());
}

void SdlBackend::draw_world_into(Engine& engine, GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const RenderFrame frame = gather_render_frame(engine, &render_cache_);
    scene_->draw(frame, width, height, framebuffer);
}

void SdlBackend::draw_ui_into(Engine& engine, GLuint framebuffer, int width, int height) {
    // The gather step gets the window's size while drawing gets the target's pixels. The two can
    // differ on high-density displays, where a window 1280 wide may have 2560 pixels across.
    UiGatherOptions options;
    options.screen_width = window_->width();
    options.screen_height = window_->height();
    options.look = options_.look;
    const UiDrawList list = gather_ui(engine, options);
    ui_->draw(list, width, height, framebuffer);
    PassClock::instance().mark("ui");
}

void SdlBackend::draw_world(Engine& engine) {
    engine_ = &engine;
    draw_world_into(engine, 0, window_->drawable_width(), window_->drawable_height());
}

void SdlBackend::draw_ui(Engine& engine) {
    engine_ = &engine;
    draw_ui_into(engine, 0, window_->drawable_width(), window_->drawable_height());
}

void SdlBackend::present(Engine& engine) {
    engine_ = &engine;
    window_->swap();
    PassClock::instance().mark("present");
    PassClock::instance().end_frame();
    // Unlocks save_screenshot, which throws until a first frame has been presented.
    has_frame_ = true;
    ++frames_presented_;
}

void SdlBackend::save_screenshot(Engine& engine, const std::filesystem::path& png_path) {
    engine_ = &engine;
    if (!has_frame_) {
        throw BackendError("no frame has been presented yet to save as " + png_path.string());
    }
    // What a window shows after a swap cannot be read back, so the frame is drawn once more
    // offscreen; nothing has run since it was presented, so it is the same picture.
    const int w = window_->drawable_width();
    const int h = window_->drawable_height();
    // The offscreen target is kept between screenshots and rebuilt only when the drawable size
    // changes.
    if (!frame_ || frame_->width() != w || frame_->height() != h) {
        frame_ = std::make_unique<GlRenderTarget>(w, h);
    }
    draw_world_into(engine, frame_->framebuffer(), w, h);
    draw_ui_into(engine, frame_->framebuffer(), w, h);
    try {
        write_png(png_path, read_framebuffer(w, h, frame_->framebuffer()));
    } catch (const std::runtime_error& e) {
        throw BackendError(e.what());
    }
    // read_framebuffer leaves the offscreen target bound, so the window's framebuffer is restored
    // for later GL calls.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::unique_ptr<AudioMixer> SdlBackend::create_mixer() {
    return std::make_unique<SdlAudioMixer>(options_.audio);
}

}  // namespace platform::sdl
