#pragma once
// The window backend is a module of its own, circuito-sdl.so beside the executable, which the
// executable opens only when it is to open a window: a headless run never loads SDL, the fonts,
// OpenGL or the sound libraries. This is what the two sides agree on.
#include <string>

namespace platform {
class Backend;
}

namespace circuito_app {

inline constexpr const char* sdl_module_file = "circuito-sdl.so";
inline constexpr const char* sdl_module_entry = "circuito_make_sdl_backend";
// Raised whenever SdlModuleRequest changes, so that a module made for another request is refused.
inline constexpr int sdl_module_interface = 1;

struct SdlModuleRequest {
    int interface = sdl_module_interface;
    bool allow_fullscreen = false;
    // Above zero, every frame lasts this long (pictures that repeat).
    double fixed_frame_seconds = 0.0;
};

// The module's entry: a new backend the caller owns, or null with the reason in `error`.
using SdlModuleEntry = platform::Backend* (*)(const SdlModuleRequest* request, std::string* error);

}  // namespace circuito_app
