/*
 * Carries a run from options to exit status. Construction resolves the settings, makes the engine
 * and registers scenes, types and script globals; run() then picks one mode: event list, race,
 * script or screens. Races and screens advance through run_frames(), while a script is handed to
 * the automation driver, also when it drives a race. The game's rules keep their state in statics
 * shared by the whole process, so construction rebinds and resets them, and destruction unbinds
 * them only if they still belong to this Game.
 */
#include "app/game.h"

// Sections: making the run (settings, backend, bindings, registrations); the modes; the one frame
// loop and the race around it.
#include <chrono>
#include <iomanip>
#include <iostream>

#include "app/app_backend.h"
#include "content/assets_dir.h"
#include "content/pictures/career_pictures.h"
#include "content/screens/career_automation.h"
#include "content/race_scenes/race_scene.h"
#include "content/race_scenes/race_start.h"
#include "content/screens/behaviour_types.h"
#include "content/screens/menu_music.h"
#if __has_include("content/ui_kit/ui_kit.h")
#include "content/ui_kit/ui_kit.h"
#define CIRCUITO_HAS_UI_KIT 1
#endif
#include "platform/core/frame_watchdog.h"
#include "platform/settings/key_map_settings.h"
#include "platform/settings/settings_error.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/save_failure.h"

