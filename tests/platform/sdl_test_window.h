#pragma once
// A hidden window on SDL's offscreen driver: OpenGL through EGL with no display.
#include <cstdlib>
#include <memory>

#include "platform/backend/sdl/sdl_window.h"

namespace platform::sdl::test_support {

inline std::unique_ptr<SdlWindow> make_offscreen_window(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    return std::make_unique<SdlWindow>(options);
}

}  // namespace platform::sdl::test_support
