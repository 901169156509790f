// Draws the UI kit's gallery screen on SDL's offscreen driver and saves it as a PNG:
//   SDL_VIDEODRIVER=offscreen ./bench_ui_gallery docs/gallery/ui_kit.png [--loading]
// The focus ring shows on the modal window's first button, as after a key press; --loading shows
// the screen as it looks while the next scene loads.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/input/input.h"
#include "ui_gallery_scene.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "ui_kit.png";
    const bool loading = argc > 2 && std::string(argv[2]) == "--loading";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    try {
        platform::sdl::SdlBackendOptions options;
        options.window.width = 1280;
        options.window.height = 720;
        options.window.hidden = true;
        options.window.vsync = false;
        options.frame_cap = false;
        options.audio = false;
        options.fixed_frame_seconds = 1.0 / 30.0;
        platform::Engine engine(std::make_unique<platform::sdl::SdlBackend>(options));
        gallery::build(engine);
        engine.run_frame();
        // A key press shows the focus where the keyboard would start: inside the modal window.
        engine.input().set_key(platform::Key::down, true);
        engine.run_frame();
        engine.input().set_key(platform::Key::down, false);
        engine.run_frames(2);
        if (loading) {
            // Drawn again with a load pending, as the frame before a scene change is.
            engine.scenes().register_scene("next", [](platform::Scene&) {});
            engine.load_scene("next");
            engine.backend().draw_ui(engine);
        }
        engine.backend().save_screenshot(engine, out);
        std::cout << "saved " << out << "\n";
    } catch (const std::exception& e) {
        std::cerr << "ui gallery: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