namespace circuito_app {

namespace {

using Negocio = cls_LogicaNegocio;

// The event the demonstration races: it lends its car, so it runs on any profile.
constexpr const char* kDemoEvent = "E-B1_001a1";

// Called from the initialiser lists, so bad settings throw before an engine or a window exists.
platform::Settings checked_settings(const platform::Options& options) {
    platform::Settings settings = platform::resolve_settings(options);
    platform::validate_settings(settings);
    return settings;
}

}  // namespace

Game::Game(const platform::Options& options) : options_(options), settings_(checked_settings(options)) {
    // The event list is printed and the run ends: no window or sound device is opened for it.
    platform::Options backend_options = options_;
    backend_options.headless = options_.headless || options_.list_events;
    engine_ = std::make_unique<platform::Engine>(make_backend(backend_options, settings_));
    register_everything();
}

// The given backend is used as it is: the headless and backend choices in the options do not
// select one here.
Game::Game(const platform::Options& options, std::unique_ptr<platform::Backend> backend)
    : options_(options), settings_(checked_settings(options)) {
    engine_ = std::make_unique<platform::Engine>(std::move(backend));
    register_everything();
}

Game::~Game() {
    // Scenes go before the game's services are unbound: their behaviours may still use them. A
    // later Game may have bound its own already (a test replacing one run by the next).
    const bool bound_here =
        Negocio::platform_bound() && &Negocio::platform_services() == &engine_->services();
    // The driver was built on the engine, so it goes first.
    driver_.reset();
    engine_.reset();
    if (bound_here) {
        Negocio::unbind_platform();
    }
}

void Game::register_everything() {
    platform::Engine& engine = *engine_;
    engine.services().apply(settings_);
    platform::apply_key_settings(engine.input(), settings_, engine.services().device().persistent_data_path());
    if (options_.seed) {
        engine.services().random().seed(*options_.seed);
    }
    // The game's services are run-wide by design: one Game binds them for its lifetime.
    if (Negocio::platform_bound()) {
        // Takes over from an earlier Game that is still alive; that one's destructor then sees
        // foreign services and leaves this binding alone.
        Negocio::unbind_platform();
    }
    // The static state would otherwise carry over from an earlier Game in the same process.
    cls_ControlGeneral::reset_to_start_values();
    Negocio::bind_platform(engine.services());

#ifdef CIRCUITO_HAS_UI_KIT
    content::ui_kit::register_resources(engine);
#endif
    content::register_race_content(engine);
    content::register_menu_music(engine);
    content::register_career_content(engine);
    content::register_placeholder_type(types_);
    content::register_behaviour_types(types_);

    layout_services_ = content::game_layout_services(types_);

    // A race scene loaded by name with no event of its circuit chosen races one of its events.
    for (const std::string& circuit : content::race_scene_names()) {
        // Copies the original builder before the name is registered again. The wrapper has to call
        // this copy: looking the circuit up by name at load time would find the wrapper itself.
        platform::SceneBuilder race = engine.scenes().builder(circuit);
        engine.scenes().register_scene(circuit, [race, circuit](platform::Scene& scene) {
            // An event already chosen for this circuit is kept; only one that belongs to another
            // circuit is replaced.
            if (cls_ControlGeneral::g_objEventoActual.prd_cod_circuito != circuit) {
                content::make_circuit_event_current(circuit);
            }
            race(scene);
        });
    }
    layouts_ = content::register_screen_scenes(engine, layout_services_, content::assets_dir() / "screens");
    register_demo_scene(engine, demo_);

    driver_ = std::make_unique<platform::AutomationDriver>(engine);
    // The driver gets a pointer to types_, a member that outlives it.
    driver_->set_behaviour_types(&types_);
    register_demo_globals(*driver_, demo_);
    content::register_career_globals(*driver_);
}

int Game::run(std::ostream& out, std::ostream& err) {
    if (options_.list_events) {
        list_events(out);
        return 0;
    }
    // Comes before the plain script mode, so --race with --script runs the script inside the race.
    // A named event also wins over the demonstration's own when --demo is given too.
    if (options_.race || options_.demo) {
        RaceRun race;
        race.event_code = options_.race.value_or(kDemoEvent);
        // With no window there is nobody to steer, so a headless demo drives itself.
        race.autoplay = options_.autoplay || (options_.demo && engine_->backend().headless());
        race.max_frames = options_.frames;
        race.screenshot = options_.screenshot;
        race.script = options_.script;
        if (options_.demo) {
            err << "circuito: demo race of event \"" << race.event_code << "\""
                << (race.autoplay ? ", driven by the computer" : "") << "\n";
        }
        return run_race(race, out, err);
    }
    if (options_.script) {
        const int status = run_script(*options_.script, out);
        // A picture is taken only after success, so a failed script keeps its own exit status.
        if (status == 0 && options_.screenshot) {
            driver_->screenshot(*options_.screenshot);
        }
        return status;
    }
    if (engine_->backend().headless() && !options_.frames) {
        // Headless, nobody would ever see or end the game: say what a headless run needs.
        err << "circuito: a headless run needs something to do: --script FILE, --race EVENT, --demo or "
               "--frames N (circuito --help)\n";
        return 2;
    }
    const int status = run_screens(options_.frames);
    if (status == 0 && options_.screenshot) {
        driver_->screenshot(*options_.screenshot);
    }
    return status;
}

// Needed when a circuit is loaded without passing through the first screen, as run_race() does.
void Game::start_up() {
    Negocio::mtd_Inicio_CargaInfoUsuario();
    content::create_menu_music(*engine_);
}

int Game::run_screens(std::optional<int> max_frames) {
    engine_->load_scene_now(content::first_scene);
    // The stop test always says no, so only a quit or the frame limit ends this run.
    run_frames([](int) { return false; }, max_frames);
    return 0;
}

int Game::run_script(const std::filesystem::path& script, std::ostream& out) {
    if (options_.autoplay) {
        content::autoplay_every_race(*engine_);
    }
    if (engine_->scene().name().empty()) {
        engine_->load_scene_now(content::first_scene);
    }
    return driver_->run_script_file(script, out).ok ? 0 : 1;
}

void Game::list_events(std::ostream& out) {
    const auto events = Negocio::mtd_Obtener_Eventos("", Negocio::enum_CmdBusqueda::TODOS);
    // setw() applies to the next item only, so it is repeated for each column; these widths must
    // match those of the rows below.
    out << std::left << std::setw(14) << "event" << std::setw(7) << "class" << std::setw(9) << "circuit"
        << std::setw(12) << "kind" << "car\n";
    for (const auto& e : events) {
        const bool checkpoint = e.prd_tipo == cls_GeneralDataModel::cls_Evento::enum_TipoEvento::SEGMENTOS;
        // The value X_USR marks an event raced in the player's own car; any other value is the car
        // the event lends.
        out << std::left << std::setw(14) << e.prd_cod << std::setw(7)
            << content::class_code(e.prd_TipoClaseVehiculo_req) << std::setw(9) << e.prd_cod_circuito
            << std::setw(12) << (checkpoint ? "checkpoint" : "lap")
            << (e.prd_CarroUsr == "X_USR" ? std::string("own car") : "lends " + e.prd_CarroUsr) << "\n";
    }
}

// A quit is looked for before each frame, so one already pending returns 0 without running any.
// With a limit of 3 and no stop, the test is asked with 1, 2 and 3 and the result is 3. A quit
// raised during frame 3 still lets the test see frame 3.
int Game::run_frames(const std::function<bool(int)>& stop, std::optional<int> max_frames) {
    int frame = 0;
    while (!max_frames || frame < *max_frames) {
        if (engine_->services().device().quit_requested()) {
            break;
        }
        engine_->run_frame();
        ++frame;
        if (stop(frame)) {
            break;
        }
    }
    return frame;
}

int Game::run_race(const RaceRun& race, std::ostream& out, std::ostream& err) {
    try {
        start_up();
        // A non-zero value is already the exit status, and the reason goes to err.
        if (const int refused = content::make_event_current(race.event_code, err); refused != 0) {
            return refused;
        }
        const int status = race_loop(race, out, err);
        // A save that failed lost progress: a run that said it went well would hide it.
        if (status == 0 && save_report::save_failure()) {
            err << "circuito: the profile could not be saved in this run: " << *save_report::save_failure()
                << "\n";
            return 4;
        }
        return status;
    } catch (const std::exception& e) {
        err << "circuito: the race of \"" << race.event_code << "\" failed: " << e.what() << "\n";
        return 1;
    }
}

// Leaves out the start-up, the choice of event and the check for a failed save, so a caller who
// needs these must do them.
int Game::run_current_event(const RaceRun& race, std::ostream& out, std::ostream& err) {
    try {
        return race_loop(race, out, err);
    } catch (const std::exception& e) {
        err << "circuito: the race of \"" << race.event_code << "\" failed: " << e.what() << "\n";
        return 1;
    }
}

// Loads the current event's circuit, then lets either a script or the frame loop run the race.
// Exceptions are left to the two callers, which turn them into exit status 1.
int Game::race_loop(const RaceRun& race, std::ostream& out, std::ostream& err) {
    platform::Engine& engine = *engine_;
    const bool headless = engine.backend().headless();
    if (race.screenshot && headless) {
        err << "circuito: a picture of the race needs a window; the " << engine.backend().name()
            << " backend has none\n";
        return 1;
    }
    const auto wall_start = std::chrono::steady_clock::now();
    // The engine's clock may have run before this race, so times are differences: a start at 12.5
    // s and an end at 72.5 s make a race of 60 s.
    const double sim_start = engine.clock().time();
    engine.load_scene_now(cls_ControlGeneral::g_objEventoActual.prd_cod_circuito);

    bool ended = false;
    bool timed_out = false;
    if (race.script) {
        if (!driver_->run_script_file(*race.script, out).ok) {
            return 1;
        }
        // A scripted race has no frame budget or game-time limit here; whether it ended is read
        // once, after the script.
        ended = content::race_over();
    } else {
        // A window runs until the player quits unless a frame limit was asked for.
        const bool stops_at_end = headless || race.max_frames.has_value();
        bool handed = false;
        int frames_after_end = -1;
        const auto stop_after = [&](int frame) {
            // Waits until the race has started and hands over once; the flag keeps later frames
            // from doing it again.
            if (race.autoplay && !handed && content::race_started()) {
                content::hand_to_driver(engine);
                handed = true;
            }
            // Placed before the stop checks so that the hook also sees the last frame.
            if (race.after_frame) {
                race.after_frame(engine, frame);
            }
            if (!stops_at_end) {
                return false;
            }
            // Two more frames let the result windows show.
            if (frames_after_end < 0 && content::race_over()) {
                frames_after_end = 0;
            } else if (frames_after_end >= 0 && ++frames_after_end >= 2) {
                // If the end is first seen in frame 100, the counter is 0 there, 1 in frame 101
                // and 2 in frame 102, which stops the loop. A frame limit of 101 would cut this
                // short and leave ended false.
                ended = true;
                return true;
            }
            // Applies only without a window; a race in a window with a frame limit is bounded by
            // that limit alone.
            if (headless && engine.clock().time() - sim_start > race.max_simulated_seconds) {
                timed_out = true;
                return true;
            }
            return false;
        };
        // A frame that never ends (a hook that loops for ever) is beyond any game-time limit: the
        // budget stops the run with exit status 3 and a message naming the race.
        platform::FrameWatchdog budget(race.frame_budget_seconds, "the race of \"" + race.event_code + "\"");
        // Starts the clock for the first frame; the callback restarts it for each later one.
        budget.frame_begins();
        run_frames(
            [&](int frame) {
                // The budget is paused while stop_after() runs, so time spent in the after_frame
                // hook is not charged to a frame.
                budget.frame_ends();
                const bool stop = stop_after(frame);
                budget.frame_begins();
                return stop;
            },
            race.max_frames);
    }
    if (timed_out) {
        err << "circuito: the race of \"" << race.event_code << "\" had not ended after "
            << race.max_simulated_seconds << " s of game time\n";
        return 3;
    }
    if (race.screenshot) {
        engine.backend().save_screenshot(engine, *race.screenshot);
    }
    // A race in a window reports success without the JSON line.
    if (!headless) {
        return 0;
    }
    // Counted from before the circuit was loaded, so the wall time includes loading.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    out << content::race_result(engine.clock().time() - sim_start, wall, ended).dump() << "\n";
    return 0;
}

}  // namespace circuito_app
