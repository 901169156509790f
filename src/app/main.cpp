// circuito [--headless] [--script FILE] [--data-dir DIR] [--settings FILE] [--frames N] ...
// Exit status: 0 done, 1 a script expectation or the game failed, 2 bad command line or settings.
#include <iostream>

#include "app/app_backend.h"
#include "app/demo_scene.h"
#include "content/race_scenes/comando_carrera.h"
#include "platform/automation/automation_driver.h"
#include "platform/engine.h"
#include "platform/settings/options.h"
#include "platform/settings/settings_error.h"

namespace {

// The game's scenes are registered here once content provides them; until then the demo scene
// is the first scene.
const char* register_scenes(platform::Engine& engine, circuito_app::DemoState& demo) {
    circuito_app::register_demo_scene(engine, demo);
    return engine.scenes().contains("screen_Principal") ? "screen_Principal" : "demo";
}

// The event the demonstration races: it lends its car, so it runs on any profile.
constexpr const char* kDemoEvent = "E-B1_001a1";

int run(const platform::Options& options) {
    const platform::Settings settings = platform::resolve_settings(options);
    platform::validate_settings(settings);

    circuito_app::DemoState demo;
    platform::Engine engine(circuito_app::make_backend(options, settings));
    engine.services().apply(settings);
    if (options.seed) {
        engine.services().random().seed(*options.seed);
    }

    if (options.race || options.demo) {
        content::RaceOptions race;
        race.event_code = options.race.value_or(kDemoEvent);
        race.autoplay = options.autoplay || (options.demo && engine.backend().headless());
        race.max_frames = options.frames;
        race.screenshot = options.screenshot;
        if (options.demo) {
            std::cerr << "circuito: demo race of event \"" << race.event_code << "\""
                      << (race.autoplay ? ", driven by the computer" : "") << "\n";
        }
        return content::run_race_command(engine, race);
    }

    engine.load_scene_now(register_scenes(engine, demo));

    platform::AutomationDriver driver(engine);
    circuito_app::register_demo_globals(driver, demo);

    bool ok = true;
    if (options.script) {
        ok = driver.run_script_file(*options.script, std::cout).ok;
    }
    if (ok && options.frames) {
        engine.run_frames(*options.frames);
    } else if (ok && !options.script) {
        while (!engine.services().device().quit_requested()) {
            engine.run_frame();
        }
    }
    if (ok && options.screenshot) {
        driver.screenshot(*options.screenshot);
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    platform::Options options;
    try {
        options = platform::parse_options(argc, argv);
    } catch (const platform::SettingsError& e) {
        std::cerr << "circuito: " << e.what() << "\n" << platform::options_usage("circuito");
        return 2;
    }
    if (options.help) {
        std::cout << platform::options_usage("circuito");
        return 0;
    }
    try {
        return run(options);
    } catch (const platform::SettingsError& e) {
        std::cerr << "circuito: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "circuito: " << e.what() << "\n";
        return 1;
    }
}
