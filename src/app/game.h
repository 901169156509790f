#pragma once
// The Game owns a run from start to quit: it makes the engine on the backend the options choose,
// binds the platform's services to the game's run-wide services once, registers every scene (the
// screens from their layout files, the seven race circuits, the demo) and the behaviour types the
// layouts attach, and owns the one frame loop. The modes of the executable — a window, a script,
// a race, the demo, benchmarks and tests — are ways to drive that one loop.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/demo_scene.h"
#include "content/layout/screen_layout.h"
#include "content/screens/screen_table.h"
#include "platform/automation/automation_driver.h"
#include "platform/core/bindings.h"
#include "platform/engine.h"
#include "platform/settings/options.h"

namespace circuito_app {

struct RaceRun {
    std::string event_code;
    bool autoplay = false;
    // A headless race that has not ended after this much game time is abandoned (exit status 3).
    double max_simulated_seconds = 3600.0;
    // Wall time one frame may take; beyond it the run stops with exit status 3 (a hang).
    double frame_budget_seconds = 20.0;
    // Stops the race after this many frames from the circuit's load, or at its end if sooner
    // (also in a window, which otherwise runs until the player quits).
    std::optional<int> max_frames;
    // Where the last frame is saved as PNG when the race stops (windowed backends only).
    std::optional<std::filesystem::path> screenshot;
    // Drives the race instead of the frame loop (a script that loads nothing of its own).
    std::optional<std::filesystem::path> script;
    // Called after every frame of the race with the frame's number from 1 (tests press keys here).
    std::function<void(platform::Engine&, int)> after_frame;
};

class Game {
  public:
    // Resolves the settings (file and command line) and makes the backend they ask for. Throws
    // platform::SettingsError for bad settings. A broken layout file throws content::LayoutError
    // when its screen is first loaded.
    explicit Game(const platform::Options& options);
    // On a backend of the caller's (tests, benchmarks).
    Game(const platform::Options& options, std::unique_ptr<platform::Backend> backend);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    platform::Engine& engine() { return *engine_; }
    platform::AutomationDriver& driver() { return *driver_; }
    const platform::BehaviourTypes& behaviour_types() const { return types_; }
    const content::LayoutServices& layout_services() const { return layout_services_; }

    // What the command line asked for; the executable's exit status.
    int run(std::ostream& out, std::ostream& err);

    // The run's start-up as the first screen does it when its objects are created, without the
    // screen itself: the profile loaded (or made and saved) and the run-wide music object made.
    void start_up();
    // Opens the first screen and runs frames until the player quits or `max_frames` ran.
    int run_screens(std::optional<int> max_frames);
    // Runs a script against the loaded scene (the first screen when none is loaded yet).
    int run_script(const std::filesystem::path& script, std::ostream& out);
    // `--race EVENT`: start-up, the event made current as event selection would, its circuit loaded
    // and raced. Exit status: 0 the race ran, 1 a fault of the content or state, 2 the event cannot
    // be raced (unknown, or no fit own car), 3 a headless race that never ended, 4 the race ran but
    // its outcome could not be saved. Headless, one JSON line with the outcome goes to `out`.
    int run_race(const RaceRun& race, std::ostream& out, std::ostream& err);
    // The race of the event that is already current, with the profile in place: its circuit loaded
    // and raced as run_race does.
    int run_current_event(const RaceRun& race, std::ostream& out, std::ostream& err);
    // `--list-events`: the career's events, one a line.
    void list_events(std::ostream& out);

    // The one frame loop: a frame at a time until the player quits, `stop` (asked after each frame
    // with its number from 1) says so, or `max_frames` ran. Returns the frames run.
    int run_frames(const std::function<bool(int)>& stop, std::optional<int> max_frames = std::nullopt);

  private:
    void register_everything();
    int race_loop(const RaceRun& race, std::ostream& out, std::ostream& err);

    platform::Options options_;
    platform::Settings settings_;
    std::unique_ptr<platform::Engine> engine_;
    platform::BehaviourTypes types_;
    content::LayoutServices layout_services_;
    content::LayoutStore layouts_;
    DemoState demo_;
    std::unique_ptr<platform::AutomationDriver> driver_;
};

}  // namespace circuito_app
