#include "app/app_backend.h"

#include <iostream>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"

namespace circuito_app {

namespace {

std::unique_ptr<platform::Backend> make_headless(const platform::Settings& settings) {
    auto backend = std::make_unique<platform::HeadlessBackend>();
    if (settings.frame_rate > 0) {
        backend->set_frame_seconds(1.0 / settings.frame_rate);
    }
    return backend;
}

}  // namespace

std::unique_ptr<platform::Backend> make_backend(const platform::Options& options,
                                                const platform::Settings& settings) {
    if (options.headless || settings.backend == "headless") {
        return make_headless(settings);
    }
    platform::sdl::SdlBackendOptions sdl;
    sdl.allow_fullscreen = settings.fullscreen;
    if (options.fixed_step || options.screenshot) {
        sdl.fixed_frame_seconds = settings.frame_rate > 0 ? 1.0 / settings.frame_rate
                                                          : platform::HeadlessBackend::default_frame_seconds;
    }
    try {
        return std::make_unique<platform::sdl::SdlBackend>(std::move(sdl));
    } catch (const platform::BackendError& e) {
        if (settings.backend == "sdl") {
            throw;
        }
        std::cerr << "circuito: no window (" << e.what() << "); running headless\n";
        return make_headless(settings);
    }
}

}  // namespace circuito_app
