/*
 * Builds windows for the GL tests and labels their flavours; the SDL variables are set before the
 * window is made because SDL reads them when its subsystems start.
 */
#pragma once
// A hidden window on SDL's offscreen driver: OpenGL through EGL with no display.
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/backend/sdl/sdl_window.h"

namespace platform::sdl::test_support {

inline std::unique_ptr<SdlWindow> make_offscreen_window(int width, int height,
                                                        std::optional<GlFlavour> flavour = std::nullopt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Overwrite is 0 here, so an audio driver already set in the environment stays.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    options.only_flavour = flavour;
    return std::make_unique<SdlWindow>(options);
}

inline const char* flavour_name(GlFlavour f) {
    return f == GlFlavour::desktop_330 ? "GL33" : "ES30";
}

}  // namespace platform::sdl::test_support
