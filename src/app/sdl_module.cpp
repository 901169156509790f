// The entry point of the window module (app/sdl_module.h); built into circuito-sdl.so only.
#include "app/sdl_module.h"

#include <exception>

#include "platform/backend/sdl/sdl_backend.h"

// The backend crosses the module's edge as a plain pointer; the executable wraps it at once.
extern "C" __attribute__((visibility("default"))) platform::Backend* circuito_make_sdl_backend(
    const circuito_app::SdlModuleRequest* request, std::string* error) {
    if (request->interface != circuito_app::sdl_module_interface) {
        *error = "the window module " + std::string(circuito_app::sdl_module_file) +
                 " comes from another build of the game (interface " +
                 std::to_string(circuito_app::sdl_module_interface) + ", asked for " +
                 std::to_string(request->interface) + ")";
        return nullptr;
    }
    try {
        platform::sdl::SdlBackendOptions options;
        options.allow_fullscreen = request->allow_fullscreen;
        options.fixed_frame_seconds = request->fixed_frame_seconds;
        return new platform::sdl::SdlBackend(std::move(options));
    } catch (const std::exception& e) {
        *error = e.what();
        return nullptr;
    }
}
